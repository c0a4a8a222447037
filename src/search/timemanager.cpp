#include "timemanager.h"

#include <algorithm>
#include <limits>

namespace {

// A move time's soft limit is never below this share of it, whatever the bank.
constexpr qint64 FloorPercent = 70;
// The part of an increment a move plans on: the rest goes into the reserve.
constexpr qint64 IncrementPercent = 75;
// A move that changed in the last iterations, and a score that fell by
// these many points, give the search this much more of its soft limit; a
// move that stayed the same this many iterations this much less.
constexpr int ChangedPercent = 100;
constexpr int SmallDrop = 30;
constexpr int SmallDropPercent = 40;
constexpr int LargeDrop = 100;
constexpr int LargeDropPercent = 60;
constexpr int StableIterations = 4;
constexpr int StablePercent = 75;

} // namespace

void TimeManager::planMoveTime(qint64 moveMs, qint64 bankMs, qint64 ceilingMs)
{
    *this = TimeManager();
    moveMs = std::max<qint64>(0, moveMs);
    hard = ceilingMs < 0 ? std::numeric_limits<qint64>::max() / 4 : ceilingMs;
    // A ceiling below the floor (a move time far beyond its own ceiling) wins.
    soft = std::clamp(moveMs + bankMs / 2, std::min(moveMs * FloorPercent / 100, hard), hard);
}

void TimeManager::planClock(qint64 remainingMs, int movesToGo, qint64 incMs, int movesPlayed)
{
    *this = TimeManager();
    incMs = std::max<qint64>(0, incMs);
    const qint64 usable = std::max<qint64>(0, remainingMs - LatencyMs);
    int movesLeft = std::max(MinMovesLeft, ExpectedGameMoves - std::max(0, movesPlayed));
    if (movesToGo > 0)
        movesLeft = std::min(movesLeft, movesToGo);
    soft = usable / movesLeft + incMs * IncrementPercent / 100;
    hard = std::min(soft * MaxStretch, std::max(soft, usable / ClockShareDivisor + incMs / 2));
    // Nor more than four times the control's own share of a move (the
    // ceiling the game's levels keep); the last move of a control may take
    // most of what is left, never all.
    if (movesToGo > 0)
        hard = std::min(hard, MaxStretch * (usable / movesToGo));
    hard = std::min(hard, usable * 3 / 4);
    soft = std::min(soft, hard);
}

bool TimeManager::startNext(qint64 elapsedMs, int bestMove, int score)
{
    int percent = 100;
    if (iterations > 0) {
        const bool changed = bestMove != lastMove;
        stableIterations = changed ? 0 : stableIterations + 1;
        // A change counts for the iterations after it too, half as much each time.
        stretch = stretch / 2 + (changed ? ChangedPercent : 0);
        percent += stretch;
        const int drop = lastScore - score;
        if (drop >= LargeDrop)
            percent += SmallDropPercent + LargeDropPercent;
        else if (drop >= SmallDrop)
            percent += SmallDropPercent;
        if (stableIterations >= StableIterations)
            percent = percent * StablePercent / 100;
    } else {
        stretch = 0;
    }
    ++iterations;
    lastMove = bestMove;
    lastScore = score;
    const qint64 limit = std::min(hard, soft * percent / 100);
    return elapsedMs * 100 < limit * StartPercent;
}
