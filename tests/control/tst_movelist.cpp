// The moves in writing: beside the board in a large window, in a small window
// of its own (M) at the form's size; a click on a move goes to its position,
// and the move that led to the position shown is marked on the board.
#include "gamedriver.h"

#include "movelistpanel.h"

#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace driver;

namespace {
const QByteArray ClubGame = "[Event \"Club\"][White \"Ann\"][Black \"Bob\"][Result \"2-0\"]\n"
                            "1. 32-28 17-22 2. 28x17 11x22 3. 34-30 12-17 2-0\n";
} // namespace

class tst_movelist : public GameTest {
    Q_OBJECT

    QTemporaryDir dir;

    MoveListPanel* panel() const { return g->movesPanel; }

    QString cellText(int row, int column) const
    {
        QTableWidgetItem* item = panel()->moves->item(row, column);
        return item ? item->text() : QStringLiteral("(none)");
    }

    // The highlighted move, 0 for none.
    int highlighted() const
    {
        const QList<QTableWidgetItem*> items = panel()->moves->selectedItems();
        if (items.size() != 1)
            return items.isEmpty() ? 0 : -1;
        return panel()->plyAt(items.first()->row(), items.first()->column());
    }

    void clickCell(int row, int column)
    {
        QTableWidget* t = panel()->moves;
        const QRect r = t->visualItemRect(t->item(row, column));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(), r.center());
    }
    void clickPly(int ply)
    {
        const QPoint cell = panel()->cellOf(ply);
        clickCell(cell.y(), cell.x());
    }

    // The window the user works in; the offscreen platform hands the focus
    // back to no window when one is hidden.
    void activate(QWidget* w)
    {
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

    void openClubGame()
    {
        const QString path = dir.filePath(QStringLiteral("club.pdn"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ClubGame);
        f.close();
        QVERIFY2(g->openGameFile(path), seam->messages.isEmpty() ? "" : qPrintable(seam->messages.last().text));
    }

protected:
    void prepareGame() override
    {
        g->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(g));
        humanHuman(g);
    }

private slots:
    // Beside the board: the game's tags, the moves numbered in pairs as PDN
    // writes them, the move shown highlighted; a click goes to its position
    // with its squares marked, as << and >> do.
    void clickGoesToThePosition()
    {
        imposeSize(g, QSize(1000, 700));
        QVERIFY(panel()->isVisible());
        QVERIFY(!panel()->isWindow());
        QVERIFY(!panel()->geometry().intersects(g->view->geometry()));
        openClubGame();
        QCOMPARE(panel()->header->text(), QStringLiteral("Club\nWhite: Ann\nBlack: Bob\nResult: 2-0"));
        QCOMPARE(panel()->moves->rowCount(), 3);
        const QStringList rows[] = {{"1.", "32-28", "17-22"}, {"2.", "28x17", "11x22"}, {"3.", "34-30", "12-17"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                QCOMPARE(cellText(r, c), rows[r][c]);
        QCOMPARE(highlighted(), 0);

        clickPly(3);
        QCOMPARE(game(g).cursor(), 3);
        QCOMPARE(highlighted(), 3);
        QCOMPARE(piecesDisagree(g), QString());
        // 28x17: from 28 (4, 4) over 22 to 17 (6, 6).
        QCOMPARE(marked(g, MarkPath), (QList<XY>{XY(2, 6), XY(4, 4)}));
        QVERIFY(g->windowTitle().startsWith(QLatin1String("club.pdn: two players, Black to move, move 2")));
        QVERIFY(g->btnPrev->isEnabled());
        QVERIFY(g->btnFwd->isEnabled());

        clickPly(6);
        QCOMPARE(game(g).cursor(), 6);
        QCOMPARE(highlighted(), 6);
        click(g->btnPrev);
        QCOMPARE(highlighted(), 5);
        QCOMPARE(marked(g, MarkPath).size(), 2);
        clickPly(1);
        QCOMPARE(game(g).cursor(), 1);
        // A number is not a move: nothing moves, the highlight stays.
        clickCell(2, 0);
        QCOMPARE(game(g).cursor(), 1);
        QCOMPARE(highlighted(), 1);

        // Played on from there: the line branches, the list follows.
        QVERIFY(playPath(g, {XY(6, 6), XY(7, 5)}));
        QCOMPARE(panel()->moves->rowCount(), 1);
        QCOMPARE(cellText(0, 2), QStringLiteral("19-24"));
        QCOMPARE(highlighted(), 2);
        QCOMPARE(panel()->header->text(), QStringLiteral("Club\nWhite: Ann\nBlack: Human\nResult: *"));
    }

    // While the computer thinks, a click reaches nothing.
    void clickWhileThinking()
    {
        imposeSize(g, QSize(1000, 700));
        QVERIFY(playPath(g, {XY(1, 3), XY(2, 4)}));
        QVERIFY(playPath(g, {XY(6, 6), XY(7, 5)}));
        runSettings(g, -1, -1, 7, Settings::HumanHuman);
        int rounds = 0;
        seam->onEvents = [&] {
            if (++rounds == 2) {
                clickPly(1);
                g->breakThinking();
            }
        };
        click(g->btnForce);
        seam->onEvents = nullptr;
        QVERIFY(finishMove(g));
        QCOMPARE(positions(g), 4);
        QCOMPARE(game(g).cursor(), 3);
        QCOMPARE(highlighted(), 3);
    }

    // Black to move first: the first row has no White move.
    void blackBegins()
    {
        imposeSize(g, QSize(1000, 700));
        setPosition(g, {{1, 1, WhiteMan}, {4, 6, BlackMan}}, false);
        QVERIFY(playPath(g, {XY(4, 6), XY(3, 5)}));
        QVERIFY(playPath(g, {XY(1, 1), XY(2, 2)}));
        QCOMPARE(panel()->moves->rowCount(), 2);
        QCOMPARE(cellText(0, 1), QString());
        QCOMPARE(panel()->plyAt(0, 1), 0);
        QCOMPARE(cellText(0, 2), QStringLiteral("18-22"));
        QCOMPARE(cellText(1, 0), QStringLiteral("2."));
        QCOMPARE(cellText(1, 1), QStringLiteral("41-37"));
        clickPly(1);
        QCOMPARE(game(g).cursor(), 1);
    }

    // A man's capture backwards, then American rules, which have none: the
    // move cannot be written as PDN any more, and stays listed square to square.
    void movesTheRulesNoLongerAllow()
    {
        imposeSize(g, QSize(1000, 700));
        setPosition(g, {{4, 4, WhiteMan}, {3, 3, BlackMan}, {7, 7, BlackMan}}, true);
        QVERIFY(playPath(g, {XY(4, 4), XY(2, 2)}));
        runSettings(g, 1, -1, -1, -1);
        QCOMPARE(game(g).rules(), Rules::American);
        QCOMPARE(panel()->moves->rowCount(), 1);
        QCOMPARE(cellText(0, 1), QStringLiteral("28x37"));
        QCOMPARE(highlighted(), 1);
        QCOMPARE(panel()->header->text(), QStringLiteral("Tavelo\nWhite: Human\nBlack: Human\nResult: *"));
    }

    // At the form's size the list is not shown and stepping marks nothing, as
    // the form's game always did; M opens it as a window of its own, where
    // stepping then marks the move, and M again closes it. A larger window
    // takes it in beside the board.
    void ownWindowAtTheFormsSize()
    {
        QCOMPARE(g->size(), QSize(240, 320));
        QVERIFY(!panel()->isVisible());
        QVERIFY(playPath(g, {XY(1, 3), XY(2, 4)}));
        QVERIFY(playPath(g, {XY(6, 6), XY(7, 5)}));
        click(g->btnPrev);
        QVERIFY(marked(g, MarkPath).isEmpty());

        QTest::keyClick(g, Qt::Key_M);
        QVERIFY(panel()->isVisible());
        QVERIFY(panel()->isWindow());
        QCOMPARE(panel()->moves->rowCount(), 1);
        QCOMPARE(highlighted(), 1);
        QCOMPARE(g->view->geometry().width(), 232); // the window's own layout is untouched
        click(g->btnFwd);
        QCOMPARE(highlighted(), 2);
        QCOMPARE(marked(g, MarkPath), (QList<XY>{XY(6, 6), XY(7, 5)}));
        clickPly(1);
        QCOMPARE(game(g).cursor(), 1);

        imposeSize(g, QSize(1000, 700));
        QVERIFY(panel()->isVisible());
        QVERIFY(!panel()->isWindow());
        // Beside the board, M leaves it there.
        QTest::keyClick(g, Qt::Key_M);
        QVERIFY(panel()->isVisible());
        imposeSize(g, QSize(240, 320));
        QVERIFY(panel()->isWindow());
        // M in the list's own window, which may have taken the focus.
        activate(panel());
        QTest::keyClick(panel(), Qt::Key_M);
        QVERIFY(!panel()->isVisible());
        click(g->btnFwd);
        QVERIFY(marked(g, MarkPath).isEmpty());

        // Closed by the window system: M opens it again.
        activate(g);
        QTest::keyClick(g, Qt::Key_M);
        QVERIFY(panel()->isVisible());
        panel()->close();
        activate(g);
        QTest::keyClick(g, Qt::Key_M);
        QVERIFY(panel()->isVisible());
    }
};

QTEST_MAIN(tst_movelist)
#include "tst_movelist.moc"
