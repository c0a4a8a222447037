// The board scene's piece items: lay-out, recycling, checks.
#include "gamedriver.h"

using namespace driver;

namespace {
int itemsOnCanvas(Draughts* g)
{
    int n = 0;
    for (QGraphicsItem* item : canvas(g)->items())
        if (dynamic_cast<DrCanvasPiece*>(item))
            ++n;
    return n;
}
using Spoil = void (*)(Draughts*);
} // namespace
Q_DECLARE_METATYPE(Spoil)

class tst_pieces : public GameTest {
    Q_OBJECT

private slots:
    void recycledNotRecreated()
    {
        QCOMPARE(itemsOnCanvas(g), 40);
        QVERIFY(g->scene()->trash.isEmpty());
        g->scene()->trashAllPieces();
        QCOMPARE(g->scene()->trash.size(), 40);
        for (auto& column : g->scene()->pieces)
            for (DrCanvasPiece* p : column)
                QVERIFY(p == nullptr);
        for (auto& column : g->scene()->cells.cells)
            for (unsigned char c : column)
                QCOMPARE(int(c), 0);
        for (DrCanvasPiece* p : g->scene()->trash)
            QVERIFY(!p->isVisible());
        g->scene()->show(board(10));
        QVERIFY(g->scene()->trash.isEmpty());
        QCOMPARE(itemsOnCanvas(g), 40);
        QCOMPARE(itemsDisagree(g), QString());
    }

    // The last item put away is the first one reused, resized to the square.
    void fromTrashIsAStack()
    {
        DrCanvasPiece* a = g->scene()->pieces[1][3];
        g->scene()->trashPiece(1, 3);
        DrCanvasPiece* b = g->scene()->pieces[3][3];
        b->resize(5, 5);
        g->scene()->trashPiece(3, 3);
        QCOMPARE(g->scene()->fromTrash(), b);
        QCOMPARE(b->w, 23); // a square of the 230-pixel board
        QCOMPARE(g->scene()->fromTrash(), a);
        DrCanvasPiece* fresh = g->scene()->fromTrash();
        QVERIFY(fresh != a && fresh != b);
        QVERIFY(!fresh->isVisible());
        QCOMPARE(itemsOnCanvas(g), 41);
    }

    void trashPieceOnAnEmptySquare()
    {
        canvas(g)->markSQ(4, 4, MarkChoice);
        const int kept = int(g->scene()->trash.size());
        g->scene()->trashPiece(4, 4);
        QCOMPARE(int(g->scene()->trash.size()), kept);
        QCOMPARE(canvas(g)->isMarked(4, 4), MarkChoice);
        QCOMPARE(cell(g, 4, 4), 0);
    }

    void trashPieceClearsItsMark()
    {
        canvas(g)->markSQ(1, 3, MarkPath);
        DrCanvasPiece* p = g->scene()->pieces[1][3];
        g->scene()->trashPiece(1, 3);
        QCOMPARE(g->scene()->trash.last(), p);
        QVERIFY(!p->isVisible());
        QCOMPARE(canvas(g)->isMarked(1, 3), MarkNone);
        QCOMPARE(itemsDisagree(g), QString());
    }

    // Each row spoils the item on (1, 3) or its cell in its own way.
    void testPiecesReports_data()
    {
        QTest::addColumn<Spoil>("spoil");
        QTest::addColumn<QString>("text");
        QTest::newRow("consistent") << Spoil([](Draughts*) {}) << QString();
        QTest::newRow("visible on a taken cell")
            << Spoil([](Draughts* g) { g->scene()->cells.cells[1][3] |= CellTaken; }) << "visible==captured";
        QTest::newRow("hidden on a plain cell") << Spoil([](Draughts* g) { g->scene()->pieces[1][3]->hide(); })
                                                << "visible==captured";
        QTest::newRow("item on another square") << Spoil([](Draughts* g) { g->scene()->pieces[1][3]->setBoardPos(5, 5); })
                                                << "(bx!=dstBX) || (by!=dstBY)";
    }
    void testPiecesReports()
    {
        QFETCH(Spoil, spoil);
        QFETCH(QString, text);
        spoil(g);
        seam->reset();
        const board before = g->scene()->cells;
        g->scene()->testPieces();
        if (text.isEmpty()) {
            QVERIFY(seam->messages.isEmpty());
        } else {
            QCOMPARE(seam->messages.size(), 1);
            QVERIFY(seam->shown("Draughts::testPieces", text));
        }
        QCOMPARE(memcmp(before.cells, g->scene()->cells.cells, sizeof before.cells), 0);
        seam->reset(); // the faults were made on purpose
    }

    void resizeKeepsPiecesOnTheirSquares()
    {
        g->metrics->setWH(120, 120);
        g->scene()->ResizeCanvasPieces();
        for (int c = 0; c < 10; ++c)
            for (int r = 0; r < 10; ++r)
                if (DrCanvasPiece* p = g->scene()->pieces[c][r]) {
                    QCOMPARE(p->w, 12);
                    QCOMPARE(p->pos(), QPointF(c * 12, (9 - r) * 12));
                }
    }
};

QTEST_MAIN(tst_pieces)
#include "tst_pieces.moc"
