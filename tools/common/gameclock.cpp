#include "gameclock.h"

#include "thinkstatistic.h"

#include <algorithm>

namespace {

// Sudden death: plan as if this many moves were left.
constexpr int AssumedMovesLeft = 30;

} // namespace

GameClock::GameClock(Clock c) : now(c ? std::move(c) : Clock(thinkStatistic::steadyMs)) {}

void GameClock::setControl(qint64 total, int controlMoves, qint64 inc)
{
    totalMs = std::max<qint64>(0, total);
    moves = std::max(0, controlMoves);
    incMs = std::max<qint64>(0, inc);
    newGame();
}

void GameClock::newGame()
{
    left = totalMs;
    toGo = moves;
}

qint64 GameClock::budget(qint64 remainingMs, int movesToGo, qint64 incMs)
{
    if (remainingMs < 0)
        remainingMs = 0;
    if (incMs < 0)
        incMs = 0;
    const int togo = movesToGo > 0 ? movesToGo : AssumedMovesLeft;
    const qint64 share = remainingMs / togo + incMs * 3 / 4;
    // An iteration can run past its estimate: keep three quarters of the clock in reserve.
    return std::min(share, remainingMs / 4 + incMs / 2);
}

void GameClock::startMove()
{
    moveStart = now();
}

qint64 GameClock::finishMove()
{
    const qint64 spent = std::max<qint64>(0, now() - moveStart);
    charge(spent);
    return spent;
}

void GameClock::charge(qint64 spentMs)
{
    left = std::max<qint64>(0, left - std::max<qint64>(0, spentMs)) + incMs;
    if (moves > 0 && --toGo <= 0) {
        left += totalMs;
        toGo = moves;
    }
}
