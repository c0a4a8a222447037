#include "gameclock.h"

#include <QtTest>

// Every reading comes from `now`, so no test waits for real time.
class tst_gameclock : public QObject {
    Q_OBJECT

private slots:
    void init() { now = 0; }
    void movesPerControl();
    void increment();

private:
    qint64 now = 0;
};

// 10 s for every 2 moves: each move is charged what it took, and the third
// move starts a new period with the time left over.
void tst_gameclock::movesPerControl()
{
    GameClock c([this] { return now; });
    c.setControl(10000, 2, 0);
    QCOMPARE(c.remaining(), qint64(10000));
    QCOMPARE(c.movesToGo(), 2);

    now = 700;
    c.startMove();
    now = 2200;
    QCOMPARE(c.finishMove(), qint64(1500));
    QCOMPARE(c.remaining(), qint64(8500));
    QCOMPARE(c.movesToGo(), 1);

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
