// Square numbers and the FEN of positions.
#include "notation.h"

#include <QtTest>

#include <cstring>

class tst_notation : public QObject {
    Q_OBJECT

private slots:
    void squareNumbers_data();
    void squareNumbers();
    void fenRoundTrip();
};

void tst_notation::squareNumbers_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<XY>("square");
    QTest::addColumn<int>("number");
    QTest::newRow("10 corner") << 10 << XY(0, 0) << 46;
    QTest::newRow("10 first") << 10 << XY(1, 9) << 1;
    QTest::newRow("10 last") << 10 << XY(8, 0) << 50;
    QTest::newRow("8 corner") << 8 << XY(0, 0) << 29;
    QTest::newRow("8 first") << 8 << XY(1, 7) << 1;
    QTest::newRow("6 corner") << 6 << XY(0, 0) << 16;
    QTest::newRow("12 corner") << 12 << XY(0, 0) << 67;
    QTest::newRow("12 last") << 12 << XY(10, 0) << 72;
    QTest::newRow("not playable") << 10 << XY(1, 0) << 0;
    QTest::newRow("off the board") << 8 << XY(8, 8) << 0;
}

void tst_notation::squareNumbers()
{
    QFETCH(int, size);
    QFETCH(XY, square);
    QFETCH(int, number);
    QCOMPARE(notation::squareNumber(square, size), number);
    if (number) {
        XY p(-1, -1);
        QVERIFY(notation::squareXY(number, size, p));
        QCOMPARE(p, square);
    }
    // Every number maps to a playable square and back.
    for (int n = 1; n <= notation::squareCount(size); ++n) {
        XY p;
        QVERIFY(notation::squareXY(n, size, p));
        QCOMPARE((p.x + p.y) % 2, 0);
        QCOMPARE(notation::squareNumber(p, size), n);
    }
    XY p;
    QVERIFY(!notation::squareXY(0, size, p));
    QVERIFY(!notation::squareXY(notation::squareCount(size) + 1, size, p));
}

void tst_notation::fenRoundTrip()
{
    QCOMPARE(notation::formatFen(board(10)), QStringLiteral("W:W31-50:B1-20"));
    QCOMPARE(notation::formatFen(board(8)), QStringLiteral("W:W21-32:B1-12"));
    board b(0);
    QString error;
    // K marks the square or range it stands before, not the rest of the list.
    QVERIFY(notation::parseFen(QStringLiteral("B:WK1,2,5-7:BK3-4,20"), 10, b, error));
    QCOMPARE(int(b.whiteToMove), 0);
    QCOMPARE(b.size, 10);
    QCOMPARE(notation::formatFen(b), QStringLiteral("B:WK1,2,5-7:BK3,K4,20"));
    XY p;
    notation::squareXY(3, 10, p);
    QCOMPARE(int(*b.Get(p)), int(BlackKing));
    notation::squareXY(20, 10, p);
    QCOMPARE(int(*b.Get(p)), int(BlackMan));
    board again(0);
    QVERIFY(notation::parseFen(notation::formatFen(b), 10, again, error));
    QVERIFY(std::memcmp(again.cells, b.cells, sizeof b.cells) == 0);
}

QTEST_GUILESS_MAIN(tst_notation)
#include "tst_notation.moc"
