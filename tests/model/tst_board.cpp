#include "board.h"
#include "position.h"

#include <QtTest>

class tst_board : public QObject {
    Q_OBJECT

private slots:
    void constructionOfTen();
    void startingLayouts_data();
    void startingLayouts();
    void emptyTableKey();
    void marksLeaveKeyAlone_data();
    void marksLeaveKeyAlone();
    void sideToMoveChangesKey();
    void gambitThreshold_data();
    void gambitThreshold();
    void clearKeepsSideAndPly();
    void copyKeepsEveryField();
    void sizeZeroIsEmpty();
};

void tst_board::constructionOfTen()
{
    board b(10);
    QCOMPARE(b.size, 10);
    QCOMPARE(int(b.whiteToMove), 1);
    QCOMPARE(b.plyCount, 0);
    int w = -1, bl = -1;
    b.countPieces(w, bl);
    QCOMPARE(w, 20);
    QCOMPARE(bl, 20);
    QCOMPARE(Position(b).StaringNumber(), 40);
    QVERIFY(!Position(b).isGambit());
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) {
            const int c = b.cells[x][y];
            if ((x + y) % 2 != 0 || (y > 3 && y < 6))
                QCOMPARE(c, 0);
            else
                QCOMPARE(c, y <= 3 ? int(WhiteMan) : int(BlackMan));
        }
}

void tst_board::startingLayouts_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("men");
    QTest::addColumn<uint>("key");
    QTest::newRow("6") << 6 << 6 << 910504826u;
    QTest::newRow("8") << 8 << 12 << 2269057231u;
    QTest::newRow("10") << 10 << 20 << 3499457097u;
    QTest::newRow("12") << 12 << 30 << 1040630747u;
}

void tst_board::startingLayouts()
{
    QFETCH(int, size);
    QFETCH(int, men);
    QFETCH(uint, key);
    board b(size);
    int w = 0, bl = 0;
    b.countPieces(w, bl);
    QCOMPARE(w, men);
    QCOMPARE(bl, men);
    QCOMPARE(Position(b).StaringNumber(), 2 * men);
    QCOMPARE(int(b.cells[0][0]), int(WhiteMan));
    QCOMPARE(int(b.cells[size - 1][size - 1]), int(BlackMan));
    QCOMPARE(Position(b).HKey(), key);
    // Nothing outside the board's part of the table.
    for (int x = 0; x < MaxBoardSize; ++x)
        for (int y = 0; y < MaxBoardSize; ++y)
            if (x >= size || y >= size)
                QCOMPARE(int(b.cells[x][y]), 0);
}

void tst_board::emptyTableKey()
{
    board b(10);
    b.clear();
    QCOMPARE(Position(b).HKey(), 1048576u);
    b.whiteToMove = 0;
    QCOMPARE(Position(b).HKey(), 0u);
}

void tst_board::marksLeaveKeyAlone_data()
{
    QTest::addColumn<int>("mark");
    QTest::newRow("taken") << int(CellTaken);
}

void tst_board::marksLeaveKeyAlone()
{
    QFETCH(int, mark);
    board b(10);
    const unsigned key = Position(b).HKey();
    b.cells[0][0] |= mark;
    b.cells[9][9] |= mark;
    b.cells[5][5] |= mark; // an empty square too
    QCOMPARE(Position(b).HKey(), key);
}

void tst_board::sideToMoveChangesKey()
{
    board b(8);
    const unsigned key = Position(b).HKey();
    b.whiteToMove ^= 1;
    QVERIFY(Position(b).HKey() != key);
    b.plyCount = 17;
    b.whiteToMove ^= 1;
    QCOMPARE(Position(b).HKey(), key);
}

void tst_board::gambitThreshold_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<bool>("gambit");
    QTest::newRow("10: 26") << 10 << 26 << false;
    QTest::newRow("10: 25") << 10 << 25 << true;
    QTest::newRow("6: 8") << 6 << 8 << false;
    QTest::newRow("6: 7") << 6 << 7 << true;
    QTest::newRow("8: 15") << 8 << 15 << true;
    QTest::newRow("12: 38") << 12 << 38 << false;
    QTest::newRow("12: 37") << 12 << 37 << true;
}

void tst_board::gambitThreshold()
{
    QFETCH(int, size);
    QFETCH(int, pieces);
    QFETCH(bool, gambit);
    board b(size);
    // Take men away from the top of the board until `pieces` are left.
    int left = Position(b).StaringNumber();
    for (int y = size - 1; y >= 0 && left > pieces; --y)
        for (int x = 0; x < size && left > pieces; ++x)
            if (b.cells[x][y]) {
                b.cells[x][y] = 0;
                --left;
            }
    QCOMPARE(left, pieces);
    QCOMPARE(Position(b).isGambit(), gambit);
}

void tst_board::clearKeepsSideAndPly()
{
    board b(10);
    b.whiteToMove = 0;
    b.plyCount = 12;
    b.clear();
    int w = -1, bl = -1;
    b.countPieces(w, bl);
    QCOMPARE(w, 0);
    QCOMPARE(bl, 0);
    QCOMPARE(int(b.whiteToMove), 0);
    QCOMPARE(b.plyCount, 12);
}

void tst_board::copyKeepsEveryField()
{
    board a(12);
    a.whiteToMove = 0;
    a.plyCount = 33;
    a.cells[5][5] = WhiteKing | CellTaken;
    board c(&a);
    QCOMPARE(c.size, a.size);
    QCOMPARE(c.whiteToMove, a.whiteToMove);
    QCOMPARE(c.plyCount, a.plyCount);
    QVERIFY(std::memcmp(c.cells, a.cells, sizeof a.cells) == 0);
}

void tst_board::sizeZeroIsEmpty()
{
    board b(0);
    QCOMPARE(int(b.whiteToMove), 1);
    for (int x = 0; x < MaxBoardSize; ++x)
        for (int y = 0; y < MaxBoardSize; ++y)
            QCOMPARE(int(b.cells[x][y]), 0);
}

QTEST_GUILESS_MAIN(tst_board)
#include "tst_board.moc"
