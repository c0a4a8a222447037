// When a capture is compulsory, the pieces that can capture are marked as the
// human's turn begins; the first press clears the marks as it clears any.
#include "gamedriver.h"

using namespace driver;

namespace {

// White men on 22 and 62 can take; the one on 02 cannot. Black's 99 is free.
const QList<Piece> twoCanTake{{0, 2, WhiteMan}, {2, 2, WhiteMan}, {3, 3, BlackMan}, {6, 2, WhiteMan},
                              {7, 3, BlackMan}, {9, 9, BlackMan}};

} // namespace

class tst_capturemarks : public GameTest {
    Q_OBJECT

protected:
    void prepareGame() override { humanHuman(g); }

private slots:
    void quietTurnHasNoMarks()
    {
        QCOMPARE(g->lblThinking->text(), QStringLiteral("Your Move"));
        QVERIFY(marked(g, MarkChoice).isEmpty());
    }

    // What the first press leaves marked.
    void firstPress_data()
    {
        QTest::addColumn<XY>("pressed");
        QTest::addColumn<QList<XY>>("offered");
        QTest::newRow("a piece that can take") << XY(2, 2) << QList<XY>{XY(4, 4)};
        QTest::newRow("the other one") << XY(6, 2) << QList<XY>{XY(8, 4)};
        QTest::newRow("a piece that cannot take") << XY(0, 2) << QList<XY>{};
        QTest::newRow("an empty square") << XY(5, 5) << QList<XY>{};
    }
    void firstPress()
    {
        QFETCH(XY, pressed);
        QFETCH(QList<XY>, offered);
        setPosition(g, twoCanTake, true);
        QCOMPARE(g->lblThinking->text(), QStringLiteral("You Must Capture"));
        QCOMPARE(marked(g, MarkChoice), (QList<XY>{XY(2, 2), XY(6, 2)}));
        press(g, pressed.x, pressed.y);
        QCOMPARE(marked(g, MarkChoice), offered);
        QVERIFY(!inFlight(g));
    }

    // Black's turn after the capture marks Black's man that can take back
    // (73 takes 62); stepping back to White's turn marks White's again.
    void marksFollowTheTurn()
    {
        setPosition(g, twoCanTake, true);
        QVERIFY(playPath(g, {XY(2, 2), XY(4, 4)}));
        QCOMPARE(g->lblThinking->text(), QStringLiteral("You Must Capture"));
        QCOMPARE(marked(g, MarkChoice), QList<XY>{XY(7, 3)});
        click(g->btnPrev);
        QCOMPARE(marked(g, MarkChoice), (QList<XY>{XY(2, 2), XY(6, 2)}));
    }

    // Force Move hands the turn to the computer: the human's offers go with it.
    void forceMoveClearsTheMarks()
    {
        g->setLevel(0);
        setPosition(g, twoCanTake, true);
        QCOMPARE(marked(g, MarkChoice).size(), 2);
        // Looked at once the computer has chosen, before its move is shown.
        int seen = -1;
        seam->onBeep = [&] {
            if (seen < 0)
                seen = int(marked(g, MarkChoice).size());
        };
        click(g->btnForce);
        seam->onBeep = nullptr;
        QVERIFY(inFlight(g));
        QCOMPARE(seen, 0);
    }
};

QTEST_MAIN(tst_capturemarks)
#include "tst_capturemarks.moc"
