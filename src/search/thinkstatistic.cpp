#include "thinkstatistic.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

qint64 steadyMs()
{
    static QElapsedTimer t;
    if (!t.isValid())
        t.start();
    return t.elapsed();
}

} // namespace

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
    evaluations = nodes = cutoffs = sacrificeCuts = hashHits = 0;
    growth = 0.0f;
    movesListed = maxPly = thinkTime = speed = 0;
    lastTime = prevTime = 0;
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
}

void thinkStatistic::setReqDepth(int plies)
{
    if (plies < 1)
        return;
    reqTime = -1;
    reqDepth = plies;
    timeBank = 0;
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
    const qint64 perMove = 1000LL * reqTime;
    qint64 limit = timeBank / 2 + perMove;
    limit = std::max<qint64>(limit, LimitFloorPerSecond * reqTime);
    limit = std::min<qint64>(limit, LimitCeilingPerSecond * reqTime);
    lastTime = int(elapsed());
    const qint64 e = Estimate(rootMoves);
    prevTime = lastTime;
    return e <= limit;
}

void thinkStatistic::stop(int rootMoves)
{
    thinkTime = int(elapsed());
    speed = thinkTime ? movesListed / thinkTime : 0;
    if (rootMoves > 1)
        timeBank += 1000LL * reqTime - lastTime;
}
