#ifndef TAVELO_SEARCHLIMITS_H
#define TAVELO_SEARCHLIMITS_H

#include <QtGlobal>

#include <algorithm>
#include <limits>

// What one search is held to: a depth, a time per move with the most it may
// take (its ceiling), a node budget, a game clock, or nothing at all (it
// thinks until it is stopped), and the range of the random term the levels'
// evaluation adds. Each level of the game's table is one such value; the
// match, the Hub, DXP and the window build theirs, and the computer player
// takes it. A node budget or a ceiling may come beside any of the others.
struct SearchLimits {
    static constexpr qint64 NoLimit = std::numeric_limits<qint64>::max();
    static constexpr qint64 NoTime = -1;
    // A level's time per move may run to this many times itself when its
    // bank allows: the ceiling, which no move passes.
    static constexpr qint64 CeilingFactor = 4;
    // The iteration is given up this much before the ceiling (at most a
    // hundredth of it), for the clock's spacing and the unwinding: the move
    // as a whole stays within it.
    static constexpr qint64 AbandonMarginMs = 10;
    // Sudden death: a clock's share of the time left is planned as if this
    // many moves were left.
    static constexpr int AssumedMovesLeft = 30;

    int depth = 0;              // plies; 0: none
    qint64 moveTimeMs = NoTime; // the time one move is planned on
    qint64 ceilingMs = NoLimit; // the most one move may take
    // The levels' search deepens from one ply, not three: a tool's budget
    // too short for three plies still answers with a searched move.
    bool fromOnePly = false;
    qint64 nodes = 0; // the node budget; 0: none
    // The game clock: the time left, the moves to the next control (0: the
    // rest of the game) and the increment each move.
    qint64 clockMs = NoTime;
    int movesToGo = 0;
    qint64 incrementMs = 0;
    // The levels' evaluation adds 0 to randRange - 1; below 2 nothing.
    int randRange = 0;

    // Until stopped: by BREAK, the GUI, or a node budget given beside.
    static constexpr SearchLimits infinite() { return SearchLimits(); }
    static constexpr SearchLimits toDepth(int plies)
    {
        SearchLimits l;
        l.depth = plies;
        return l;
    }
    // A level's time per move: a move that saved time lets a later one take
    // more, up to CeilingFactor times the time.
    static constexpr SearchLimits perMove(qint64 ms)
    {
        SearchLimits l;
        l.moveTimeMs = ms;
        l.ceilingMs = ms * CeilingFactor;
        return l;
    }
    // A tool's budget for the one move: the time to plan for and the ceiling at once.
    static constexpr SearchLimits budget(qint64 ms)
    {
        SearchLimits l;
        l.moveTimeMs = ms < 0 ? 0 : ms;
        l.ceilingMs = l.moveTimeMs;
        l.fromOnePly = true;
        return l;
    }
    // A game clock: the master player plans the move on it; the levels'
    // search takes its share of the time left as a budget (clockShare).
    static SearchLimits gameClock(qint64 remainingMs, int movesToGo, qint64 incrementMs);
    static constexpr SearchLimits nodeBudget(qint64 n) { return infinite().withNodes(n); }

    constexpr SearchLimits withNodes(qint64 n) const
    {
        SearchLimits l = *this;
        l.nodes = n > 0 ? n : 0;
        return l;
    }
    // A ceiling of 0 or less: none.
    constexpr SearchLimits withCeiling(qint64 ms) const
    {
        SearchLimits l = *this;
        l.ceilingMs = ms > 0 ? ms : NoLimit;
        return l;
    }
    constexpr SearchLimits withRandRange(int range) const
    {
        SearchLimits l = *this;
        l.randRange = range;
        return l;
    }

    bool timed() const { return moveTimeMs >= 0; }
    bool onClock() const { return clockMs >= 0; }
    // When a search gives up its iteration, in milliseconds after it began;
    // NoLimit without a ceiling.
    qint64 abandonMs() const
    {
        return ceilingMs == NoLimit ? NoLimit : ceilingMs - std::min(AbandonMarginMs, ceilingMs / 100);
    }

    // The levels' search's time for one move of `remainingMs` with
    // `movesToGo` moves left (0: the rest of the game) and `incrementMs`
    // added each move.
    static qint64 clockShare(qint64 remainingMs, int movesToGo, qint64 incrementMs);
};

#endif
