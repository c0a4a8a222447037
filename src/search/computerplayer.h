#ifndef TAVELO_COMPUTERPLAYER_H
#define TAVELO_COMPUTERPLAYER_H

#include "bestline.h"
#include "ruleset.h"
#include "score.h"
#include "thinkstatistic.h"

#include <QString>

class Game;

#include <functional>
#include <memory>

// The computer player of one game: its rule set, its level (the statistic's
// limits, random range and give-away flag) and its search with everything the
// search owns. Every caller that lets the computer move (the game, the match,
// DXP and the Hub) sets one up the same way.
class ComputerPlayer {
public:
    explicit ComputerPlayer(Rules rules);
    ~ComputerPlayer();
    ComputerPlayer(const ComputerPlayer&) = delete;
    ComputerPlayer& operator=(const ComputerPlayer&) = delete;

    // Which search plays: the game's levels' (Classic) or the master player's.
    enum class Engine { Classic, Master };

    Rules rules() const { return ruleSet; }
    void setRules(Rules rules);
    Engine engine() const { return kind; }
    void setEngine(Engine e) { kind = e; }
    // The master player's search threads, 1 to MaxThreads; the levels' search has one.
    static constexpr int MaxThreads = 8;
    int threads() const { return threadCount; }
    void setThreads(int n);
    // The master player's table in megabytes (1 to TTable::MaxMegabytes); a
    // new size empties it.
    int tableSize() const { return tableMegabytes; }
    void setTableSize(int megabytes);
    // The game clock for the next move of the master player, which then plans
    // its time on it: remainingMs for movesToGo moves (0: the rest of the
    // game), incMs added each move. The levels' search keeps the statistic's time.
    void setClock(qint64 remainingMs, int movesToGo, qint64 incMs);
    // Whether the master player reads the endgame tables. By default it does
    // not: in matches from endings they gained nothing.
    void setEndgameTables(bool on) { tables = on; }
    bool endgameTables() const { return tables; }
    // A new game: the statistic starts afresh (statistic().newGame()) and the
    // master player forgets what its table holds.
    void newGame();
    thinkStatistic& statistic() { return stats; }
    const thinkStatistic& statistic() const { return stats; }

    // The move chosen for the game's position shown, as an index into its
    // legalMoves(), -1 when it has none; result and line as the search left
    // them. The player takes the game's rules and variant; the master player
    // counts the draw rules on from the game's counts.
    int chooseMove(const Game& game, Score& result, BestLine& line);

    // BREAK: the search stops at its next node and plays what it has.
    // Safe to call from any thread and from within onEvents.
    void breakThinking();

    // Called now and then while the search runs, and once when it has chosen:
    // by default the UI seam's event processing and beep.
    std::function<void()> onEvents;
    std::function<void()> onBeep;
    // The master player's report of each completed iteration: depth, score,
    // nodes of all threads, nodes per second, milliseconds and the line.
    std::function<void(const QString&)> onInfo;

private:
    Rules ruleSet;
    Engine kind = Engine::Classic;
    int threadCount = 1;
    int tableMegabytes;
    qint64 clockRemaining = -1; // no clock for the next move
    int clockMovesToGo = 0;
    qint64 clockIncrement = 0;
    bool tables = false;
    thinkStatistic stats;
    struct Search;
    std::unique_ptr<Search> search;
};

#endif
