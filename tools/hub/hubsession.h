#ifndef TAVELO_HUBSESSION_H
#define TAVELO_HUBSESSION_H

#include "board.h"
#include "computerplayer.h"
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
// order it came, for after the search. Output that cannot be written ends
// the session, as the end of the input does.
class HubSession : public UiSeam {
public:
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

    const board& currentPosition() const { return pos; }
    const GameClock& gameClock() const { return clock; }
    // The statistics of the last search.
    const thinkStatistic& statistics() const { return stat; }
    bool playsGiveAway() const { return giveAway; }
    Rules rules() const { return ruleSet; }
    int boardSize() const { return size; }
    const ComputerPlayer& computer() const { return player; }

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
    void applyLevel(bool analyze);
    void setBudget(qint64 ms);
    void think(bool analyze);
    void waitForStop();
    void reportIteration(int depth, int score);
    void reportInfo(const QString& line);
    void newGame();

    HubInput* input;
    Output output;
    board pos;
    QList<board> line{pos}; // the game up to pos, for the master player's draw rules
    ComputerPlayer player{Rules::International};
    thinkStatistic& stat = player.statistic();

    LevelMode mode = LevelMode::MoveTime;
    qint64 moveTimeMs = 5000;
    int depth = 0;
    qint64 nodeLimit = 0; // `nodes=`: 0 for none
    GameClock clock;      // `level time= moves= inc=`
    bool giveAway = false; // `set-param name=variant value=losing`
    Rules ruleSet = Rules::International; // `set-param name=rules`
    int size = HubBoardSize;              // `set-param name=size`

    // State of a running search.
    bool searching = false;
    bool stopRequested = false;
    bool quitRequested = false;
    bool outputLost = false;
    int reportedDepth = 0;
    bool infoReported = false; // the master player reports its iterations itself
    QStringList pending;
};

#endif
