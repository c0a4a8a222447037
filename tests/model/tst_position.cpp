#include "board.h"
#include "position.h"
#include "referencekey.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cstring>

namespace {

// Pieces on a share of the dark squares, a share of them kings, either side
// to move: every part of the word, its top bits on twelve squares included.
board randomBoard(QRandomGenerator& random, int size)
{
    board b(size);
    b.clear();
    b.whiteToMove = random.bounded(2);
    b.plyCount = random.bounded(200);
    const int fill = random.bounded(101);
    const int kings = random.bounded(101);
    for (int x = 0; x < size; ++x)
        for (int y = x % 2; y < size; y += 2)
            if (random.bounded(100) < fill) {
                const unsigned char colour = random.bounded(2) ? CellWhite : CellBlack;
                b.cells[x][y] = colour | (random.bounded(100) < kings ? CellKing : CellMan);
            }
    return b;
}

board only(int size, int x, int y, unsigned char piece, bool white)
{
    board b(size);
    b.clear();
    b.whiteToMove = white;
    b.cells[x][y] = piece;
    return b;
}

board full(int size, unsigned char piece, bool white)
{
    board b(size);
    b.whiteToMove = white;
    for (int x = 0; x < size; ++x)
        for (int y = x % 2; y < size; y += 2)
            b.cells[x][y] = piece;
    return b;
}

// "W22 BK3b": colour, K for a king, column and row in base 12.
board parse(int size, const char* pieces, bool white)
{
    board b(size);
    b.clear();
    b.whiteToMove = white;
    const auto coord = [](QChar c) { return c.isDigit() ? c.digitValue() : c.toLatin1() - 'a' + 10; };
    for (const QString& p : QString::fromLatin1(pieces).split(u' ')) {
        const bool king = p[1] == u'K';
        const int at = king ? 2 : 1;
        b.cells[coord(p[at])][coord(p[at + 1])] = (p[0] == u'W' ? CellWhite : CellBlack) | (king ? CellKing : CellMan);
    }
    return b;
}

board blackToMove(board b)
{
    b.whiteToMove = 0;
    return b;
}

} // namespace
Q_DECLARE_METATYPE(board)

// The engine's position and the game's cell table are two views of one
// position: each must give back the other, and the same hash key.
class tst_position : public QObject {
    Q_OBJECT

private slots:
    void views_data();
    void views();
    void randomViews();
    void samePosition();
};

void tst_position::views_data()
{
    QTest::addColumn<board>("b");
    for (int size : {6, 8, 10, 12}) {
        QTest::addRow("start %d", size) << board(size);
        QTest::addRow("start %d, Black", size) << blackToMove(board(size));
        QTest::addRow("empty %d", size) << only(size, 0, 0, 0, true);
        QTest::addRow("empty %d, Black", size) << only(size, 0, 0, 0, false);
        QTest::addRow("White kings %d", size) << full(size, WhiteKing, true);
        QTest::addRow("Black kings %d, Black", size) << full(size, BlackKing, false);
        QTest::addRow("corner king %d", size) << only(size, size - 1, size - 1, BlackKing, true);
    }
    // The last cell of the table: its key's rotations end there with no cell after it.
    QTest::newRow("last cell, White man") << only(12, 11, 11, WhiteMan, true);
    QTest::newRow("last cell, Black king") << only(12, 11, 11, BlackKing, false);
    QTest::newRow("first cell") << only(12, 0, 0, WhiteKing, false);
    // Found by search: the man on the last cell carries out of the top bit.
    QTest::newRow("carry out of the last cell")
        << parse(12,
                 "WK00 W04 BK06 WK08 W0a WK11 W13 BK15 WK17 B19 B1b BK20 WK22 B24 WK26 BK28 W2a BK35 W37 W39 "
                 "BK42 W44 B46 W48 B4a WK51 W55 W59 BK5b BK60 W62 WK64 W66 WK68 W6a B75 BK77 BK79 W7b WK84 "
                 "BK86 W88 BK8a BK93 WK95 B97 B9b Wa2 BKa6 BKa8 Baa WKb1 Bb3 BKb5 Bb7 Bbb",
                 true);
    board marked(10);
    marked.cells[0][0] |= CellTaken;
    marked.cells[9][9] |= CellTaken;
    QTest::newRow("marked pieces") << marked;
}

void tst_position::views()
{
    QFETCH(board, b);
    const Position p(b);
    QCOMPARE(p.HKey(), referenceKey(b));
    QCOMPARE(p.size, b.size);
    QCOMPARE(p.whiteToMove, b.whiteToMove != 0);
    QCOMPARE(p.plyCount, b.plyCount);
    const board v = p.view();
    QVERIFY(v.samePosition(b));
    QCOMPARE(v.plyCount, b.plyCount);
    QCOMPARE(v.size, b.size);
    for (int x = 0; x < MaxBoardSize; ++x)
        for (int y = 0; y < MaxBoardSize; ++y) {
            QCOMPARE(int(v.cells[x][y]), b.cells[x][y] & CellPieceBits);
            QCOMPARE(int(p.cell(x, y)), b.cells[x][y] & CellPieceBits);
        }
    QVERIFY(Position(v).samePosition(p));
    QCOMPARE(Position(v).HKey(), referenceKey(b));
}

void tst_position::randomViews()
{
    QRandomGenerator random(20240611);
    for (int round = 0; round < 4000; ++round) {
        const int size = 6 + 2 * random.bounded(4);
        const board b = randomBoard(random, size);
        const Position p(b);
        QCOMPARE(p.HKey(), referenceKey(b));
        const board v = p.view();
        QVERIFY(std::memcmp(v.cells, b.cells, sizeof b.cells) == 0);
        QCOMPARE(v.whiteToMove, b.whiteToMove);
        QCOMPARE(v.plyCount, b.plyCount);
        QCOMPARE(v.size, b.size);
        int w = 0, bl = 0;
        b.countPieces(w, bl);
        QCOMPARE(p.pieceCount(), w + bl);
    }
}

// The same pieces, side and size whatever the ply; any one of them changed,
// another position.
void tst_position::samePosition()
{
    QRandomGenerator random(7);
    for (int round = 0; round < 500; ++round) {
        const board b = randomBoard(random, 6 + 2 * random.bounded(4));
        const Position p(b);
        Position q = p;
        q.plyCount += 3;
        QVERIFY(p.samePosition(q));
        q.whiteToMove = !q.whiteToMove;
        QVERIFY(!p.samePosition(q));
        board c = b;
        const int x = random.bounded(b.size);
        const int y = (x % 2) + 2 * random.bounded(b.size / 2);
        c.cells[x][y] = c.cells[x][y] ? (c.cells[x][y] ^ CellKing ^ CellMan) : WhiteMan;
        QVERIFY(!Position(c).samePosition(p));
        QCOMPARE(Position(c).HKey(), referenceKey(c));
    }
    QVERIFY(!Position(board(8)).samePosition(Position(board(10))));
}

QTEST_GUILESS_MAIN(tst_position)
#include "tst_position.moc"
