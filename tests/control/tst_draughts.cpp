// The turn cycle driven through the real widgets: presses on the board,
// clicks on the buttons, animation stepped by hand.
#include "gamedriver.h"

using namespace driver;

namespace {

QList<XY> entered(Draughts* g)
{
    return QList<XY>(control(g)->human().enteredSquares().begin(), control(g)->human().enteredSquares().end());
}

} // namespace

class tst_draughts : public GameTest {
    Q_OBJECT

private slots:
    void start()
    {
        QCOMPARE(g->size(), QSize(240, 320));
        QCOMPARE(g->labelScore->text(), QStringLiteral("20/20"));
        QCOMPARE(g->lblThinking->text(), QStringLiteral("Your Move"));
        QVERIFY(g->lblThinking->isVisible());
        QVERIFY(shown(g).whiteToMove);
        QCOMPARE(int(control(g)->isComputer(true)), 0);
        QCOMPARE(int(control(g)->isComputer(false)), 1);
        QCOMPARE(g->metrics->getW(), 230);
        QCOMPARE(g->view->pos(), QPoint((240 - g->view->width()) / 2, 0));
        QVERIFY(!g->btnPrev->isEnabled());
        QVERIFY(!g->btnFwd->isEnabled());
        QVERIFY(!g->btnBreak->isVisible());
        QVERIFY(g->btnAbout->isVisible());
        QCOMPARE(positions(g), 1);
        QCOMPARE(piecesDisagree(g), QString());
        QVERIFY(g->scene()->trash.isEmpty());
        QVERIFY(seam->messages.isEmpty());
    }

    void quietMoveInTwoPresses()
    {
        humanHuman(g);
        press(g, 1, 3);
        QCOMPARE(entered(g), (QList<XY>{XY(1, 3)}));
        QCOMPARE(marked(g, MarkChoice), (QList<XY>{XY(0, 4), XY(2, 4)}));
        press(g, 2, 4);
        QVERIFY(inFlight(g));
        QVERIFY(finishMove(g));
        QCOMPARE(cell(g, 2, 4), int(WhiteMan));
        QCOMPARE(cell(g, 1, 3), 0);
        QVERIFY(!shown(g).whiteToMove);
        QCOMPARE(shown(g).plyCount, 1);
        QCOMPARE(positions(g), 2);
        QVERIFY(g->btnPrev->isEnabled());
        QVERIFY(!g->btnFwd->isEnabled());
        QVERIFY(marked(g, MarkChoice).isEmpty());
        QCOMPARE(marked(g, MarkPath), (QList<XY>{XY(1, 3), XY(2, 4)}));
        QCOMPARE(piecesDisagree(g), QString());
        QCOMPARE(g->lblThinking->text(), QStringLiteral("Your Move"));
    }

    // What a press does to an entry that is not a move yet.
    void entryPresses_data()
    {
        QTest::addColumn<QList<XY>>("presses");
        QTest::addColumn<QList<XY>>("entry");
        QTest::addColumn<QList<XY>>("offered");
        QTest::newRow("piece of the side not to move") << QList<XY>{XY(0, 6)} << QList<XY>{} << QList<XY>{};
        QTest::newRow("another piece restarts the entry")
            << QList<XY>{XY(1, 3), XY(3, 3)} << QList<XY>{XY(3, 3)} << QList<XY>{XY(2, 4), XY(4, 4)};
        QTest::newRow("empty square not offered drops it")
            << QList<XY>{XY(1, 3), XY(5, 5)} << QList<XY>{} << QList<XY>{};
        QTest::newRow("blocked man offers nothing") << QList<XY>{XY(0, 0)} << QList<XY>{} << QList<XY>{};
        QTest::newRow("empty square alone") << QList<XY>{XY(4, 4)} << QList<XY>{} << QList<XY>{};
    }
    void entryPresses()
    {
        QFETCH(QList<XY>, presses);
        QFETCH(QList<XY>, entry);
        QFETCH(QList<XY>, offered);
        humanHuman(g);
        for (const XY& p : presses)
            press(g, p.x, p.y);
        QVERIFY(!inFlight(g));
        QCOMPARE(entered(g), entry);
        QCOMPARE(marked(g, MarkChoice), offered);
        QVERIFY(shown(g).whiteToMove);
        QCOMPARE(positions(g), 1);
    }

    void captureOnePressPerSquare()
    {
        humanHuman(g);
        setPosition(g, {{2, 2, WhiteMan}, {3, 3, BlackMan}, {5, 5, BlackMan}, {9, 9, BlackMan}}, true);
        QCOMPARE(g->lblThinking->text(), QStringLiteral("You Must Capture"));
        const int kept = int(g->scene()->trash.size());
        press(g, 2, 2);
        QCOMPARE(marked(g, MarkChoice), QList<XY>{XY(4, 4)});
        press(g, 4, 4);
        QCOMPARE(marked(g, MarkChoice), QList<XY>{XY(6, 6)});
        QCOMPARE(cell(g, 2, 2), int(WhiteMan)); // nothing moves before the whole path
        press(g, 6, 6);
        QVERIFY(inFlight(g));
        // While it flies, the taken pieces carry the taken mark.
        QCOMPARE(cell(g, 3, 3), BlackMan | CellTaken);
        QCOMPARE(g->scene()->pieces[5][5]->getType(), BlackMan | CellTaken);
        QVERIFY(finishMove(g));
        QCOMPARE(cell(g, 6, 6), int(WhiteMan));
        QCOMPARE(cell(g, 3, 3), 0);
        QCOMPARE(cell(g, 5, 5), 0);
        QCOMPARE(int(g->scene()->trash.size()), kept + 2);
        QCOMPARE(g->labelScore->text(), QStringLiteral("1/1"));
        QCOMPARE(piecesDisagree(g), QString());
    }

    // A resize while a capture flies leaves the flight on its course: every square is reached.
    void resizeDuringAFlight()
    {
        humanHuman(g);
        setPosition(g, {{2, 2, WhiteMan}, {3, 3, BlackMan}, {5, 5, BlackMan}, {9, 9, BlackMan}}, true);
        press(g, 2, 2);
        press(g, 4, 4);
        press(g, 6, 6);
        QVERIFY(inFlight(g));
        for (int i = 0; i < 3; ++i)
            canvas(g)->advance();
        g->resize(240, 310);
        g->resize(240, 320);
        QVERIFY(finishMove(g));
        QCOMPARE(marked(g, MarkPath), (QList<XY>{XY(2, 2), XY(4, 4), XY(6, 6)}));
        QCOMPARE(cell(g, 6, 6), int(WhiteMan));
        QCOMPARE(piecesDisagree(g), QString());
    }

    void sharedFirstSquaresOfferBoth()
    {
        humanHuman(g);
        setPosition(g, {{2, 2, WhiteMan}, {3, 3, BlackMan}, {5, 5, BlackMan}, {3, 5, BlackMan},
                        {9, 9, BlackMan}},
                    true);
        press(g, 2, 2);
        press(g, 4, 4);
        QList<XY> offered = marked(g, MarkChoice);
        QCOMPARE(offered, (QList<XY>{XY(2, 6), XY(6, 6)}));
        press(g, 2, 6);
        QVERIFY(finishMove(g));
        QCOMPARE(cell(g, 2, 6), int(WhiteMan));
        QCOMPARE(cell(g, 5, 5), int(BlackMan));
        QCOMPARE(cell(g, 3, 5), 0);
        QCOMPARE(piecesDisagree(g), QString());
    }

    // Four jumps round a diamond bring the man back to where it started.
    void captureEndingOnItsOwnFirstSquare()
    {
        humanHuman(g);
        setPosition(g, {{2, 2, WhiteMan}, {3, 3, BlackMan}, {5, 3, BlackMan}, {5, 1, BlackMan},
                        {3, 1, BlackMan}, {9, 9, BlackMan}},
                    true);
        press(g, 2, 2);
        press(g, 4, 4);
        press(g, 6, 2);
        press(g, 4, 0);
        QCOMPARE(marked(g, MarkChoice), QList<XY>{XY(2, 2)});
        QVERIFY(!inFlight(g));
        press(g, 2, 2); // offered although the moving man stands there
        QVERIFY(inFlight(g));
        QVERIFY(finishMove(g));
        QCOMPARE(cell(g, 2, 2), int(WhiteMan));
        QCOMPARE(g->labelScore->text(), QStringLiteral("1/1"));
        QCOMPARE(piecesDisagree(g), QString());
    }

    void crowning_data()
    {
        QTest::addColumn<QList<Piece>>("position");
        QTest::addColumn<bool>("white");
        QTest::addColumn<QList<XY>>("path");
        QTest::addColumn<int>("code");
        QTest::newRow("white man on the last row")
            << QList<Piece>{{2, 8, WhiteMan}, {9, 9, BlackMan}} << true << QList<XY>{XY(2, 8), XY(3, 9)}
            << int(WhiteKing);
        QTest::newRow("white man crossing the last row stays a man")
            << QList<Piece>{{1, 7, WhiteMan}, {2, 8, BlackMan}, {4, 8, BlackMan}, {9, 1, BlackMan}} << true
            << QList<XY>{XY(1, 7), XY(3, 9), XY(5, 7)} << int(WhiteMan);
        QTest::newRow("black man on row 0")
            << QList<Piece>{{3, 1, BlackMan}, {0, 2, WhiteMan}} << false << QList<XY>{XY(3, 1), XY(2, 0)}
            << int(BlackKing);
        QTest::newRow("king stays a king")
            << QList<Piece>{{0, 0, WhiteKing}, {9, 9, BlackMan}} << true << QList<XY>{XY(0, 0), XY(5, 5)}
            << int(WhiteKing);
        QTest::newRow("capture ending on the last row")
            << QList<Piece>{{1, 7, WhiteMan}, {2, 8, BlackMan}, {9, 1, BlackMan}} << true
            << QList<XY>{XY(1, 7), XY(3, 9)} << int(WhiteKing);
        QTest::newRow("black man's capture ending on row 0")
            << QList<Piece>{{4, 2, BlackMan}, {3, 1, WhiteMan}, {0, 8, WhiteMan}} << false
            << QList<XY>{XY(4, 2), XY(2, 0)} << int(BlackKing);
        // The piece lands on the square it left, the four it took gone.
        QTest::newRow("king's capture ending where it started")
            << QList<Piece>{{2, 2, WhiteKing}, {3, 3, BlackMan}, {5, 3, BlackMan}, {5, 1, BlackMan}, {3, 1, BlackMan}}
            << true << QList<XY>{XY(2, 2), XY(4, 4), XY(6, 2), XY(4, 0), XY(2, 2)} << int(WhiteKing);
    }
    void crowning()
    {
        QFETCH(QList<Piece>, position);
        QFETCH(bool, white);
        QFETCH(QList<XY>, path);
        QFETCH(int, code);
        humanHuman(g);
        setPosition(g, position, white);
        for (const XY& sq : path)
            press(g, sq.x, sq.y);
        QVERIFY(inFlight(g));
        const XY to = path.last();
        // Crowned only once the animation is over.
        const int during = g->scene()->pieces[path.first().x][path.first().y]->getType();
        QCOMPARE(during, position.first().code);
        QVERIFY(finishMove(g));
        QCOMPARE(cell(g, to.x, to.y), code);
        QCOMPARE(g->scene()->pieces[to.x][to.y]->getType() & CellPieceBits, code);
        QCOMPARE(piecesDisagree(g), QString());
        // The history keeps the position the rules made of the move.
        g->histPrev();
        g->histFwd();
        QCOMPARE(cell(g, to.x, to.y), code);
        QCOMPARE(g->scene()->pieces[to.x][to.y]->getType() & CellPieceBits, code);
        QCOMPARE(piecesDisagree(g), QString());
    }

    void newGameConfirmation()
    {
        humanHuman(g);
        click(g->btnNewGame); // nothing played yet: no question
        QVERIFY(seam->messages.isEmpty());
        QCOMPARE(positions(g), 1);

        QVERIFY(playPath(g, {XY(1, 3), XY(2, 4)}));
        seam->answer = UiSeam::Cancel;
        click(g->btnNewGame);
        QVERIFY(seam->shown("confirm", "confirm NewGame"));
        QCOMPARE(positions(g), 2);
        QCOMPARE(cell(g, 2, 4), int(WhiteMan));
        QVERIFY(!shown(g).whiteToMove);
        QVERIFY(g->btnPrev->isEnabled());

        seam->reset();
        seam->answer = UiSeam::Ok;
        click(g->btnNewGame);
        QVERIFY(seam->shown("confirm", "confirm NewGame"));
        QCOMPARE(positions(g), 1);
        QCOMPARE(cell(g, 1, 3), int(WhiteMan));
        QVERIFY(shown(g).whiteToMove);
        QVERIFY(!g->btnPrev->isEnabled());
        QCOMPARE(piecesDisagree(g), QString());
        // Human-Human survives a new game: it is the settings' players mode.
        QCOMPARE(int(control(g)->isComputer(false)), 0);
    }

    void historyBackForthAndBranch()
    {
        humanHuman(g);
        QVERIFY(playPath(g, {XY(1, 3), XY(2, 4)}));
        QVERIFY(playPath(g, {XY(6, 6), XY(7, 5)}));
        QVERIFY(playPath(g, {XY(3, 3), XY(4, 4)}));
        QCOMPARE(positions(g), 4);

        click(g->btnPrev);
        click(g->btnPrev);
        QVERIFY(!shown(g).whiteToMove);
        QCOMPARE(shown(g).plyCount, 1);
        QCOMPARE(cell(g, 6, 6), int(BlackMan));
        QVERIFY(g->btnFwd->isEnabled());
        QVERIFY(g->btnPrev->isEnabled());
        QCOMPARE(piecesDisagree(g), QString());

        click(g->btnFwd);
        QCOMPARE(cell(g, 7, 5), int(BlackMan));
        QVERIFY(shown(g).whiteToMove);
        click(g->btnPrev);

        // A different move from here drops the old continuation.
        QVERIFY(playPath(g, {XY(8, 6), XY(9, 5)}));
        QCOMPARE(positions(g), 3);
        QVERIFY(!g->btnFwd->isEnabled());
        QCOMPARE(cell(g, 6, 6), int(BlackMan));
        QCOMPARE(cell(g, 9, 5), int(BlackMan));

        // To the first position and one press too many.
        click(g->btnPrev);
        click(g->btnPrev);
        QVERIFY(!g->btnPrev->isEnabled());
        g->histPrev();
        QVERIFY(!g->btnPrev->isEnabled());
        QCOMPARE(shown(g).plyCount, 0);
        // Forward at the end clears marks and nothing else.
        click(g->btnFwd);
        click(g->btnFwd);
        const Position before = shown(g);
        press(g, 2, 4);
        QCOMPARE(marked(g, MarkChoice), (QList<XY>{XY(1, 5), XY(3, 5)}));
        g->histFwd();
        QVERIFY(marked(g, MarkChoice).isEmpty());
        QVERIFY(shown(g).samePosition(before));
        QCOMPARE(piecesDisagree(g), QString());
    }

    // << and >> in each players mode, in a game of two moves: from its last
    // position, from its first, and where the cursor cannot move. A piece is
    // pressed first, so there are offers for the step to clear.
    void historyStep_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("from"); // the position stepped from, 0 to 2
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("whiteIsComputer");
        QTest::addColumn<int>("blackIsComputer");
        QTest::addColumn<bool>("computerMoves");
        // The human takes Black, the side to move in position 1.
        const int hc = Settings::HumanComputer;
        QTest::newRow("H-C << from the last") << hc << false << 2 << 1 << 1 << 0 << false;
        QTest::newRow("H-C << on the first") << hc << false << 0 << 0 << 0 << 1 << false;
        QTest::newRow("H-C >> from the first") << hc << true << 0 << 1 << 1 << 0 << false;
        QTest::newRow("H-C >> on the last") << hc << true << 2 << 2 << 0 << 1 << false;
        const int hh = Settings::HumanHuman;
        QTest::newRow("H-H << from the last") << hh << false << 2 << 1 << 0 << 0 << false;
        QTest::newRow("H-H << on the first") << hh << false << 0 << 0 << 0 << 0 << false;
        QTest::newRow("H-H >> from the first") << hh << true << 0 << 1 << 0 << 0 << false;
        QTest::newRow("H-H >> on the last") << hh << true << 2 << 2 << 0 << 0 << false;
        // The computer plays both sides: a restored position is its turn at once.
        const int cc = Settings::ComputerComputer;
        QTest::newRow("C-C << from the last") << cc << false << 2 << 1 << 1 << 1 << true;
        QTest::newRow("C-C << on the first") << cc << false << 0 << 0 << 1 << 1 << false;
        QTest::newRow("C-C >> from the first") << cc << true << 0 << 1 << 1 << 1 << true;
        QTest::newRow("C-C >> on the last") << cc << true << 2 << 2 << 1 << 1 << false;
    }
    void historyStep()
    {
        QFETCH(int, mode);
        QFETCH(bool, forward);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, whiteIsComputer);
        QFETCH(int, blackIsComputer);
        QFETCH(bool, computerMoves);
        g->setLevel(0);
        humanHuman(g);
        QVERIFY(playPath(g, {XY(1, 3), XY(2, 4)}));
        QVERIFY(playPath(g, {XY(6, 6), XY(7, 5)}));
        for (int k = 2; k > from; --k)
            click(g->btnPrev);
        QCOMPARE(shown(g).plyCount, from);
        control(g)->setPlayers(Settings::Players(mode));
        const XY piece = from == 0 ? XY(1, 3) : XY(2, 4);
        press(g, piece.x, piece.y);
        QCOMPARE(marked(g, MarkChoice).size(), 2);

        // The slots, as the buttons are disabled at the ends.
        if (forward)
            g->histFwd();
        else
            g->histPrev();

        QCOMPARE(positions(g), 3);
        QCOMPARE(int(control(g)->isComputer(true)), whiteIsComputer);
        QCOMPARE(int(control(g)->isComputer(false)), blackIsComputer);
        QCOMPARE(inFlight(g), computerMoves);
        if (computerMoves) {
            // Its move from the restored position is played and being shown.
            QCOMPARE(game(g).cursor(), to + 1);
            QCOMPARE(g->lblThinking->text(), QStringLiteral("*** THINKING ***"));
            QVERIFY(!g->btnPrev->isEnabled());
            QVERIFY(!g->btnFwd->isEnabled());
            return;
        }
        QCOMPARE(game(g).cursor(), to);
        QVERIFY(marked(g, MarkChoice).isEmpty());
        QVERIFY(marked(g, MarkPath).isEmpty());
        QCOMPARE(g->lblThinking->text(), QStringLiteral("Your Move"));
        QCOMPARE(g->btnPrev->isEnabled(), to > 0);
        QCOMPARE(g->btnFwd->isEnabled(), to < 2);
        if (to != from) {
            QVERIFY(entered(g).isEmpty());
            QCOMPARE(piecesDisagree(g), QString());
        }
    }

    // The program's own timer animates the moves: a human move and the
    // computer's reply land without the test stepping the canvas.
    void movesLandAtTheRealAnimationPeriod()
    {
        QCOMPARE(fx.finish(), QString());
        fx.start(Draughts::AnimationPeriod);
        g->setLevel(0);
        press(g, 1, 3);
        press(g, 2, 4);
        QVERIFY(inFlight(g));
        QTRY_VERIFY_WITH_TIMEOUT(positions(g) == 3 && !inFlight(g), 20000);
        QVERIFY(shown(g).whiteToMove);
        QCOMPARE(shown(g).plyCount, 2);
        QCOMPARE(cell(g, 2, 4), int(WhiteMan));
        QCOMPARE(g->labelScore->text(), QStringLiteral("20/20"));
        QCOMPARE(piecesDisagree(g), QString());
    }

    // Stepping back from Game Over plays on from the restored position, and
    // Force Move, disabled by the end of the game, is there again.
    void backFromGameOver()
    {
        humanHuman(g);
        setPosition(g, {{2, 2, WhiteMan}, {3, 3, BlackMan}}, true);
        QVERIFY(playPath(g, {XY(2, 2), XY(4, 4)}));
        QVERIFY(seam->shown("Game Over", "Game Over\nWhite wins"));
        QVERIFY(!g->btnForce->isEnabled());
        seam->reset();
        click(g->btnPrev);
        QVERIFY(seam->messages.isEmpty());
        QCOMPARE(cell(g, 2, 2), int(WhiteMan));
        QCOMPARE(cell(g, 3, 3), int(BlackMan));
        QCOMPARE(g->lblThinking->text(), QStringLiteral("You Must Capture"));
        QVERIFY(g->btnForce->isEnabled());
        QVERIFY(g->btnFwd->isEnabled());
        QCOMPARE(piecesDisagree(g), QString());
    }

    // In Human-Computer the human takes the side of the restored position.
    void historyInHumanComputer()
    {
        g->setLevel(0);
        QVERIFY(playPath(g, {XY(1, 3), XY(2, 4)}));
        // The computer's reply was searched and animated inside the same steps.
        QVERIFY(shown(g).whiteToMove);
        QCOMPARE(positions(g), 3);
        QVERIFY(g->lblThinking->text() == QStringLiteral("Your Move")
                || g->lblThinking->text() == QStringLiteral("You Must Capture"));

        click(g->btnPrev);
        QVERIFY(!shown(g).whiteToMove);
        QCOMPARE(int(control(g)->isComputer(true)), 1);
        QCOMPARE(int(control(g)->isComputer(false)), 0);
        QVERIFY(!inFlight(g));
        QCOMPARE(g->lblThinking->text(), QStringLiteral("Your Move"));
        QCOMPARE(piecesDisagree(g), QString());
    }

    // A human move being animated belongs to the position it was chosen in.
    void commandsWaitForTheMoveToLand()
    {
        humanHuman(g);
        QVERIFY(playPath(g, {XY(1, 3), XY(2, 4)}));
        press(g, 0, 6);
        press(g, 1, 5);
        QVERIFY(inFlight(g));
        for (QPushButton* b : {g->btnPrev, g->btnFwd, g->btnForce, g->btnSettings, g->btnNewGame})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        // Called directly all the same: nothing happens.
        bool asked = false;
        g->dialogRunner = [&](QDialog*) {
            asked = true;
            return int(QDialog::Accepted);
        };
        g->histPrev();
        g->histFwd();
        g->forceMove();
        g->showSettings();
        g->newGame();
        g->userInput(3, 3, false);
        QVERIFY(!asked);
        // Played in the position it was chosen in; the board is still showing it.
        QVERIFY(shown(g).whiteToMove);
        QCOMPARE(positions(g), 3);
        QCOMPARE(int(control(g)->isComputer(false)), 0);
        canvas(g)->advance();
        press(g, 3, 3);
        QVERIFY(finishMove(g));
        QCOMPARE(cell(g, 1, 5), int(BlackMan));
        QCOMPARE(cell(g, 0, 6), 0);
        QVERIFY(shown(g).whiteToMove);
        QCOMPARE(positions(g), 3);
        for (QPushButton* b : {g->btnPrev, g->btnForce, g->btnSettings, g->btnNewGame})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(!g->btnFwd->isEnabled());
        QVERIFY(entered(g).isEmpty());
        QCOMPARE(piecesDisagree(g), QString());
        g->dialogRunner = nullptr;
    }

    // Presses chosen to end the game: White gives its men away on a 6-square board.
    void humanHumanToGameOver()
    {
        runSettings(g, -1, 0, -1, Settings::HumanHuman);
        QCOMPARE(g->metrics->bsize, 6);
        QCOMPARE(g->labelScore->text(), QStringLiteral("6/6"));
        int plies = 0;
        while (!seam->shown("Game Over", "Game Over\nBlack wins") && plies < 200) {
            // White plays the last listed move, Black the first: the game runs out quickly.
            QVERIFY(!game(g).legalMoves().isEmpty());
            const LegalMove m = shown(g).whiteToMove ? game(g).legalMoves().last() : game(g).legalMoves().first();
            QVERIFY(playPath(g, QList<XY>(m.path.begin(), m.path.end())));
            QCOMPARE(piecesDisagree(g), QString());
            ++plies;
        }
        QVERIFY2(seam->shown("Game Over", "Game Over\nBlack wins"), "the chosen moves should end the game");
        QCOMPARE(g->lblThinking->text(), QStringLiteral("Game Over"));
        QVERIFY(!g->btnForce->isEnabled());
        // After the end, presses and Force Move do nothing; NewGame asks first.
        const Position before = shown(g);
        for (int c = 0; c < 6; ++c)
            for (int r = 0; r < 6; ++r)
                if ((c + r) % 2 == 0)
                    press(g, c, r);
        g->btnForce->setEnabled(true);
        click(g->btnForce);
        QVERIFY(!inFlight(g));
        QVERIFY(shown(g).samePosition(before));
        QCOMPARE(positions(g), plies + 1);
        seam->reset();
        click(g->btnNewGame);
        QVERIFY(seam->shown("confirm", "confirm NewGame"));
        QCOMPARE(positions(g), 1);
        QCOMPARE(g->labelScore->text(), QStringLiteral("6/6"));
    }
};

QTEST_MAIN(tst_draughts)
#include "tst_draughts.moc"
