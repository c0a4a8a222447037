#ifndef TAVELO_MASTERSEARCH_H
#define TAVELO_MASTERSEARCH_H

#include "bestline.h"
#include "position.h"
#include "ruleset.h"
#include "score.h"
#include "thinkstatistic.h"
#include "ttable.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// The master-strength computer player, beside the game's levels: iterative
// deepening over a principal-variation search with aspiration windows, a
// table kept across moves, killer and history ordering, late-move
// reductions, captures played out to the end, the draw rules inside the
// search, and threads that share the table (lazy SMP). No random term: one
// thread under a node budget always plays the same.
class MasterSearch {
public:
    static constexpr int MaxThreads = 8;

    MasterSearch(Rules rules, thinkStatistic& statistic);
    ~MasterSearch();
    MasterSearch(const MasterSearch&) = delete;
    MasterSearch& operator=(const MasterSearch&) = delete;

    void newGame();
    void setThreads(int n);
    // Whether the search reads the endgame tables (not unless told to).
    void setEndgameTables(bool on) { useTables = on; }
    // Whether the search uses the learned evaluation where it has one for the
    // game (by default it does), or the game's evaluation.
    void setLearnedEvaluation(bool on) { learnedOn = on; }
    int threads() const { return threadCount; }

    // The move for line.back(), as an index into MoveGenerator(rules).list (and
    // describe) of that position, -1 when it has none. line holds the game's
    // positions so far, oldest first, one ply apart: the draw rules read it.
    // result is the score for the side to move, bestLine the expected line.
    int chooseMove(const std::vector<Position>& line, Score& result, BestLine& bestLine);
    // Safe from any thread and from within processEvents.
    void breakThinking() { breakFlag = true; }

    // Called from the calling thread now and then while it searches.
    std::function<void()> processEvents;
    // One line per completed iteration: depth, score, nodes of all threads, nps, ms, pv.
    std::function<void(const QString&)> info;

private:
    struct Worker;
    struct Shared;

    Rules rules;
    thinkStatistic& statistic;
    TTable table;
    int threadCount = 1;
    bool useTables = false;
    bool learnedOn = true;
    bool firstOfGame = true;
    std::atomic<bool> breakFlag{false};
};

#endif
