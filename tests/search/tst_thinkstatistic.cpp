#include "computerplayer.h"
#include "searchlimits.h"
#include "thinkstatistic.h"

#include <QtTest>

Q_DECLARE_METATYPE(SearchLimits)

// Every reading comes from `now`, so no test waits for real time.
class TestThinkStatistic : public QObject {
    Q_OBJECT
private slots:
    void init();
    void construction();
    void limitsSetters();
    void clearKeepsTheLevel();
    void estimate_data();
    void estimate();
    void firstIterationOfAFiveSecondMove();
    void timeBankMovesTheLimit_data();
    void timeBankMovesTheLimit();
    void infiniteLevelNeverRefuses();
    void stopFillsTheBank();
    void setLevel_data();
    void setLevel();
    void millisecondBudget();
    void abandonedIterationIsCharged();
    void playerNewGameStartsTheStatisticAfresh();

private:
    // A canTry whose estimate is twice the time so far (two root moves).
    bool tryAt(qint64 ms);

    thinkStatistic* st = nullptr;
    qint64 now = 0;
    thinkStatistic storage;
};

void TestThinkStatistic::init()
{
    storage = thinkStatistic();
    st = &storage;
    now = 0;
    st->setClock([this] { return now; });
    st->clear();
}

bool TestThinkStatistic::tryAt(qint64 ms)
{
    now = ms;
    return st->canTry(2);
}

void TestThinkStatistic::construction()
{
    const thinkStatistic fresh;
    QCOMPARE(fresh.getReqTime(), 5);
    QCOMPARE(fresh.getReqDepth(), -1);
    QCOMPARE(fresh.randRange, 0);
    QCOMPARE(fresh.timeBank, qint64(0));
    QCOMPARE(fresh.nodes, 0);
    QCOMPARE(fresh.growth, 0.0f);
}

void TestThinkStatistic::limitsSetters()
{
    st->timeBank = 1234;
    st->setReqDepth(0);
    QCOMPARE(st->getReqTime(), 5);
    QCOMPARE(st->getReqDepth(), -1);
    QCOMPARE(st->timeBank, qint64(1234));
    st->setReqDepth(3);
    QCOMPARE(st->getReqTime(), -1);
    QCOMPARE(st->getReqDepth(), 3);
    QCOMPARE(st->timeBank, qint64(0));
    st->timeBank = 77;
    st->setReqTime(10);
    QCOMPARE(st->getReqTime(), 10);
    QCOMPARE(st->getReqDepth(), -1);
    QCOMPARE(st->timeBank, qint64(0));
    st->timeBank = 77;
    st->newGame();
    QCOMPARE(st->timeBank, qint64(0));
}

void TestThinkStatistic::clearKeepsTheLevel()
{
    st->setReqTime(2);
    st->randRange = 5;
    st->timeBank = -300;
    st->nodes = st->cutoffs = st->evaluations = st->hashHits = st->sacrificeCuts = 9;
    st->movesListed = st->maxPly = st->lastTime = st->prevTime = st->thinkTime = st->speed = 9;
    st->growth = 3.0f;
    now = 5000;
    st->clear();
    QCOMPARE(st->nodes + st->cutoffs + st->evaluations + st->hashHits + st->sacrificeCuts, 0);
    QCOMPARE(st->movesListed + st->maxPly + st->lastTime + st->prevTime + st->thinkTime + st->speed, qint64(0));
    QCOMPARE(st->growth, 0.0f);
    QCOMPARE(st->getReqTime(), 2);
    QCOMPARE(st->randRange, 5);
    QCOMPARE(st->timeBank, qint64(-300));
    // The timer starts again at clear.
    now = 5400;
    QCOMPARE(st->elapsed(), qint64(400));
}

void TestThinkStatistic::estimate_data()
{
    QTest::addColumn<int>("lastTime");
    QTest::addColumn<int>("prevTime");
    QTest::addColumn<int>("rootMoves");
    QTest::addColumn<float>("growth");
    QTest::addColumn<int>("estimate");
    QTest::newRow("nothing yet") << 0 << 0 << 10 << 2.0f << 0;
    QTest::newRow("two moves cap below 2") << 1000 << 0 << 2 << 2.0f << 2000;
    QTest::newRow("two moves slow growth") << 1000 << 999 << 2 << 2.0f << 2000;
    QTest::newRow("capped by moves") << 1000 << 99 << 5 << 3.5f << 3500;
    QTest::newRow("ratio below cap") << 900 << 299 << 10 << 3.0f << 2700;
    QTest::newRow("first iteration") << 300 << 0 << 10 << 7.0f << 2100;
}

void TestThinkStatistic::estimate()
{
    QFETCH(int, lastTime);
    QFETCH(int, prevTime);
    QFETCH(int, rootMoves);
    QFETCH(float, growth);
    QFETCH(int, estimate);
    st->lastTime = lastTime;
    st->prevTime = prevTime;
    QCOMPARE(st->Estimate(rootMoves), estimate);
    QCOMPARE(st->growth, growth);
}

void TestThinkStatistic::firstIterationOfAFiveSecondMove()
{
    st->setReqTime(5);
    now = 300;
    QVERIFY(st->canTry(10));
    QCOMPARE(st->growth, 7.0f);
    QCOMPARE(st->lastTime, 300);
    QCOMPARE(st->prevTime, 300);
    // The next check grows by 2100 / 301, which puts the estimate far past 5000 ms.
    now = 2100;
    QVERIFY(!st->canTry(10));
    QCOMPARE(st->prevTime, 2100);
}

// With two root moves the estimate is twice the time so far, so the limit is
// the largest even estimate that passes.
void TestThinkStatistic::timeBankMovesTheLimit_data()
{
    QTest::addColumn<int>("reqTime");
    QTest::addColumn<qint64>("bank");
    QTest::addColumn<int>("limit");
    QTest::newRow("empty bank") << 5 << qint64(0) << 5000;
    QTest::newRow("-3 ms counts -1") << 5 << qint64(-3) << 4999;
    QTest::newRow("-1 ms counts 0") << 5 << qint64(-1) << 5000;
    QTest::newRow("+10000 ms") << 5 << qint64(10000) << 10000;
    QTest::newRow("floor") << 5 << qint64(-20000) << 3500;
    QTest::newRow("ceiling") << 5 << qint64(100000) << 20000;
    QTest::newRow("2 s") << 2 << qint64(0) << 2000;
}

void TestThinkStatistic::timeBankMovesTheLimit()
{
    QFETCH(int, reqTime);
    QFETCH(qint64, bank);
    QFETCH(int, limit);
    st->setReqTime(reqTime);
    st->timeBank = bank;
    QVERIFY(tryAt(limit / 2));
    QVERIFY(!tryAt(limit / 2 + 1));
}

void TestThinkStatistic::infiniteLevelNeverRefuses()
{
    st->setReqTime(99999999);
    st->timeBank = -3000000000LL;
    QVERIFY(tryAt(1000000000));
    QVERIFY(tryAt(1000000000));
    st->stop(7);
    // 1000 x 99999999 ms does not fit 32 bits.
    QCOMPARE(st->timeBank, -3000000000LL + 99999999000LL - 1000000000LL);
}

void TestThinkStatistic::stopFillsTheBank()
{
    st->setReqTime(2);
    st->movesListed = 2400;
    now = 1100;
    st->canTry(5);
    now = 1200;
    st->stop(5);
    QCOMPARE(st->thinkTime, 1200);
    QCOMPARE(st->speed, 2);
    QCOMPARE(st->timeBank, qint64(900));

    // One root move leaves the bank alone.
    st->clear();
    now = 2500;
    st->stop(1);
    QCOMPARE(st->timeBank, qint64(900));
    QCOMPARE(st->speed, 0);

    // No time at all: no speed, and no division by zero.
    st->clear();
    st->movesListed = 10;
    st->stop(3);
    QCOMPARE(st->thinkTime, 0);
    QCOMPARE(st->speed, 0);
    QCOMPARE(st->timeBank, qint64(900 + 2000));

    // Under a depth limit each search lowers the bank by 1000.
    st->setReqDepth(2);
    st->clear();
    st->stop(4);
    QCOMPARE(st->timeBank, qint64(-1000));
}

// Whatever limits a player is given, the driver reads a time per move or a
// depth as the levels have them, and the bank starts empty.
void TestThinkStatistic::setLevel_data()
{
    QTest::addColumn<SearchLimits>("limits");
    QTest::addColumn<int>("reqTime");
    QTest::addColumn<int>("reqDepth");
    QTest::newRow("2 sec/move") << SearchLimits::perMove(2000).withRandRange(5) << 2 << -1;
    QTest::newRow("1 min/move") << SearchLimits::perMove(60000).withRandRange(5) << 60 << -1;
    QTest::newRow("200 ms budget") << SearchLimits::budget(200) << 1 << -1;
    QTest::newRow("a clock's share") << SearchLimits::gameClock(300000, 0, 0) << 10 << -1;
    QTest::newRow("infinite") << SearchLimits::infinite() << thinkStatistic::InfiniteSeconds << -1;
    QTest::newRow("node budget") << SearchLimits::nodeBudget(500).withRandRange(1) << thinkStatistic::InfiniteSeconds
                                 << -1;
    QTest::newRow("depth") << SearchLimits::toDepth(4).withRandRange(1000) << -1 << 4;
    QTest::newRow("depth and nodes") << SearchLimits::toDepth(6).withNodes(100) << -1 << 6;
}

void TestThinkStatistic::setLevel()
{
    QFETCH(SearchLimits, limits);
    QFETCH(int, reqTime);
    QFETCH(int, reqDepth);
    st->timeBank = 500;
    st->setLevel(limits);
    QCOMPARE(st->getReqTime(), reqTime);
    QCOMPARE(st->getReqDepth(), reqDepth);
    QCOMPARE(st->randRange, limits.randRange);
    QCOMPARE(st->timeBank, qint64(0));
}

// A budget under a second is planned in milliseconds, not rounded to a second.
void TestThinkStatistic::millisecondBudget()
{
    st->setLevel(SearchLimits::budget(300));
    QVERIFY(tryAt(150));
    QVERIFY(!tryAt(151));
    st->setLevel(SearchLimits::budget(1500));
    QVERIFY(tryAt(750));
    QVERIFY(!tryAt(751));
}

// A search broken off in its third second at 2 s/move has spent those
// seconds, whatever its last check between iterations read.
void TestThinkStatistic::abandonedIterationIsCharged()
{
    st->setReqTime(2);
    now = 300;
    QVERIFY(st->canTry(5));
    now = 2600;
    st->iterationAbandoned();
    now = 2700;
    st->stop(5);
    QCOMPARE(st->timeBank, qint64(2000 - 2600));
}

// The game and the tools start a game through the player alone.
void TestThinkStatistic::playerNewGameStartsTheStatisticAfresh()
{
    ComputerPlayer player(Rules::International);
    thinkStatistic& ps = player.statistic();
    ps.setReqTime(3);
    ps.timeBank = 77;
    ps.nodes = 9;
    player.newGame();
    QCOMPARE(ps.timeBank, qint64(0));
    QCOMPARE(ps.nodes, qint64(0));
    QCOMPARE(ps.getReqTime(), 3);
}

QTEST_GUILESS_MAIN(TestThinkStatistic)
#include "tst_thinkstatistic.moc"
