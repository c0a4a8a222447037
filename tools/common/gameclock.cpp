#include "gameclock.h"

#include "thinkstatistic.h"

#include <algorithm>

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
