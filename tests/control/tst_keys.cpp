// The keys of the command buttons, pressed on the window as a user presses them.
#include "gamedriver.h"

#include "computerplayer.h"

#include <QFile>
#include <QTemporaryDir>

using namespace driver;

namespace {
// Event rounds after which a search that Escape should have stopped is broken off.
constexpr int GiveUp = 200;
} // namespace

class tst_keys : public GameTest {
    Q_OBJECT

    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(g, Qt::Key(k), mods);
    }

    // The file dialogs, answered with fileAnswer and counted.
    int fileDialogs = 0;
    QString fileAnswer;

protected:
    void prepareGame() override
    {
        g->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(g));
        humanHuman(g);
        fileDialogs = 0;
        fileAnswer.clear();
        g->fileDialogRunner = [this](bool) {
            ++fileDialogs;
            return fileAnswer;
        };
    }

private slots:
    void leftAndRightStepThroughTheHistory()
    {
        QVERIFY(playPath(g, {XY(1, 3), XY(2, 4)}));
        QVERIFY(playPath(g, {XY(2, 6), XY(3, 5)}));
        key(Qt::Key_Left);
        QCOMPARE(game(g).cursor(), 1);
        QVERIFY(!shown(g).whiteToMove);
        key(Qt::Key_Left);
        QCOMPARE(game(g).cursor(), 0);
        QVERIFY(!g->btnPrev->isEnabled());
        key(Qt::Key_Left); // the button is disabled on the first position
        QCOMPARE(game(g).cursor(), 0);
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        QCOMPARE(game(g).cursor(), 2);
        QVERIFY(shown(g).whiteToMove);
        QCOMPARE(piecesDisagree(g), QString());
        QCOMPARE(g->lblThinking->text(), QStringLiteral("Your Move"));
    }

    void ctrlNStartsANewGame()
    {
        QVERIFY(playPath(g, {XY(1, 3), XY(2, 4)}));
        key(Qt::Key_N, Qt::ControlModifier);
        QVERIFY(seam->shown("confirm", "confirm NewGame"));
        QCOMPARE(positions(g), 1);
        QVERIFY(shown(g).whiteToMove);
        seam->reset();
        key(Qt::Key_N); // N alone is no command
        QVERIFY(seam->messages.isEmpty());
    }

    // Ctrl+S saves the game in the file chosen, Ctrl+O opens one.
    void ctrlSSavesAndCtrlOOpens()
    {
        QTemporaryDir dir;
        fileAnswer = dir.filePath("keys.pdn");
        QVERIFY(playPath(g, {XY(1, 3), XY(2, 4)}));
        key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(fileDialogs, 1);
        QVERIFY(QFile::exists(fileAnswer));
        QVERIFY(playPath(g, {XY(2, 6), XY(3, 5)}));
        key(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(fileDialogs, 2);
        QCOMPARE(positions(g), 2);
        QCOMPARE(game(g).cursor(), 0);
        // No file chosen: nothing happens.
        fileAnswer.clear();
        seam->reset();
        key(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(positions(g), 2);
        QVERIFY(seam->messages.isEmpty());
    }

    void fForcesAMove()
    {
        g->setLevel(0);
        key(Qt::Key_F);
        QCOMPARE(int(control(g)->settings().players), int(Settings::HumanComputer));
        QCOMPARE(int(control(g)->isComputer(true)), 1);
        QVERIFY(inFlight(g));
        QVERIFY(finishMove(g));
        QVERIFY(!shown(g).whiteToMove);
        QCOMPARE(g->lblThinking->text(), QStringLiteral("Your Move"));
    }

    // Escape is BREAK: it stops the computer's search from within it. The
    // other keys do nothing then, their buttons disabled; Escape does nothing
    // when the computer is not thinking, its button hidden.
    void keysWhileTheComputerThinks()
    {
        QVERIFY(playPath(g, {XY(1, 3), XY(2, 4)}));
        g->setLevel(7); // infinite: only BREAK ends it
        bool pressed = false;
        int after = 0; // event rounds after Escape
        int cursor = -1;
        QString players;
        int messages = -1;
        seam->onEvents = [&] {
            // Escape ends the search within a few rounds; one that runs on,
            // or another that a key started, ends here: the test fails, but
            // does not hang.
            if (pressed) {
                if (++after == GiveUp)
                    control(g)->computer().engine().breakThinking();
                return;
            }
            pressed = true;
            seam->reset();
            key(Qt::Key_Left);
            key(Qt::Key_Right);
            key(Qt::Key_N, Qt::ControlModifier);
            key(Qt::Key_F);
            key(Qt::Key_S, Qt::ControlModifier);
            key(Qt::Key_O, Qt::ControlModifier);
            cursor = game(g).cursor();
            messages = int(seam->messages.size());
            players = QStringLiteral("%1%2").arg(int(control(g)->isComputer(true))).arg(int(control(g)->isComputer(false)));
            key(Qt::Key_Escape);
        };
        click(g->btnForce);
        seam->onEvents = nullptr;
        QVERIFY(pressed);
        QCOMPARE(cursor, 1);
        QCOMPARE(messages, 0);
        QCOMPARE(fileDialogs, 0);
        QCOMPARE(players, QStringLiteral("01"));
        QVERIFY2(after < GiveUp, "Escape did not stop the search");
        QCOMPARE(int(control(g)->settings().players), int(Settings::HumanComputer));
        QVERIFY(finishMove(g));
        QVERIFY(shown(g).whiteToMove);
        QCOMPARE(positions(g), 3);

        // The human's turn: BREAK is hidden.
        key(Qt::Key_Escape);
        QCOMPARE(int(control(g)->isComputer(true)), 0);
        QCOMPARE(int(control(g)->isComputer(false)), 1);
    }

    // While a move flies, each command's button is disabled and its key does nothing.
    void keysDuringAFlight_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Left") << int(Qt::Key_Left) << 0;
        QTest::newRow("Right") << int(Qt::Key_Right) << 0;
        QTest::newRow("Ctrl+N") << int(Qt::Key_N) << int(Qt::ControlModifier);
        QTest::newRow("F") << int(Qt::Key_F) << 0;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0;
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+O") << int(Qt::Key_O) << int(Qt::ControlModifier);
    }
    void keysDuringAFlight()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QVERIFY(playPath(g, {XY(1, 3), XY(2, 4)}));
        press(g, 2, 6);
        press(g, 3, 5);
        QVERIFY(inFlight(g));
        canvas(g)->advance();
        seam->reset();
        this->key(key, Qt::KeyboardModifiers(modifiers));
        QVERIFY(inFlight(g));
        QVERIFY(seam->messages.isEmpty());
        QCOMPARE(fileDialogs, 0);
        QCOMPARE(game(g).cursor(), 2); // the move in flight is played
        QCOMPARE(int(control(g)->settings().players), int(Settings::HumanHuman));
        QVERIFY(finishMove(g));
        QCOMPARE(positions(g), 3);
        QCOMPARE(piecesDisagree(g), QString());
    }

    void ctrlQCloses()
    {
        QVERIFY(g->isVisible());
        key(Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!g->isVisible());
    }
};

QTEST_MAIN(tst_keys)
#include "tst_keys.moc"
