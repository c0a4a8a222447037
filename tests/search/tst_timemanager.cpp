#include "timemanager.h"

#include <QtTest>

// The plans of a few clocks, and the decisions after each iteration on a
// clock the test sets: no test waits for real time.
class TestTimeManager : public QObject {
    Q_OBJECT

private slots:
    void clockPlan_data();
    void clockPlan();
    void moveTimePlan_data();
    void moveTimePlan();
    void iterations_data();
    void iterations();
};

void TestTimeManager::clockPlan_data()
{
    QTest::addColumn<qint64>("remaining");
    QTest::addColumn<int>("movesToGo");
    QTest::addColumn<qint64>("inc");
    QTest::addColumn<int>("played");
    QTest::addColumn<qint64>("soft");
    // 5 minutes for 150 moves: planned on the 70 moves a game is likely to
    // last, not on 150; later on the 20 it may still last.
    QTest::newRow("5 min for 150, first move") << qint64(300000) << 150 << qint64(0) << 0 << qint64(299950 / 70);
    QTest::newRow("5 min for 150, move 30") << qint64(200000) << 120 << qint64(0) << 30 << qint64(199950 / 40);
    QTest::newRow("5 min for 150, move 90") << qint64(60000) << 60 << qint64(0) << 90 << qint64(59950 / 20);
    QTest::newRow("fewer moves to go than likely") << qint64(100000) << 10 << qint64(0) << 5 << qint64(99950 / 10);
    QTest::newRow("sudden death") << qint64(60000) << 0 << qint64(0) << 0 << qint64(59950 / 70);
    QTest::newRow("increment") << qint64(10000) << 0 << qint64(2000) << 50 << qint64(9950 / 20 + 1500);
    QTest::newRow("last move of the control") << qint64(8000) << 1 << qint64(0) << 40 << qint64(7950 * 3 / 4);
    QTest::newRow("flag almost down") << qint64(30) << 0 << qint64(0) << 10 << qint64(0);
}

// The soft limit as planned; the hard one stretches it at most fourfold and
// always leaves part of the clock.
void TestTimeManager::clockPlan()
{
    QFETCH(qint64, remaining);
    QFETCH(int, movesToGo);
    QFETCH(qint64, inc);
    QFETCH(int, played);
    QFETCH(qint64, soft);
    TimeManager t;
    t.planClock(remaining, movesToGo, inc, played);
    QCOMPARE(t.softLimit(), soft);
    QVERIFY(t.hardLimit() >= t.softLimit());
    QVERIFY(t.hardLimit() <= TimeManager::MaxStretch * t.softLimit());
    const qint64 usable = std::max<qint64>(0, remaining - TimeManager::LatencyMs);
    QVERIFY(t.hardLimit() <= usable * 3 / 4);
    if (movesToGo != 1)
        QVERIFY(t.hardLimit() <= usable / TimeManager::ClockShareDivisor + inc);
    if (movesToGo > 0)
        QVERIFY(t.hardLimit() <= TimeManager::MaxStretch * usable / movesToGo);
}

void TestTimeManager::moveTimePlan_data()
{
    QTest::addColumn<qint64>("move");
    QTest::addColumn<qint64>("bank");
    QTest::addColumn<qint64>("ceiling");
    QTest::addColumn<qint64>("soft");
    QTest::newRow("2 s, nothing saved") << qint64(2000) << qint64(0) << qint64(8000) << qint64(2000);
    QTest::newRow("2 s, 3 s saved") << qint64(2000) << qint64(3000) << qint64(8000) << qint64(3500);
    QTest::newRow("2 s, much saved: the ceiling") << qint64(2000) << qint64(60000) << qint64(8000) << qint64(8000);
    QTest::newRow("2 s, overspent: the floor") << qint64(2000) << qint64(-10000) << qint64(8000) << qint64(1400);
    QTest::newRow("a GUI's move time") << qint64(500) << qint64(0) << qint64(500) << qint64(500);
}

void TestTimeManager::moveTimePlan()
{
    QFETCH(qint64, move);
    QFETCH(qint64, bank);
    QFETCH(qint64, ceiling);
    QFETCH(qint64, soft);
    TimeManager t;
    t.planMoveTime(move, bank, ceiling);
    QCOMPARE(t.softLimit(), soft);
    QCOMPARE(t.hardLimit(), ceiling);
}

// Iterations completing at the given times, each with its best move and
// score: the search starts another one while the answer says so.
void TestTimeManager::iterations_data()
{
    QTest::addColumn<QList<int>>("times"); // ms at which each iteration ends
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<qint64>("ceiling");
    QTest::addColumn<int>("completed"); // iterations before it stops
    // Soft limit 1000.
    const QList<int> times{100, 200, 400, 600, 900, 1300, 1900, 2500};
    QTest::newRow("stable: stops past half the soft limit")
        << times << QList<int>{1, 1, 1, 1, 1, 1, 1, 1} << QList<int>{0, 0, 0, 0, 0, 0, 0, 0} << qint64(4000) << 4;
    QTest::newRow("the move changes: goes on")
        << times << QList<int>{1, 1, 1, 2, 3, 3, 3, 3} << QList<int>{0, 0, 0, 0, 0, 0, 0, 0} << qint64(4000) << 6;
    QTest::newRow("the score falls: goes on")
        << times << QList<int>{1, 1, 1, 1, 1, 1, 1, 1} << QList<int>{0, 0, 0, -150, -300, -300, -300, -300} << qint64(4000) << 5;
    QTest::newRow("always changing: never past half the hard limit")
        << QList<int>{100, 1000, 1500, 2000, 2500} << QList<int>{1, 2, 1, 2, 1} << QList<int>{0, -200, -400, -600, -800}
        << qint64(4000) << 4;
    QTest::newRow("always changing: never past half a low ceiling")
        << QList<int>{100, 1000, 1500, 2000, 2500} << QList<int>{1, 2, 1, 2, 1} << QList<int>{0, -200, -400, -600, -800}
        << qint64(2000) << 2;
}

void TestTimeManager::iterations()
{
    QFETCH(QList<int>, times);
    QFETCH(QList<int>, moves);
    QFETCH(QList<int>, scores);
    QFETCH(qint64, ceiling);
    QFETCH(int, completed);
    TimeManager t;
    t.planMoveTime(1000, 0, ceiling);
    int n = 0;
    while (n < times.size()) {
        const bool next = t.startNext(times[n], moves[n], scores[n]);
        ++n;
        if (!next)
            break;
    }
    QCOMPARE(n, completed);
}

QTEST_GUILESS_MAIN(TestTimeManager)
#include "tst_timemanager.moc"
