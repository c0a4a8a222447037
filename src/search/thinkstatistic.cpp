#include "thinkstatistic.h"

#include "searchlimits.h"

#include <QElapsedTimer>

#include <algorithm>
#include <limits>

qint64 thinkStatistic::steadyMs()
{
    // Started once, by whichever thread reads it first; read only after.
    static const QElapsedTimer t = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return t.elapsed();
}

thinkStatistic::thinkStatistic() : clock(steadyMs)
{
    clear();
}

void thinkStatistic::setClock(Clock c)
{
    clock = c ? std::move(c) : Clock(steadyMs);
    started = clock();
}

qint64 thinkStatistic::elapsed() const
{
    return clock() - started;
}

void thinkStatistic::clear()
{
    evaluations = cutoffs = sacrificeCuts = hashHits = 0;
    nodes = movesListed = 0;
    growth = 0.0f;
    maxPly = thinkTime = speed = 0;
    lastTime = prevTime = 0;
    completedDepth = completedScore = 0;
    limitStopped = false;
    treeBytes = 0;
    started = clock();
}

void thinkStatistic::newGame()
{
    timeBank = 0;
    clear();
}

void thinkStatistic::setReqTime(int seconds)
{
    reqTime = seconds;
    reqDepth = -1;
    timeBank = 0;
    moveTimeMs = 1000LL * seconds;
}

void thinkStatistic::setReqDepth(int plies)
{
    if (plies < 1)
        return;
    reqTime = -1;
    reqDepth = plies;
    timeBank = 0;
    moveTimeMs = -1000;
}

void thinkStatistic::setLevel(const SearchLimits& limits)
{
    randRange = limits.randRange;
    if (limits.depth > 0) {
        setReqDepth(limits.depth);
        return;
    }
    if (!limits.timed()) {
        setReqTime(InfiniteSeconds);
        return;
    }
    const qint64 ms = limits.moveTimeMs;
    // The whole seconds only say that a time is set: the timed driver runs.
    setReqTime(int(std::clamp<qint64>(ms / 1000, 1, std::numeric_limits<int>::max())));
    moveTimeMs = ms;
}

// The next iteration is assumed to take all the time so far times the growth of
// the last one, bounded by 0.7 per root move and never below 2.
int thinkStatistic::Estimate(int rootMoves)
{
    const float ratio = float(lastTime) / float(prevTime + 1);
    const float cap = float(0.7 * rootMoves);
    growth = ratio > cap ? cap : ratio;
    if (growth < 2.0f)
        growth = 2.0f;
    return int(float(lastTime) * growth);
}

// 64-bit throughout: the infinite level's 99999999 s must simply be out of reach.
bool thinkStatistic::canTry(int rootMoves)
{
    qint64 limit = timeBank / 2 + moveTimeMs;
    limit = std::max<qint64>(limit, moveTimeMs * LimitFloorPerSecond / 1000);
    limit = std::min<qint64>(limit, moveTimeMs * LimitCeilingPerSecond / 1000);
    lastTime = int(elapsed());
    const qint64 e = Estimate(rootMoves);
    prevTime = lastTime;
    return e <= limit;
}

void thinkStatistic::iterationAbandoned()
{
    lastTime = int(std::min<qint64>(elapsed(), std::numeric_limits<int>::max()));
}

void thinkStatistic::stop(int rootMoves)
{
    thinkTime = int(elapsed());
    speed = thinkTime ? int(movesListed / thinkTime) : 0;
    if (rootMoves > 1)
        timeBank += moveTimeMs - lastTime;
}
