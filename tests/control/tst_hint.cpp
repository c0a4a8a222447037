// H asks the master player for a hint on the position shown: it thinks as
// the computer's turn does, BREAK stops it, the move is marked on the board
// and its score given in the status; the game and the turn stay as they were.
#include "gamedriver.h"

#include "notation.h"

using namespace driver;

namespace {
// Event rounds after which a search that should have stopped is broken off.
constexpr int GiveUp = 200;
} // namespace

class tst_hint : public GameTest {
    Q_OBJECT

    void key(int k) { QTest::keyClick(g, Qt::Key(k)); }

    void startFrom(const char* fen)
    {
        board b(10);
        QString error;
        QVERIFY2(notation::parseFen(QString::fromLatin1(fen), 10, b, error), qPrintable(error));
        control(g)->startFrom(Position(b));
    }

protected:
    void prepareGame() override
    {
        g->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(g));
    }

private slots:
    // Four moves, and only 43-39 wins (32-37 42x31, then the last man is
    // caught): the hint finds it, as a won game, and the person may play it.
    void findsTheOneWinningMove()
    {
        startFrom("W:W42-43:B20,32");
        const Position before = shown(g);
        QCOMPARE(game(g).legalMoves().size(), 4);
        int rounds = 0;
        seam->onEvents = [&] {
            if (++rounds == GiveUp)
                g->breakThinking(); // the test fails, but does not hang
        };
        key(Qt::Key_H);
        seam->onEvents = nullptr;
        QVERIFY2(rounds < GiveUp, "the hint did not end by itself");

        QVERIFY2(g->lblThinking->text().startsWith(QLatin1String("Hint 43-39: 999.9")),
                 qPrintable(g->lblThinking->text()));
        QCOMPARE(marked(g, MarkHint), (QList<XY>{XY(5, 1), XY(6, 2)}));
        // Nothing else changed.
        QVERIFY(shown(g).samePosition(before));
        QCOMPARE(positions(g), 1);
        QCOMPARE(control(g)->state(), GameController::State::HumanToMove);
        QVERIFY(!control(g)->isComputer(true));
        QVERIFY(control(g)->isComputer(false));
        QVERIFY(!g->btnBreak->isVisible());
        QVERIFY(g->btnAbout->isVisible());
        for (QPushButton* b : {g->btnForce, g->btnSettings, g->btnNewGame})
            QVERIFY(b->isEnabled());
        QCOMPARE(piecesDisagree(g), QString());

        // The person plays it; the first press clears the hint's marks.
        press(g, 5, 1);
        QVERIFY(marked(g, MarkHint).isEmpty());
        humanHuman(g);
        press(g, 6, 2);
        QVERIFY(finishMove(g));
        QCOMPARE(positions(g), 2);
    }

    // At "infinite" the hint thinks until BREAK, which gives its best move so
    // far and, unlike BREAK in the computer's turn, leaves the players alone.
    void breakEndsTheHint()
    {
        humanHuman(g);
        runSettings(g, -1, -1, 7, -1);
        int rounds = 0;
        bool thinking = false;
        seam->onEvents = [&] {
            if (++rounds == 2) {
                thinking = g->lblThinking->text() == QStringLiteral("*** THINKING ***") && g->btnBreak->isVisible()
                    && !g->btnNewGame->isEnabled() && !g->btnPrev->isEnabled();
                click(g->btnBreak);
            } else if (rounds == GiveUp) {
                control(g)->stopThinking(); // the test fails, but does not hang
            }
        };
        key(Qt::Key_H);
        seam->onEvents = nullptr;
        QVERIFY2(rounds < GiveUp, "BREAK did not stop the hint");
        QVERIFY(thinking);
        QVERIFY(g->lblThinking->text().startsWith(QLatin1String("Hint ")));
        QCOMPARE(marked(g, MarkHint).size(), 2);
        QVERIFY(!control(g)->isComputer(true));
        QVERIFY(!control(g)->isComputer(false));
        QCOMPARE(positions(g), 1);
        QCOMPARE(control(g)->state(), GameController::State::HumanToMove);
    }

    // No hint while the computer thinks: H in its search changes nothing.
    void noHintInTheComputersTurn()
    {
        humanHuman(g);
        runSettings(g, -1, -1, 7, -1);
        int rounds = 0;
        seam->onEvents = [&] {
            ++rounds;
            if (rounds == 2)
                key(Qt::Key_H);
            else if (rounds == 4)
                g->breakThinking();
            else if (rounds == GiveUp)
                control(g)->stopThinking(); // the test fails, but does not hang
        };
        click(g->btnForce);
        seam->onEvents = nullptr;
        QVERIFY(rounds < GiveUp);
        QVERIFY(inFlight(g));
        QCOMPARE(positions(g), 2);
        QVERIFY(marked(g, MarkHint).isEmpty());
        QVERIFY(!g->lblThinking->text().startsWith(QLatin1String("Hint")));
    }
};

QTEST_MAIN(tst_hint)
#include "tst_hint.moc"
