#ifndef TAVELO_COMPUTERPLAYER_H
#define TAVELO_COMPUTERPLAYER_H

#include "bestline.h"
#include "ruleset.h"
#include "score.h"
#include "searchlimits.h"
#include "searchreport.h"
#include "thinkstatistic.h"

#include <QString>

class Game;

#include <functional>
#include <memory>

// The computer player of one game: its rule set, its limits (a level of the
// game's table, or a tool's) and its search with everything the search owns.
// Every caller that lets the computer move (the game, the match, DXP and the
// Hub) sets one up the same way.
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
    // What the moves to come are held to, and the levels' random range: the
    // level setting, which also empties the statistic's bank.
    void setLimits(const SearchLimits& l);
    const SearchLimits& limits() const { return limit; }
    // Whether the last search ended at its ceiling (not at its node budget,
    // a depth or BREAK).
    bool timeStopped() const;
    // Whether the master player reads the endgame tables. By default it does
    // not: in matches from endings they gained nothing.
    void setEndgameTables(bool on) { tables = on; }
    bool endgameTables() const { return tables; }
    // Whether the master player uses its learned evaluation where it has one
    // (the default), or the game's evaluation: to measure what it is worth.
    void setLearnedEvaluation(bool on) { learned = on; }
    bool learnedEvaluation() const { return learned; }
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
    // The master player's report of each completed iteration, and of the
    // whole search once it has chosen (SearchReport::last).
    std::function<void(const SearchReport&)> onReport;

private:
    Rules ruleSet;
    Engine kind = Engine::Classic;
    int threadCount = 1;
    int tableMegabytes;
    // The statistic's own level when it is made: 5 seconds a move.
    SearchLimits limit = SearchLimits::perMove(5000);
    bool tables = false;
    bool learned = true;
    thinkStatistic stats;
    struct Search;
    std::unique_ptr<Search> search;
};

#endif
