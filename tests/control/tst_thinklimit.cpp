// The hard time limit of a timed level, in the game: the search gives up the
// iteration it is in and the move is played, but unlike BREAK it leaves the
// players as they were.
#include "gamedriver.h"

#include "thinkstatistic.h"

using namespace driver;

class tst_thinklimit : public GameTest {
    Q_OBJECT

private slots:
    void limitKeepsThePlayers()
    {
        // The clock jumps past four times "2 sec/move" early in the first search.
        qint64 now = 0;
        control(g)->computer().engine().statistic().setClock([&now] { return now; });
        int rounds = 0;
        seam->onEvents = [&] {
            if (++rounds == 2)
                now = 9000;
        };
        // Accepting "Computer-Computer" while White is to move: the computer moves at once.
        runSettings(g, -1, -1, 2, Settings::ComputerComputer);
        seam->onEvents = nullptr;
        QVERIFY(rounds >= 2);
        QVERIFY(control(g)->computer().engine().statistic().limitStopped);
        QCOMPARE(int(control(g)->settings().players), int(Settings::ComputerComputer));
        QCOMPARE(int(control(g)->isComputer(true)), 1);
        QCOMPARE(int(control(g)->isComputer(false)), 1);
        QVERIFY(inFlight(g));
        QCOMPARE(positions(g), 2);
        // The next search would run on the stopped clock: back to the real one.
        control(g)->computer().engine().statistic().setClock(nullptr);
        g->setLevel(0);
    }
};

QTEST_MAIN(tst_thinklimit)
#include "tst_thinklimit.moc"
