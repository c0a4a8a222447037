// Settings, board geometry and the computer's turn, driven through the window.
#include "gamedriver.h"

#include "computerplayer.h"
#include "levels.h"
#include "thinkstatistic.h"

#include "fabout.h"

#include <QCheckBox>
#include <QResizeEvent>

#include <cstring>

using namespace driver;

namespace {
// Event rounds after which a test that waits for BREAK or a close to stop the
// "infinite" search stops it itself, and fails.
constexpr int GiveUp = 200;
} // namespace

class tst_settings : public GameTest {
    Q_OBJECT

private slots:
    void level_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("randRange");
        QTest::addColumn<bool>("master");
        QTest::newRow("Easy 1") << 0 << 1 << -1 << 1000 << false;
        QTest::newRow("Easy 2") << 1 << 2 << -1 << 400 << false;
        QTest::newRow("2 sec") << 2 << -1 << 2 << 5 << false;
        QTest::newRow("1 min") << 6 << -1 << 60 << 5 << false;
        QTest::newRow("infinite") << 7 << -1 << 99999999 << 5 << false;
        QTest::newRow("master") << 8 << -1 << 5 << 1 << true;
    }
    void level()
    {
        QFETCH(int, index);
        QFETCH(int, depth);
        QFETCH(int, seconds);
        QFETCH(int, randRange);
        QFETCH(bool, master);
        // From the other engine, so the level has to set it.
        g->setLevel(master ? 0 : levels::Master);
        g->setLevel(index);
        QCOMPARE(control(g)->computer().engine().engine(), master ? ComputerPlayer::Engine::Master : ComputerPlayer::Engine::Classic);
        QCOMPARE(control(g)->computer().engine().statistic().randRange, randRange);
        if (depth > 0)
            QCOMPARE(control(g)->computer().engine().statistic().getReqDepth(), depth);
        else
            QCOMPARE(control(g)->computer().engine().statistic().getReqTime(), seconds);
        QVERIFY(seam->messages.isEmpty());
    }

    // The master level comes last, so every earlier index keeps its level; the
    // box shows the table the tools read.
    void levelList()
    {
        const QStringList expected{"Easy 1", "Easy 2", "2 sec/move", "5 sec/move", "10 sec/move",
                                   "20 sec/move", "1 min/move", "infinite (until break)", "Master (5 sec/move)"};
        QComboBox* box = g->settingsDialog->cmbLevel;
        QStringList shown;
        for (int i = 0; i < box->count(); ++i) {
            shown << box->itemText(i);
            QCOMPARE(QString::fromLatin1(levels::at(i)->name), box->itemText(i));
        }
        QCOMPARE(shown, expected);
        QCOMPARE(levels::Count, int(expected.size()));
        QCOMPARE(control(g)->computer().engine().threads(), std::min(QThread::idealThreadCount(), ComputerPlayer::MaxThreads));
    }

    void outOfRangeIndices()
    {
        g->settingsDialog->cmbLevel->setCurrentIndex(0);
        g->setLevel(levels::Master);
        g->setLevel(levels::Count);
        QVERIFY(seam->shown("Draughts::setLevel", "unknown value, using default"));
        QCOMPARE(seam->messages.last().kind, UiSeam::Critical);
        QCOMPARE(control(g)->computer().engine().statistic().getReqTime(), 5);
        QCOMPARE(control(g)->computer().engine().statistic().randRange, 1);
        QCOMPARE(control(g)->computer().engine().engine(), ComputerPlayer::Engine::Classic);
        QCOMPARE(g->settingsDialog->cmbLevel->currentIndex(), 3);

        g->setRules(-1);
        QVERIFY(seam->shown("Draughts::setRules", "unknown rules, using international"));
        QCOMPARE(game(g).rules(), Rules::International);
        QCOMPARE(control(g)->computer().engine().rules(), Rules::International);

        g->setBSize(4);
        QVERIFY(seam->shown("Draughts::setBSize", "unknown size, using international"));
        QCOMPARE(g->metrics->bsize, 10);
        QCOMPARE(g->labelScore->text(), QStringLiteral("20/20"));
    }

    void rulesMidGameKeepThePosition_data()
    {
        QTest::addColumn<int>("rules");
        QTest::newRow("American") << 1;
        QTest::newRow("Polish") << 2;
        QTest::newRow("International") << 0;
    }
    void rulesMidGameKeepThePosition()
    {
        QFETCH(int, rules);
        humanHuman(g);
        QVERIFY(playPath(g, {XY(1, 3), XY(2, 4)}));
        const Position before = shown(g);
        runSettings(g, rules == 0 ? 1 : rules, -1, -1, -1);
        if (rules == 0)
            runSettings(g, 0, -1, -1, -1);
        QCOMPARE(int(game(g).rules()), rules);
        QCOMPARE(int(control(g)->computer().engine().rules()), rules);
        QVERIFY(shown(g).samePosition(before));
        QCOMPARE(positions(g), 2);
        QVERIFY(!shown(g).whiteToMove);
        QVERIFY(seam->messages.isEmpty());
        QCOMPARE(g->lblThinking->text(), QStringLiteral("Your Move"));
        // The next move is listed by the new rules: a man moves one step forward either way.
        QVERIFY(playPath(g, {XY(0, 6), XY(1, 5)}));
        QCOMPARE(positions(g), 3);
    }

    void boardSize_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("squares");
        QTest::addColumn<QString>("score");
        QTest::newRow("6") << 0 << 6 << "6/6";
        QTest::newRow("8") << 1 << 8 << "12/12";
        QTest::newRow("12") << 3 << 12 << "30/30";
    }
    // A new size starts a new game without asking, even after moves.
    void boardSize()
    {
        QFETCH(int, index);
        QFETCH(int, squares);
        QFETCH(QString, score);
        g->setLevel(0);
        QVERIFY(playPath(g, {XY(1, 3), XY(2, 4)}));
        QCOMPARE(positions(g), 3);
        runSettings(g, 2, index, -1, -1);
        QVERIFY(!seam->shown("confirm", "confirm NewGame"));
        QCOMPARE(g->metrics->bsize, squares);
        QCOMPARE(control(g)->computer().engine().rules(), Rules::Polish);
        QCOMPARE(g->labelScore->text(), score);
        QCOMPARE(positions(g), 1);
        QVERIFY(shown(g).whiteToMove);
        QCOMPARE(canvas(g)->metrics, g->metrics);
        QCOMPARE(g->view->scene(), canvas(g));
        QCOMPARE(g->view->pos().y(), 0);
        QCOMPARE(g->view->pos().x(), (g->width() - g->view->width()) / 2);
        QVERIFY(g->view->isVisible());
        QCOMPARE(piecesDisagree(g), QString());
        // The new board plays: White's first man of the front row steps forward.
        QVERIFY(!game(g).legalMoves().isEmpty());
        const LegalMove m = game(g).legalMoves().first();
        QVERIFY(playPath(g, QList<XY>(m.path.begin(), m.path.end())));
        QVERIFY(shown(g).whiteToMove); // the computer answered
        QCOMPARE(piecesDisagree(g), QString());
    }

    void rejectedDialogRestoresEverything()
    {
        formsettings* d = g->settingsDialog;
        g->dialogRunner = [&](QDialog*) {
            pick(d->cmbRules, 1);
            pick(d->cmbSize, 0);
            pick(d->cmbLevel, 7);
            d->cmbPlayers->setCurrentIndex(2);
            d->chGiveAway->setChecked(true);
            return int(QDialog::Rejected);
        };
        click(g->btnSettings);
        g->dialogRunner = nullptr;
        QCOMPARE(d->rulesIdx, 0);
        QCOMPARE(d->sizeIdx, 2);
        QCOMPARE(d->levelIdx, 3);
        QCOMPARE(d->giveAway, false);
        QCOMPARE(d->cmbRules->currentIndex(), 0);
        QCOMPARE(d->cmbSize->currentIndex(), 2);
        QCOMPARE(d->cmbLevel->currentIndex(), 3);
        QCOMPARE(d->cmbPlayers->currentIndex(), 0);
        QVERIFY(!d->chGiveAway->isChecked());
        QCOMPARE(control(g)->computer().engine().rules(), Rules::International);
        QCOMPARE(g->metrics->bsize, 10);
        QCOMPARE(control(g)->computer().engine().statistic().getReqTime(), 5);
        QVERIFY(!game(g).giveAway());
        QCOMPARE(g->lblThinking->text(), QStringLiteral("Your Move"));
        QVERIFY(!inFlight(g));
    }

    void acceptedGiveAwayAndDialogStateOnOpening()
    {
        formsettings* d = g->settingsDialog;
        d->cmbRules->setCurrentIndex(2); // stray widget state: the stored values win
        int rulesOnOpening = -1;
        g->dialogRunner = [&](QDialog*) {
            rulesOnOpening = d->cmbRules->currentIndex();
            d->chGiveAway->setChecked(true);
            return int(QDialog::Accepted);
        };
        click(g->btnSettings);
        g->dialogRunner = nullptr;
        QCOMPARE(rulesOnOpening, 0);
        QVERIFY(game(g).giveAway());
        QVERIFY(control(g)->settings().giveAway);
    }

    // Accepting "Computer-Computer" while a human is to move: the computer moves at once.
    void computerComputerOnSixSquares()
    {
        runSettings(g, -1, 0, 0, Settings::ComputerComputer);
        QCOMPARE(int(control(g)->isComputer(true)), 1);
        QCOMPARE(int(control(g)->isComputer(false)), 1);
        QVERIFY(inFlight(g));
        const auto over = [&] {
            for (const RecordingSeam::Message& m : seam->messages)
                if (m.caption == QLatin1String("Game Over"))
                    return true;
            return false;
        };
        int steps = 0;
        while (!over() && shown(g).plyCount < 300 && steps < 200000) {
            const bool wasFlying = inFlight(g);
            canvas(g)->advance();
            ++steps;
            if (wasFlying && !inFlight(g) && !over())
                QFAIL("a computer move stopped without a next turn");
            const XY from = g->scene()->animatedMove().path.first();
            if (inFlight(g) && g->scene()->pieces[from.x][from.y] == nullptr)
                QFAIL("the moving piece has no item");
        }
        QVERIFY(over() || shown(g).plyCount >= 300);
        if (!inFlight(g))
            QCOMPARE(piecesDisagree(g), QString());
        QVERIFY(seam->beeps > 0);
    }

    // Force Move in Human-Human: the players box changes to Human-Computer, the
    // computer plays the side to move at once and the human then the other side.
    void forceMoveInHumanHuman()
    {
        runSettings(g, -1, -1, 0, Settings::HumanHuman);
        click(g->btnForce);
        QCOMPARE(int(control(g)->settings().players), int(Settings::HumanComputer));
        QCOMPARE(int(control(g)->isComputer(true)), 1);
        QCOMPARE(int(control(g)->isComputer(false)), 0);
        QVERIFY(inFlight(g));
        QVERIFY(finishMove(g));
        QVERIFY(!shown(g).whiteToMove);
        QCOMPARE(positions(g), 2);
        QCOMPARE(g->lblThinking->text(), QStringLiteral("Your Move"));
        // Black's move is the human's; White's reply the computer's again.
        QVERIFY(playPath(g, {XY(0, 6), XY(1, 5)}));
        QVERIFY(!shown(g).whiteToMove);
        QCOMPARE(positions(g), 4);
        QCOMPARE(piecesDisagree(g), QString());
    }

    // Force Move in Human-Human, the search broken off by BREAK from its own event processing.
    void forceMoveThenBreak()
    {
        runSettings(g, -1, -1, 7, Settings::HumanHuman);
        QCOMPARE(int(control(g)->isComputer(true)), 0);
        QCOMPARE(int(control(g)->isComputer(false)), 0);
        int rounds = 0;
        bool checked = false;
        seam->onEvents = [&] {
            if (++rounds == GiveUp)
                control(g)->computer().engine().breakThinking(); // the test fails, but does not hang
            if (rounds != 3)
                return;
            checked = g->lblThinking->text() == QStringLiteral("*** THINKING ***") && g->lblThinking->isVisible()
                && g->btnBreak->isVisible() && !g->btnAbout->isVisible() && !g->btnForce->isEnabled()
                && !g->btnSettings->isEnabled() && !g->btnNewGame->isEnabled() && !g->btnPrev->isEnabled()
                && !g->btnFwd->isEnabled() && g->view->cursor().shape() == Qt::ForbiddenCursor;
            // Presses on the board do not reach the controller now.
            press(g, 1, 3);
            click(g->btnBreak);
        };
        click(g->btnForce);
        seam->onEvents = nullptr;
        QVERIFY(rounds >= 3);
        QVERIFY2(rounds < GiveUp, "BREAK did not stop the search");
        QVERIFY(checked);
        QVERIFY(control(g)->human().enteredSquares().isEmpty());
        QCOMPARE(int(control(g)->settings().players), int(Settings::HumanComputer));
        // The computer keeps White, the side it was thinking for.
        QCOMPARE(int(control(g)->isComputer(true)), 1);
        QCOMPARE(int(control(g)->isComputer(false)), 0);
        QVERIFY(inFlight(g));
        QVERIFY(!g->lblThinking->isVisible());
        QCOMPARE(g->view->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(finishMove(g));
        QVERIFY(!shown(g).whiteToMove);
        QCOMPARE(g->lblThinking->text(), QStringLiteral("Your Move"));
        QVERIFY(!g->btnBreak->isVisible());
        QVERIFY(g->btnAbout->isVisible());
        QCOMPARE(positions(g), 2);
        QCOMPARE(piecesDisagree(g), QString());
    }

    // Closing the window ends the program: a search that waits for BREAK must not outlive it.
    void closingTheWindowStopsTheSearch()
    {
        runSettings(g, -1, -1, 7, Settings::HumanHuman);
        int rounds = 0;
        seam->onEvents = [&] {
            ++rounds;
            if (rounds == 2)
                g->close();
            else if (rounds == GiveUp)
                g->breakThinking(); // the test fails, but does not hang
        };
        click(g->btnForce);
        seam->onEvents = nullptr;
        QVERIFY2(rounds < GiveUp, "the search ran on after the window had closed");
        QVERIFY(inFlight(g));
    }

    // Human-Computer: the reply is searched inside the animation step that ended the human's move.
    void computerRepliesAfterTheHumansMove()
    {
        runSettings(g, -1, -1, 7, -1);
        bool thinking = false;
        int rounds = 0;
        seam->onEvents = [&] {
            if (++rounds == GiveUp)
                control(g)->computer().engine().breakThinking(); // the test fails, but does not hang
            if (rounds != 2)
                return;
            thinking = g->lblThinking->text() == QStringLiteral("*** THINKING ***") && !g->btnPrev->isEnabled()
                && !g->btnNewGame->isEnabled() && g->btnBreak->isVisible();
            press(g, 3, 3);
            click(g->btnBreak);
        };
        QVERIFY(playPath(g, {XY(1, 3), XY(2, 4)}));
        seam->onEvents = nullptr;
        QVERIFY2(rounds < GiveUp, "BREAK did not stop the search");
        QVERIFY(thinking);
        QVERIFY(shown(g).whiteToMove);
        QCOMPARE(positions(g), 3);
        QCOMPARE(int(control(g)->isComputer(true)), 0);
        QCOMPARE(int(control(g)->isComputer(false)), 1);
        QVERIFY(control(g)->human().enteredSquares().isEmpty());
        QVERIFY(g->btnPrev->isEnabled());
        QVERIFY(g->btnSettings->isEnabled());
        QCOMPARE(piecesDisagree(g), QString());
    }

    // BREAK while the computer's move flies: the computer takes the next side too.
    void breakDuringTheComputersAnimation()
    {
        runSettings(g, -1, 0, 0, Settings::ComputerComputer);
        QVERIFY(inFlight(g));
        QVERIFY(g->btnBreak->isVisible());
        click(g->btnBreak);
        QCOMPARE(int(control(g)->settings().players), int(Settings::HumanComputer));
        // Black is to move next and goes to the computer; the human takes White.
        QCOMPARE(int(control(g)->isComputer(true)), 0);
        QCOMPARE(int(control(g)->isComputer(false)), 1);
        QVERIFY(finishMove(g));
        QVERIFY(shown(g).whiteToMove);
        QCOMPARE(positions(g), 3);
        const QString prompt = g->lblThinking->text();
        QVERIFY2(prompt == QStringLiteral("Your Move") || prompt == QStringLiteral("You Must Capture"),
                 qPrintable(prompt));
    }

    void computerWithoutMoveEndsAtOnce()
    {
        g->setLevel(0);
        // Black's only man is walled in once White has moved elsewhere.
        setPosition(g, {{1, 1, WhiteMan}, {2, 0, WhiteMan}, {5, 5, WhiteMan}, {0, 2, BlackMan}}, true);
        press(g, 5, 5);
        press(g, 6, 6);
        bool thought = false;
        seam->onEvents = [&] { thought = true; };
        QVERIFY(finishMove(g));
        seam->onEvents = nullptr;
        QVERIFY(seam->shown("Game Over", "Game Over\nWhite wins"));
        QVERIFY(!thought);
        QCOMPARE(g->lblThinking->text(), QStringLiteral("Game Over"));
        QVERIFY(!g->btnBreak->isVisible());
        // Settings closed without a size change dispatch the turn again: Game Over once more.
        seam->reset();
        runSettings(g, -1, -1, -1, -1);
        QVERIFY(seam->shown("Game Over", "Game Over\nWhite wins"));
    }

    void resize()
    {
        g->resize(240, 310);
        QCOMPARE(g->metrics->getW(), 230);
        QCOMPARE(g->view->pos(), QPoint((240 - g->view->width()) / 2, 0));
        runSettings(g, -1, 1, -1, -1);
        // The pixel size waits for the next resize: 8 squares of 28 pixels on 230.
        QCOMPARE(g->metrics->SquareWidthB(), 28);
        QCOMPARE(g->metrics->getW(), 230);
        g->resize(240, 320);
        QCOMPARE(g->metrics->getW(), 224);
        QCOMPARE(canvas(g)->sceneRect(), QRectF(0, 0, 224, 224));
        QCOMPARE(g->view->size(), g->view->sizeHint());
        QCOMPARE(g->view->pos(), QPoint((240 - g->view->width()) / 2, 0));
        QCOMPARE(piecesDisagree(g), QString());
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 8; ++r)
                if (DrCanvasPiece* p = g->scene()->pieces[c][r]) {
                    QCOMPARE(p->w, 28);
                    QCOMPARE(p->pos(), QPointF(c * 28, (7 - r) * 28));
                }
        // A resize event below 300 pixels is raised to 300 (the form's own minimum is higher).
        g->setMinimumHeight(0);
        g->resize(240, 250);
        QCOMPARE(g->height(), 300);
    }

    void aboutRunsTheDialog()
    {
        QDialog* shown = nullptr;
        g->dialogRunner = [&](QDialog* d) {
            shown = d;
            return int(QDialog::Rejected);
        };
        click(g->btnAbout);
        g->dialogRunner = nullptr;
        QCOMPARE(shown, static_cast<QDialog*>(g->aboutDialog));
        QCOMPARE(g->lblThinking->text(), QStringLiteral("Your Move"));
    }
};

QTEST_MAIN(tst_settings)
#include "tst_settings.moc"
