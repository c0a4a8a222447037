#ifndef TAVELO_MASTERSEARCH_H
#define TAVELO_MASTERSEARCH_H

#include "bestline.h"
#include "position.h"
#include "ruleset.h"
#include "score.h"
#include "searchlimits.h"
#include "searchreport.h"
#include "thinkstatistic.h"
#include "ttable.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class Game;

// The master-strength computer player, beside the game's levels: iterative
// deepening over a principal-variation search with aspiration windows, a
// table kept across moves, killer and history ordering, late-move
// reductions, a singular extension of the table's move, captures played out
// to the end, the draw rules inside the search, and threads that share the
// table (lazy SMP). No random term: one thread under a node budget always
// plays the same.
class MasterSearch {
public:
    static constexpr int MaxThreads = 8;

    MasterSearch(Rules rules, thinkStatistic& statistic);
    ~MasterSearch();
    MasterSearch(const MasterSearch&) = delete;
    MasterSearch& operator=(const MasterSearch&) = delete;

    void newGame();
    void setThreads(int n);
    // The table's size in megabytes; it starts empty.
    void setTableSize(int megabytes) { table.resize(megabytes); }
    int tableSize() const { return table.megabytes(); }
    // Whether the search reads the endgame tables (not unless told to).
    void setEndgameTables(bool on) { useTables = on; }
    // Whether the search uses the learned evaluation where it has one for the
    // game (by default it does), or the game's evaluation.
    void setLearnedEvaluation(bool on) { learnedOn = on; }
    int threads() const { return threadCount; }
    // What the searches to come are held to, read as each begins: on a game
    // clock the move is planned on it, on a time per move on that time and
    // the statistic's bank. No random term: the range is the levels'.
    void setLimits(const SearchLimits& l) { limits = l; }

    // The move for the game's position shown, as an index into
    // MoveGenerator(rules).list (and describe) of that position, -1 when it
    // has none. The draw rules count on from the game's counts there, and a
    // repetition reads the game's positions back within their quiet run; the
    // game's variant says who wins. result is the score for the side to
    // move, bestLine the expected line.
    int chooseMove(const Game& game, Score& result, BestLine& bestLine);
    // Safe from any thread and from within processEvents.
    void breakThinking() { breakFlag = true; }

    // Called from the calling thread now and then while it searches.
    std::function<void()> processEvents;
    // Each completed iteration: its depth, selective depth, score, the nodes
    // of all threads, the time and the line.
    std::function<void(const SearchReport&)> report;

    // Tests: false makes the search a plain full-width alpha-beta to the
    // depth it is given, captures played out: no reduction, extension or
    // pruning, and the table cuts only with results of the same depth.
    void setSelective(bool on) { selective = on; }
    // Tests: how late quiet moves are reduced. Off: never; Unsearched: a
    // reduced search is not made but taken to beat alpha, so that the move is
    // searched again to its full depth, as every reduced move that beats alpha
    // must be: the same tree, node for node, as Off.
    enum class Reductions { On, Off, Unsearched };
    void setReductions(Reductions r) { reductions = r; }
    // Tests: the singular extension. Unextended: the searches of the other
    // moves are made, also when not selective, but never extend, so that the
    // search must score as without them.
    enum class Singular { On, Off, Unextended };
    void setSingular(Singular s) { singular = s; }
    // Tests: how many table moves the last search found singular, all threads.
    qint64 singularFound() const { return singularCount; }
    // Tests: called on the calling thread just before the main thread's first
    // iteration, with a test of whether every helper thread has returned; a
    // test that waits there lets the helpers spend a node budget first.
    std::function<void(const std::function<bool()>& helpersDone)> beforeMainSearch;
    // Tests: the score the search gives p at a leaf of a search from root,
    // for p's side to move.
    std::function<int(const Position& p)> leafScore(const Position& root, bool giveAway = false) const;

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
    bool selective = true;
    Reductions reductions = Reductions::On;
    Singular singular = Singular::On;
    qint64 singularCount = 0;
    SearchLimits limits;
    std::atomic<bool> breakFlag{false};
};

#endif
