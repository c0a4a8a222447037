#include "gameclock.h"

#include <QtTest>

// Every reading comes from `now`, so no test waits for real time.
class tst_gameclock : public QObject {
    Q_OBJECT

private slots:
    void init() { now = 0; }
    void budget_data();
    void budget();
    void movesPerControl();
    void increment();

private:
    qint64 now = 0;
};

void tst_gameclock::budget_data()
{
    QTest::addColumn<qint64>("remaining");
    QTest::addColumn<int>("togo");
    QTest::addColumn<qint64>("inc");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("sudden death") << qint64(300000) << 0 << qint64(0) << qint64(10000);
    QTest::newRow("forty to go") << qint64(400000) << 40 << qint64(0) << qint64(10000);
    QTest::newRow("increment") << qint64(60000) << 0 << qint64(4000) << qint64(5000);
    QTest::newRow("last move keeps a reserve") << qint64(8000) << 1 << qint64(0) << qint64(2000);
    QTest::newRow("flag fallen") << qint64(-50) << 0 << qint64(0) << qint64(0);
}

void tst_gameclock::budget()
{
    QFETCH(qint64, remaining);
    QFETCH(int, togo);
    QFETCH(qint64, inc);
    QFETCH(qint64, expected);
    QCOMPARE(GameClock::budget(remaining, togo, inc), expected);
}

// 10 s for every 2 moves: each move is charged what it took, and the third
// move starts a new period with the time left over.
void tst_gameclock::movesPerControl()
{
    GameClock c([this] { return now; });
    c.setControl(10000, 2, 0);
    QCOMPARE(c.remaining(), qint64(10000));
    QCOMPARE(c.movesToGo(), 2);
    QCOMPARE(c.moveBudget(), qint64(2500));

    now = 700;
    c.startMove();
    now = 2200;
    QCOMPARE(c.finishMove(), qint64(1500));
    QCOMPARE(c.remaining(), qint64(8500));
    QCOMPARE(c.movesToGo(), 1);
    QCOMPARE(c.moveBudget(), qint64(2125));

    c.startMove();
    now = 5200;
    c.finishMove();
    QCOMPARE(c.remaining(), qint64(15500));
    QCOMPARE(c.movesToGo(), 2);

    // An overrun empties the clock, it does not go below zero.
    c.startMove();
    now = 25200;
    c.finishMove();
    QCOMPARE(c.remaining(), qint64(0));
    QCOMPARE(c.movesToGo(), 1);
    QCOMPARE(c.moveBudget(), qint64(0));

    c.newGame();
    QCOMPARE(c.remaining(), qint64(10000));
    QCOMPARE(c.movesToGo(), 2);
}

void tst_gameclock::increment()
{
    GameClock c([this] { return now; });
    c.setControl(60000, 0, 2000);
    c.startMove();
    now = 1000;
    c.finishMove();
    QCOMPARE(c.remaining(), qint64(61000));
    QCOMPARE(c.movesToGo(), 0);
    c.charge(-500); // a clock that ran backwards charges nothing
    QCOMPARE(c.remaining(), qint64(63000));
}

QTEST_GUILESS_MAIN(tst_gameclock)
#include "tst_gameclock.moc"
