#include "searchlimits.h"

SearchLimits SearchLimits::gameClock(qint64 remainingMs, int movesToGo, qint64 incrementMs)
{
    SearchLimits l = budget(clockShare(remainingMs, movesToGo, incrementMs));
    l.clockMs = std::max<qint64>(0, remainingMs);
    l.movesToGo = std::max(0, movesToGo);
    l.incrementMs = std::max<qint64>(0, incrementMs);
    return l;
}

qint64 SearchLimits::clockShare(qint64 remainingMs, int movesToGo, qint64 incrementMs)
{
    remainingMs = std::max<qint64>(0, remainingMs);
    incrementMs = std::max<qint64>(0, incrementMs);
    const int togo = movesToGo > 0 ? movesToGo : AssumedMovesLeft;
    const qint64 share = remainingMs / togo + incrementMs * 3 / 4;
    // An iteration can run past its estimate: keep three quarters of the clock in reserve.
    return std::min(share, remainingMs / 4 + incrementMs / 2);
}
