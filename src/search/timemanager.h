#ifndef TAVELO_TIMEMANAGER_H
#define TAVELO_TIMEMANAGER_H

#include <QtGlobal>

// How long the master player thinks about one move. A plan gives a soft
// limit, the time the move should take, and a hard one, which it never
// passes. After each completed iteration the search asks whether to start
// another: past the soft limit it stops when its best move has stayed the
// same, and goes on towards the hard limit when the move changes or the
// score falls. Every reading is given by the caller, so a test runs it on
// a clock of its own.
class TimeManager {
public:
    // A game is planned to last this many moves of each side, and at least
    // this many more whatever has been played: a control's nominal count
    // (150 moves in 5 minutes) is rarely reached.
    static constexpr int ExpectedGameMoves = 70;
    static constexpr int MinMovesLeft = 20;
    // The hard limit is at most this many times the soft one, and leaves at
    // least this share of the clock (and the latency margin) for the rest.
    static constexpr int MaxStretch = 4;
    static constexpr int ClockShareDivisor = 5;
    static constexpr qint64 LatencyMs = 50;
    // Past this part of its limit an iteration is not started: the next one
    // takes about twice as long as all before it.
    static constexpr int StartPercent = 50;

    // A time per move kept on average: moveMs plus half of what earlier moves
    // saved (bankMs), never beyond ceilingMs.
    void planMoveTime(qint64 moveMs, qint64 bankMs, qint64 ceilingMs);
    // A game clock: remainingMs left for movesToGo moves (0: the rest of the
    // game), incMs added each move, movesPlayed of this side so far.
    void planClock(qint64 remainingMs, int movesToGo, qint64 incMs, int movesPlayed);

    qint64 softLimit() const { return soft; }
    qint64 hardLimit() const { return hard; }

    // After an iteration completed at elapsedMs with its best move (any
    // number that tells moves apart) and score: whether to start the next.
    bool startNext(qint64 elapsedMs, int bestMove, int score);

private:
    qint64 soft = 0;
    qint64 hard = 0;
    int iterations = 0;
    int lastMove = 0;
    int lastScore = 0;
    int stableIterations = 0;
    // Per cent of the soft limit the next iteration may start under.
    int stretch = 0;
};

#endif
