#ifndef TAVELO_THINKSTATISTIC_H
#define TAVELO_THINKSTATISTIC_H

#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <limits>

// What governs the computer's thinking (the level's limit, the random range, the
// give-away flag, the time bank) and what measures it (the search counters).
// One instance is shared by every engine and clone of a game.
class thinkStatistic {
public:
    // A monotonic millisecond reading; replaceable so tests need not sleep.
    using Clock = std::function<qint64()>;

    // Whatever the bank holds, one move may use between these many milliseconds
    // per second of the time per move. The ceiling is also the hard limit: an
    // iteration still running then is abandoned.
    static constexpr qint64 LimitFloorPerSecond = 700;
    static constexpr qint64 LimitCeilingPerSecond = 4000;
    // The search reads the timer after every so many listed moves: often enough
    // for positions whose every node lists thousands of moves, rarely enough
    // to cost nothing.
    static constexpr qint64 TimeCheckMoves = 2048;
    // The iteration is given up this much before the hard limit (at most a
    // hundredth of it), for the reading's spacing and the unwinding: the move
    // as a whole stays within the limit.
    static constexpr qint64 AbandonMarginMs = 10;
    // The search's own memory, the copy of the root list and the positions kept
    // between iterations, stops growing here: the kept tree is what makes deeper
    // iterations fast, but a position with a huge move list would need gigabytes.
    static constexpr qint64 DefaultTreeCeiling = qint64(512) << 20;
    static constexpr qint64 NoLimit = std::numeric_limits<qint64>::max();

    thinkStatistic();
    ~thinkStatistic() = default;

    void clear();
    void newGame();
    // Whole seconds per move; the hard limit is LimitCeilingPerSecond per second.
    void setReqTime(int seconds);
    int getReqTime() const { return reqTime; }
    // A time per move in milliseconds with its own hard limit, for a caller that
    // plans each move from a clock. Its iterations start at one ply, so that a
    // budget too short for three plies still answers with a searched move.
    void setMoveTime(qint64 ms, qint64 ceilingMs);
    bool deepensFromOnePly() const { return fromOnePly; }
    qint64 getMoveTime() const { return moveTimeMs; }
    // The most one move may take, in milliseconds; NoLimit under a depth.
    qint64 getCeiling() const { return ceilingMs; }
    // When the search gives up its iteration, in milliseconds after clear().
    qint64 abandonTime() const
    {
        return ceilingMs == NoLimit ? NoLimit : ceilingMs - std::min(AbandonMarginMs, ceilingMs / 100);
    }
    void setReqDepth(int plies);
    int getReqDepth() const { return reqDepth; }
    // After setReqDepth: a hard limit for the depth's search too, in
    // milliseconds (0 or less: none, as setReqDepth leaves it). A tool's fixed
    // depth is bounded so; the game's own depth levels are not.
    void setDepthCeiling(qint64 ms)
    {
        if (reqDepth > 0)
            ceilingMs = ms > 0 ? ms : NoLimit;
    }
    // Whether the hard time limit (not the node budget) ended the search.
    bool timeStopped() const { return limitStopped && ceilingMs != NoLimit && elapsed() >= abandonTime(); }
    // The search stops once it has counted this many nodes; 0 or less: no budget.
    void setNodeLimit(qint64 n) { nodeLimit = n > 0 ? n : NoLimit; }
    qint64 getNodeLimit() const { return nodeLimit; }

    int Estimate(int rootMoves);
    bool canTry(int rootMoves);
    void stop(int rootMoves);

    // Asked by the search at every node: true once the node budget is spent or
    // the hard time limit has passed, and from then on.
    bool limitReached()
    {
        if (nodes < nodeLimit && movesListed < nextTimeCheck)
            return false;
        return checkLimits();
    }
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
    bool giveAway = false;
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
    bool checkLimits();

    Clock clock;
    qint64 started = 0;
    qint64 moveTimeMs = 5000;
    qint64 ceilingMs = LimitCeilingPerSecond * 5;
    qint64 nodeLimit = NoLimit;
    qint64 nextTimeCheck = TimeCheckMoves;
    bool fromOnePly = false;
};

#endif
