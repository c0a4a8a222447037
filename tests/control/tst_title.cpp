// The window's title says the game's name, who plays what, the side to move
// and the move number, and follows every command that changes one of them.
#include "gamedriver.h"

#include <QTemporaryDir>

using namespace driver;

namespace {
QString title(const QString& name, const QString& players, const QString& side, int number)
{
    return QStringLiteral("%1: %2, %3, move %4 - Tavelo v1.0.3").arg(name, players, side).arg(number);
}
} // namespace

class tst_title : public GameTest {
    Q_OBJECT

    QTemporaryDir dir;

    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(g, Qt::Key(k), mods); }

protected:
    void prepareGame() override
    {
        g->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(g));
        g->setLevel(0);
    }

private slots:
    void followsTheGame()
    {
        const QString newGame = QStringLiteral("New game");
        QCOMPARE(g->windowTitle(), title(newGame, "you play White", "White to move", 1));
        humanHuman(g);
        QVERIFY(playPath(g, {XY(1, 3), XY(2, 4)}));
        QCOMPARE(g->windowTitle(), title(newGame, "two players", "Black to move", 1));

        // Force Move: the computer takes Black and plays; while its move is
        // shown White is to move, and the human is White.
        QString whileThinking;
        seam->onEvents = [&] { whileThinking = g->windowTitle(); };
        key(Qt::Key_F);
        seam->onEvents = nullptr;
        QCOMPARE(whileThinking, title(newGame, "you play White", "Black to move", 1));
        QVERIFY(inFlight(g));
        QCOMPARE(g->windowTitle(), title(newGame, "you play White", "White to move", 2));
        QVERIFY(finishMove(g));

        // << in Human-Computer: the human takes the side to move of the position shown.
        click(g->btnPrev);
        QCOMPARE(g->windowTitle(), title(newGame, "you play Black", "Black to move", 1));
        click(g->btnPrev);
        QCOMPARE(g->windowTitle(), title(newGame, "you play White", "White to move", 1));
        click(g->btnFwd);
        runSettings(g, -1, -1, -1, Settings::HumanHuman);
        QCOMPARE(g->windowTitle(), title(newGame, "two players", "Black to move", 1));

        // Saved and opened: the file's name; both sides then played by people.
        g->fileDialogRunner = [this](bool) { return dir.filePath(QStringLiteral("first.pdn")); };
        key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(g->windowTitle(), title("first.pdn", "two players", "Black to move", 1));
        runSettings(g, -1, -1, -1, Settings::ComputerComputer);
        QVERIFY(inFlight(g));
        QCOMPARE(g->windowTitle(), title("first.pdn", "computer against computer", "White to move", 2));
        humanHuman(g);
        QVERIFY(finishMove(g));
        QVERIFY(g->openGameFile(dir.filePath(QStringLiteral("first.pdn"))));
        QCOMPARE(g->windowTitle(), title("first.pdn", "two players", "White to move", 1));
        QVERIFY(playPath(g, {XY(1, 3), XY(2, 4)}));
        key(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(g->windowTitle(), title(newGame, "two players", "White to move", 1));
    }

    // A game set up with Black to move counts Black's first move as move 1.
    void blackBegins()
    {
        humanHuman(g);
        setPosition(g, {{1, 1, WhiteMan}, {4, 6, BlackMan}}, false);
        QCOMPARE(g->windowTitle(), title("New game", "two players", "Black to move", 1));
        QVERIFY(playPath(g, {XY(4, 6), XY(3, 5)}));
        QCOMPARE(g->windowTitle(), title("New game", "two players", "White to move", 2));
    }
};

QTEST_MAIN(tst_title)
#include "tst_title.moc"
