#ifndef TAVELO_THINKSTATISTIC_H
#define TAVELO_THINKSTATISTIC_H

#include "searchlimits.h"

#include <QtGlobal>

#include <functional>

// What governs the levels' thinking (the level's time or depth, the random
// range, the time bank) and what measures every search (the timer and the
// counters). One instance is shared by every search of a computer player.
class thinkStatistic {
public:
    // A monotonic millisecond reading; replaceable so tests need not sleep.
    using Clock = std::function<qint64()>;

    // Whatever the bank holds, one move may use between these many milliseconds
    // per second of the time per move; the ceiling is the limits' too.
    static constexpr qint64 LimitFloorPerSecond = 700;
    static constexpr qint64 LimitCeilingPerSecond = 1000 * SearchLimits::CeilingFactor;
    // The infinite level's time per move: no search ever reaches it.
    static constexpr int InfiniteSeconds = 99999999;
    // The search's own memory, the copy of the root list and the positions kept
    // between iterations, stops growing here: the kept tree is what makes deeper
    // iterations fast, but a position with a huge move list would need gigabytes.
    static constexpr qint64 DefaultTreeCeiling = qint64(512) << 20;

    thinkStatistic();
    ~thinkStatistic() = default;

    void clear();
    void newGame();
    // Whole seconds per move.
    void setReqTime(int seconds);
    int getReqTime() const { return reqTime; }
    void setReqDepth(int plies);
    int getReqDepth() const { return reqDepth; }
    // The level as the driver reads it: the limits' depth, or their time per
    // move (in milliseconds: a tool's budget need not be whole seconds), or
    // the infinite level's time when they have neither (a node budget or
    // BREAK ends the search); their random range. The bank empties.
    void setLevel(const SearchLimits& limits);

    int Estimate(int rootMoves);
    bool canTry(int rootMoves);
    void stop(int rootMoves);

    // An iteration was broken off: the time it used is charged as spent.
    void iterationAbandoned();
    // Whether the search may keep one more position between iterations.
    bool keepsTree() const { return treeBytes < treeCeiling; }

    // Milliseconds since the last clear().
    qint64 elapsed() const;
    void setClock(Clock c);
    // The default clock: monotonic milliseconds since its first reading.
    static qint64 steadyMs();

    int evaluations = 0;
    qint64 nodes = 0;
    int cutoffs = 0;
    int sacrificeCuts = 0;
    int hashHits = 0;
    float growth = 0.0f;
    qint64 movesListed = 0;
    int maxPly = 0;
    int thinkTime = 0;
    int speed = 0;
    qint64 timeBank = 0;
    int randRange = 0;
    int reqTime = 5;
    int lastTime = 0;
    int prevTime = 0;
    int reqDepth = -1;
    // Plies and score of the last iteration that completed; depth 0 when none did.
    int completedDepth = 0;
    int completedScore = 0;
    // The node budget or the hard time limit ended the search.
    bool limitStopped = false;
    // What the search's own memory is estimated to hold, and its ceiling.
    qint64 treeBytes = 0;
    qint64 treeCeiling = DefaultTreeCeiling;

private:
    Clock clock;
    qint64 started = 0;
    // reqTime in milliseconds, as the bank and the driver's limit count it.
    qint64 moveTimeMs = 5000;
};

#endif
