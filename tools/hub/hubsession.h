#ifndef TAVELO_HUBSESSION_H
#define TAVELO_HUBSESSION_H

#include "computerplayer.h"
#include "game.h"
#include "gameclock.h"
#include "hubprotocol.h"
#include "thinkstatistic.h"
#include "uiseam.h"

#include <QStringList>

#include <functional>
#include <memory>

class HubInput;

// Tavelo as a Hub engine, for International draughts on 10 squares unless the
// GUI sets the rules and the board size (`set-param name=rules`, `name=size`). Idle, it
// answers one command after the other; while it thinks, the search's event
// processing reads the input without waiting, answers ping, ends the search on
// stop, quit or the end of the input, and keeps every other command, in the
// order it came, for after the search. It keeps so many at most: past them it
// reads nothing more until the search has ended, and a stream of input never
// keeps the search from its clock. Output that cannot be written ends
// the session, as the end of the input does.
class HubSession : public UiSeam {
public:
    // The commands kept during a think: far more than any GUI sends then, and
    // few enough that a flood of input cannot make the engine grow.
    static constexpr int MaxPendingLines = 1000;
    static constexpr qint64 MaxPendingBytes = qint64(4) << 20;
    // Lines read in one look at the input during a think, so that the search
    // gets back to its clock however fast they come.
    static constexpr int LinesPerLook = 32;
    // The most a think at a fixed depth may take unless the GUI says otherwise.
    static constexpr qint64 DefaultDepthSeconds = 60;
    static constexpr qint64 MaxDepthSeconds = 86400;

    // False when the line could not be written.
    using Output = std::function<bool(const QString&)>;

    // `clock` (a monotonic millisecond reading) times the game clock and the
    // search alike; by default the steady clock.
    HubSession(HubInput* input, Output output, GameClock::Clock clock = GameClock::Clock());
    ~HubSession() override;

    // Runs until quit, the end of the input or a line that could not be
    // written; returns the exit status: 1 for the last.
    int run();
    // One command while idle; false once the engine is to quit.
    bool handleLine(const QString& line);

    // The game up to the position the GUI set: its variant, its start and
    // the moves since, whose draw rules the master player counts.
    const Game& game() const { return current; }
    const GameClock& gameClock() const { return clock; }
    // The statistics of the last search.
    const thinkStatistic& statistics() const { return stat; }
    const ComputerPlayer& computer() const { return player; }
    // The commands kept for after the search.
    int pendingLines() const { return int(pending.size()); }

    // The seam during a search.
    int message(Kind kind, QObject* parent, const QString& caption, const QString& text,
                int buttons) override;
    void beep() override {}
    void processEvents() override;

private:
    enum class LevelMode { MoveTime, Depth, Time, Infinite };

    void send(const QString& command, const QList<QPair<QString, QString>>& args = {});
    void sendError(const QString& text);
    void cmdPos(const HubLine& l);
    void cmdLevel(const HubLine& l);
    void cmdGo(const HubLine& l);
    void cmdSetParam(const HubLine& l);
    SearchLimits limits(bool analyze) const;
    void think(bool analyze);
    void waitForStop();
    void reportIteration(int depth, int score);
    void reportSearch(const SearchReport& r);
    void newGame();
    void keep(const QString& line);
    bool keepsNoMore() const;

    HubInput* input;
    Output output;
    // International on the protocol's board until `set-param name=rules`,
    // `name=size` or `name=variant` says otherwise.
    Game current;
    ComputerPlayer player{Rules::International};
    thinkStatistic& stat = player.statistic();

    LevelMode mode = LevelMode::MoveTime;
    qint64 moveTimeMs = 5000;
    int depth = 0;
    qint64 nodeLimit = 0; // `nodes=`: 0 for none
    GameClock clock;      // `level time= moves= inc=`
    // `level depth=` stops at this limit too (`set-param name=depth-time`), in seconds.
    qint64 depthSeconds = DefaultDepthSeconds;

    // State of a running search.
    bool searching = false;
    bool stopRequested = false;
    bool quitRequested = false;
    bool outputLost = false;
    int reportedDepth = 0;
    bool infoReported = false; // the master player reports its iterations itself
    QStringList pending;
    qint64 pendingBytes = 0;
    // A new game's player starts afresh at the next think, so that any number
    // of new-game lines costs what one does.
    bool playerFresh = true;
};

#endif
