#include "boardmetrics.h"

#include <QtTest>

class TestBoardMetrics : public QObject {
    Q_OBJECT
private slots:
    void roundsToWholeSquares_data();
    void roundsToWholeSquares();
    void constructionKeepsPixelsUnrounded();
    void countIsHeldToKnownSizes_data();
    void countIsHeldToKnownSizes();
    void rowZeroIsAtTheBottom_data();
    void rowZeroIsAtTheBottom();
    void everyPixelMapsBackToItsSquare_data();
    void everyPixelMapsBackToItsSquare();
    void cornerPixels();
    void distances();
    void sizeChangeLeavesAStrip();
    void truncationNearTheOrigin();
};

void TestBoardMetrics::roundsToWholeSquares_data()
{
    QTest::addColumn<int>("squares");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("squarePx");
    QTest::addColumn<int>("sideOf100"); // the side that 100 pixels round to
    QTest::newRow("6") << 6 << 228 << 38 << 96;
    QTest::newRow("8") << 8 << 224 << 28 << 96;
    QTest::newRow("10") << 10 << 230 << 23 << 100;
    QTest::newRow("12") << 12 << 228 << 19 << 96;
}

void TestBoardMetrics::roundsToWholeSquares()
{
    QFETCH(int, squares);
    QFETCH(int, side);
    QFETCH(int, squarePx);
    QFETCH(int, sideOf100);
    boardMetrics m(squares, 240, 240);
    m.setWH(230, 230);
    QCOMPARE(m.getW(), side);
    QCOMPARE(m.getH(), side);
    QCOMPARE(m.SquareWidthB(), squarePx);
    QCOMPARE(m.SquareHeightB(), squarePx);

    // Width and height round independently.
    m.setWH(230, 100);
    QCOMPARE(m.getW(), side);
    QCOMPARE(m.getH(), sideOf100);
}

void TestBoardMetrics::constructionKeepsPixelsUnrounded()
{
    boardMetrics m(10, 240, 240);
    QCOMPARE(m.bsize, 10);
    QCOMPARE(m.getW(), 240);
    QCOMPARE(m.getH(), 240);
    QCOMPARE(m.SquareWidthB(), 24);

    boardMetrics odd(10, 235, 237);
    QCOMPARE(odd.getW(), 235);
    QCOMPARE(odd.getH(), 237);
    QCOMPARE(odd.SquareWidthB(), 23);
}

void TestBoardMetrics::countIsHeldToKnownSizes_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("stored");
    QTest::newRow("13 -> 12") << 13 << 12;
    QTest::newRow("100 -> 12") << 100 << 12;
    QTest::newRow("12") << 12 << 12;
    QTest::newRow("6") << 6 << 6;
    // Below 6 squares, and 0 in particular, would leave nothing playable
    // or divide by zero.
    QTest::newRow("5 -> 6") << 5 << 6;
    QTest::newRow("0 -> 6") << 0 << 6;
    QTest::newRow("-3 -> 6") << -3 << 6;
}

void TestBoardMetrics::countIsHeldToKnownSizes()
{
    QFETCH(int, given);
    QFETCH(int, stored);
    boardMetrics m(given, 240, 240);
    QCOMPARE(m.bsize, stored);
    QVERIFY(m.SquareWidthB() > 0);
}

void TestBoardMetrics::rowZeroIsAtTheBottom_data()
{
    roundsToWholeSquares_data();
}

void TestBoardMetrics::rowZeroIsAtTheBottom()
{
    QFETCH(int, squares);
    QFETCH(int, squarePx);
    boardMetrics m(squares, 240, 240);
    m.setWH(230, 230);
    QCOMPARE(m.ByToScr(0), (squares - 1) * squarePx);
    QCOMPARE(m.ByToScr(squares - 1), 0);
    QCOMPARE(m.BxToScr(0), 0);
    QCOMPARE(m.BxToScr(squares - 1), (squares - 1) * squarePx);
    QCOMPARE(m.ScrToBy(0), squares - 1);
    QCOMPARE(m.ScrToBx(0), 0);
}

void TestBoardMetrics::everyPixelMapsBackToItsSquare_data()
{
    roundsToWholeSquares_data();
}

void TestBoardMetrics::everyPixelMapsBackToItsSquare()
{
    QFETCH(int, squares);
    QFETCH(int, squarePx);
    boardMetrics m(squares, 240, 240);
    m.setWH(230, 230);
    for (int b = 0; b < squares; ++b) {
        QCOMPARE(m.ScrToBx(m.BxToScr(b)), b);
        QCOMPARE(m.ScrToBy(m.ByToScr(b)), b);
        for (int p = 0; p < squarePx; ++p) {
            QCOMPARE(m.ScrToBx(m.BxToScr(b) + p), b);
            QCOMPARE(m.ScrToBy(m.ByToScr(b) + p), b);
        }
    }
}

void TestBoardMetrics::cornerPixels()
{
    boardMetrics m(10, 240, 240);
    m.setWH(230, 230);
    QCOMPARE(m.ScrToBx(229), 9);
    QCOMPARE(m.ScrToBy(229), 0);
    QCOMPARE(m.ScrToBx(0), 0);
    QCOMPARE(m.ScrToBy(0), 9);
    QCOMPARE(m.ByToScr(0), 207);
}

void TestBoardMetrics::distances()
{
    boardMetrics m(10, 240, 240);
    m.setWH(230, 230);
    QCOMPARE(m.DistanceB(3, 4, 3, 4), 0.0);
    QCOMPARE(m.DistanceB(0, 0, 1, 1), 32.526911934581186);
    QCOMPARE(m.DistanceB(0, 0, 3, 3), 97.58073580374356);
    QCOMPARE(m.DistanceB(5, 1, 2, 4), m.DistanceB(2, 4, 5, 1));
    QCOMPARE(m.Distance(0.0, 0.0, 3.0, 4.0), 5.0);
    QCOMPARE(m.Distance(1.5, -2.0, 1.5, -2.0), 0.0);
}

void TestBoardMetrics::sizeChangeLeavesAStrip()
{
    boardMetrics m(10, 240, 240);
    m.setWH(230, 230);
    m.bsize = 8;
    QCOMPARE(m.getW(), 230);
    QCOMPARE(m.SquareWidthB(), 28);
    QCOMPARE(m.bsize * m.SquareWidthB(), 224);
    // The uncovered strip maps outside the board.
    QCOMPARE(m.ScrToBx(226), 8);
    QCOMPARE(m.ScrToBy(226), -1);
    m.setWH(230, 230);
    QCOMPARE(m.getW(), 224);
}

void TestBoardMetrics::truncationNearTheOrigin()
{
    boardMetrics m(10, 240, 240);
    m.setWH(230, 230);
    // Divisions truncate toward zero: less than a square off the board
    // still maps onto the first column and the top row.
    QCOMPARE(m.ScrToBx(-22), 0);
    QCOMPARE(m.ScrToBy(-22), 9);
    QCOMPARE(m.ScrToBx(-23), -1);
    QCOMPARE(m.BxToScr(10), 230);
    QCOMPARE(m.ByToScr(-1), 230);
}

QTEST_GUILESS_MAIN(TestBoardMetrics)
#include "tst_boardmetrics.moc"
