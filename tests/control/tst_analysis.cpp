// A turns the analysis on and off: the master player searches the position
// shown on a thread of its own and reports depth, score and line in the move
// list; it follows every step, waits while the computer thinks, and never
// touches the game.
#include "gamedriver.h"

#include "analysis.h"
#include "movelistpanel.h"
#include "pdn.h"

#include <QLabel>

#include <chrono>
#include <thread>

using namespace driver;

namespace {
// Event rounds after which a search that should have stopped is broken off.
constexpr int GiveUp = 200;
} // namespace

class tst_analysis : public GameTest {
    Q_OBJECT

    QString text() const { return g->movesPanel->analysis->isVisible() ? g->movesPanel->analysis->text() : QString(); }

    // The line's first move, as PDN writes the moves of the position shown.
    QString firstMove() const { return text().section(u'\n', 1, 1).section(u' ', 0, 0); }
    QStringList shownMoves() const
    {
        QStringList out;
        const LegalMoves& legal = game(g).legalMoves();
        for (const LegalMove& m : legal)
            out << pdn::moveText(m, legal, game(g).size());
        return out;
    }

    // A report of the position shown has come.
    bool reportFor(const char* side) const
    {
        return text().startsWith(QLatin1String("Analysis: depth"))
            && text().section(u'\n', 0, 0).endsWith(QLatin1String(side))
            && g->analysis->position().samePosition(shown(g));
    }

    // The analysis thread has returned from its search, within a bound.
    bool settles() const
    {
        for (int i = 0; i < 2000 && g->analysis->searching(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return !g->analysis->searching();
    }

protected:
    void prepareGame() override
    {
        g->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(g));
        humanHuman(g);
    }

private slots:
    void followsTheSteps()
    {
        imposeSize(g, QSize(1000, 700));
        QVERIFY(playPath(g, {XY(1, 3), XY(2, 4)}));
        QVERIFY(playPath(g, {XY(6, 6), XY(7, 5)}));
        QVERIFY(text().isEmpty());
        QTest::keyClick(g, Qt::Key_A);
        QVERIFY(g->analysing());
        QTRY_VERIFY_WITH_TIMEOUT(reportFor("for White"), 20000);
        QVERIFY2(shownMoves().contains(firstMove()), qPrintable(text()));

        // A step: the reports are of the position after it.
        QTest::keyClick(g, Qt::Key_Left);
        QTRY_VERIFY_WITH_TIMEOUT(reportFor("for Black"), 20000);
        QVERIFY2(shownMoves().contains(firstMove()), qPrintable(text()));
        // The game is as the step left it.
        QCOMPARE(positions(g), 3);
        QCOMPARE(game(g).cursor(), 1);
        QVERIFY(!control(g)->isComputer(true));
        QVERIFY(!control(g)->isComputer(false));
        QCOMPARE(control(g)->state(), GameController::State::HumanToMove);

        // A move played: the reports follow it.
        QVERIFY(playPath(g, {XY(6, 6), XY(5, 5)}));
        QTRY_VERIFY_WITH_TIMEOUT(reportFor("for White"), 20000);

        // Off: nothing shown, nothing searching.
        QTest::keyClick(g, Qt::Key_A);
        QVERIFY(!g->analysing());
        QVERIFY(text().isEmpty());
        QVERIFY(settles());
        QTest::qWait(50);
        QVERIFY(text().isEmpty());
    }

    // At the form's size the analysis opens the move list's own window.
    void inTheSmallWindow()
    {
        QTest::keyClick(g, Qt::Key_A);
        QVERIFY(g->movesPanel->isWindow());
        QVERIFY(g->movesPanel->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(reportFor("for White"), 20000);
        QCOMPARE(g->size(), QSize(240, 320));
    }

    // While the computer thinks, the analysis does not; it goes on from the
    // position after the computer's move.
    void waitsForTheComputer()
    {
        imposeSize(g, QSize(1000, 700));
        runSettings(g, -1, -1, 7, -1);
        QTest::keyClick(g, Qt::Key_A);
        QTRY_VERIFY_WITH_TIMEOUT(reportFor("for White"), 20000);
        int rounds = 0;
        bool quiet = false;
        seam->onEvents = [&] {
            if (++rounds == 2) {
                quiet = settles() && text() == QLatin1String("Analysis: waiting for the position");
                g->breakThinking();
            } else if (rounds == GiveUp) {
                control(g)->stopThinking(); // the test fails, but does not hang
            }
        };
        click(g->btnForce);
        seam->onEvents = nullptr;
        QVERIFY(rounds < GiveUp);
        QVERIFY(quiet);
        QVERIFY(finishMove(g));
        QTRY_VERIFY_WITH_TIMEOUT(reportFor("for Black"), 20000);
    }
};

QTEST_MAIN(tst_analysis)
#include "tst_analysis.moc"
