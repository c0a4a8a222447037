#include "enginefixture.h"

#include "amengine.h"
#include "heuristic.h"
#include "intengine.h"
#include "squaresvalue.h"
#include "thinkstatistic.h"

#include <QRandomGenerator>
#include <QtTest>

#include <memory>

using fixture::position;

namespace {

// One table row as the evaluation's documentation lists it: the playable squares only.
QList<int> row(const SquaresValue& v, int y)
{
    QList<int> r;
    for (int x = 0; x < v.size; ++x)
        if ((x + y) % 2 == 0)
            r << v.table[x][y];
    return r;
}

} // namespace

class tst_evaluation : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startIsEven_data();
    void startIsEven();
    void material_data();
    void material();
    void passageBonus();
    void countsEvaluations();
    void randomTerm();
    void safeDiag_data();
    void safeDiag();
    void tableOfTen_data();
    void tableOfTen();
    void baseRowOfEight();
    void everySize_data();
    void everySize();
    void wholeBoard_data();
    void wholeBoard();

private:
    thinkStatistic st;
    SquaresValue sqv;
};

void tst_evaluation::init()
{
    st.randRange = 1;
    AbstractEngine::pSQV = &sqv;
    AbstractEngine::isGambit = false;
    XY::B_SIZE = 10;
    sqv.reFill(10, false);
}

void tst_evaluation::cleanup()
{
    AbstractEngine::pSQV = nullptr;
    AbstractEngine::isGambit = false;
}

void tst_evaluation::startIsEven_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("white");
    for (int size : {6, 8, 10, 12})
        for (bool white : {true, false})
            QTest::addRow("%d %s", size, white ? "white" : "black") << size << white;
}

void tst_evaluation::startIsEven()
{
    QFETCH(int, size);
    QFETCH(bool, white);
    XY::B_SIZE = size;
    sqv.reFill(size, false);
    board b(size);
    b.whiteToMove = white;
    IntEngine in(&b, 1, &st, size);
    AmEngine am(&b, 1, &st, size);
    QCOMPARE(in.materialScore(nullptr), 0);
    QCOMPARE(am.materialScore(nullptr), 0);
}

void tst_evaluation::material_data()
{
    QTest::addColumn<QString>("pieces");
    QTest::addColumn<bool>("white");
    QTest::addColumn<bool>("gambit");
    QTest::addColumn<int>("international");
    QTest::addColumn<int>("american");

    QTest::newRow("man in the centre") << "W44" << true << false << 1080 << 1080;
    QTest::newRow("man in the corner") << "W00" << true << false << 1030 << 1030;
    QTest::newRow("man on 11") << "W11" << true << false << 1000 << 1000;
    QTest::newRow("centre, Black to move") << "W44" << false << false << -1080 << -1080;
    // A Black man reads the table turned half a circle: (5, 5) is White's (4, 4).
    QTest::newRow("Black man") << "B55" << false << false << 1080 << 1080;
    QTest::newRow("king") << "WK44" << true << false << 2800 << 1920;
    QTest::newRow("king, Black to move") << "WK44" << false << false << -2800 << -1920;
    QTest::newRow("king, late") << "WK44" << true << true << 3200 << 1920;
    // American: 1900 - 100 on the edge, protection 5 + 10 + 5.
    QTest::newRow("king in the corner") << "WK00" << true << false << 2820 << 1820;
    // American: (2, 2) is off the centre, (6, 6) in it; neither on the edge.
    QTest::newRow("two kings") << "WK22 WK66" << true << false << 4900 << 1910 + 1820;
    QTest::newRow("two kings, late") << "WK22 WK66" << true << true << 5300 << 1910 + 1820;
    // The late table; no passage without a heuristic.
    QTest::newRow("man and king, late") << "W35 BK88" << true << true << -2150 << 1050 - 1910;
    // A neighbour of its own colour covers one side of a diagonal.
    QTest::newRow("protected pair") << "W44 W55" << true << false << 1085 + 1065 << 1085 + 1065;
}

void tst_evaluation::material()
{
    QFETCH(QString, pieces);
    QFETCH(bool, white);
    QFETCH(bool, gambit);
    QFETCH(int, international);
    QFETCH(int, american);
    AbstractEngine::isGambit = gambit;
    sqv.reFill(10, gambit);
    board b = position(10, pieces, white);
    IntEngine in(&b, 1, &st, 10);
    AmEngine am(&b, 1, &st, 10);
    QCOMPARE(in.materialScore(nullptr), international);
    QCOMPARE(am.materialScore(nullptr), american);
}

void tst_evaluation::passageBonus()
{
    AbstractEngine::isGambit = true;
    sqv.reFill(10, true);
    board b = position(10, "W35 BK88");
    heuristic h;
    h.analyse(&b);
    bool white = false, black = false;
    QVERIFY(h.canPass(white, black));
    QVERIFY(white && !black);
    h.findPassage(CellWhite);
    IntEngine in(&b, 1, &st, 10);
    AmEngine am(&b, 1, &st, 10);
    // 1000 + 66 x 5 rows + 50 for the square, against 3200.
    QCOMPARE(in.materialScore(&h), -1820);
    QCOMPARE(am.materialScore(&h), 1050 - 1910); // no bonus in the American evaluation
    b.whiteToMove = 0;
    QCOMPARE(in.materialScore(&h), 1820);
}

void tst_evaluation::countsEvaluations()
{
    board b(10);
    IntEngine in(&b, 1, &st, 10);
    AmEngine am(&b, 1, &st, 10);
    st.evaluations = 0;
    in.materialScore(nullptr);
    am.materialScore(nullptr);
    QCOMPARE(st.evaluations, 2);
}

void tst_evaluation::randomTerm()
{
    board b(10);
    IntEngine in(&b, 1, &st, 10);
    st.randRange = 20;
    bool varied = false;
    int first = in.materialScore(nullptr);
    for (int i = 0; i < 200; ++i) {
        const int v = in.materialScore(nullptr);
        QVERIFY(v >= 0 && v < 20);
        varied = varied || v != first;
    }
    QVERIFY(varied);
    // A range not set yet adds nothing rather than dividing by zero.
    st.randRange = 0;
    QCOMPARE(in.materialScore(nullptr), 0);
}

void tst_evaluation::safeDiag_data()
{
    QTest::addColumn<QString>("pieces");
    QTest::addColumn<XY>("square");
    QTest::addColumn<int>("d0");
    QTest::addColumn<int>("d1");
    QTest::newRow("middle") << "W44" << XY(4, 4) << 0 << 0;
    QTest::newRow("corner") << "W00" << XY(0, 0) << 1 << 2;
    QTest::newRow("far corner") << "B99" << XY(9, 9) << 1 << 2;
    QTest::newRow("edge") << "W04" << XY(0, 4) << 1 << 1;
    QTest::newRow("own neighbour") << "W44 W55" << XY(4, 4) << 1 << 0;
    QTest::newRow("both sides own") << "W44 W55 W33" << XY(4, 4) << 2 << 0;
    QTest::newRow("enemy neighbour") << "W44 B55 B53" << XY(4, 4) << 0 << 0;
    QTest::newRow("Black with own") << "B44 B35 W53" << XY(4, 4) << 0 << 1;
}

void tst_evaluation::safeDiag()
{
    QFETCH(QString, pieces);
    QFETCH(XY, square);
    QFETCH(int, d0);
    QFETCH(int, d1);
    board b = position(10, pieces);
    IntEngine in(&b, 1, &st, 10);
    QCOMPARE(in.SafeDiag(square, 0), d0);
    QCOMPARE(in.SafeDiag(square, 1), d1);
}

void tst_evaluation::tableOfTen_data()
{
    QTest::addColumn<bool>("gambit");
    QTest::addColumn<int>("y");
    QTest::addColumn<QList<int>>("values");
    const QList<QList<int>> normal = {
        {10, 10, 70, 10, 10},     {0, 30, 30, 30, 0},       {0, 30, 30, 30, 0},
        {0, 30, 30, 30, 0},       {0, 50, 80, 50, 0},       {-10, 40, 60, 40, -10},
        {50, -10, -10, -10, -10}, {-10, -10, -10, -10, -10}, {100, -10, -10, -10, -10},
        {-10, -10, -10, -10, -10}};
    const QList<QList<int>> late = {
        {0, 30, 40, 30, 0},   {2, 32, 32, 32, 2},   {4, 34, 34, 34, 4},  {6, 36, 36, 36, 6},
        {8, 50, 80, 50, 8},   {10, 50, 80, 50, 10}, {50, 42, 42, 42, 12}, {14, 44, 44, 44, 14},
        {100, 46, 46, 46, 16}, {18, 48, 48, 48, 18}};
    for (int y = 0; y < 10; ++y) {
        QTest::addRow("normal row %d", y) << false << y << normal[y];
        QTest::addRow("late row %d", y) << true << y << late[y];
    }
}

void tst_evaluation::tableOfTen()
{
    QFETCH(bool, gambit);
    QFETCH(int, y);
    QFETCH(QList<int>, values);
    SquaresValue v(10, gambit);
    QCOMPARE(v.size, 10);
    QCOMPARE(row(v, y), values);
}

void tst_evaluation::baseRowOfEight()
{
    SquaresValue v(10, false);
    v.reFill(8, false);
    QCOMPARE(v.size, 8);
    QCOMPARE(row(v, 0), (QList<int>{10, 70, 70, 10}));
    v.reFill(8, true);
    QCOMPARE(row(v, 0), (QList<int>{0, 40, 40, 0}));
}

void tst_evaluation::everySize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("gambit");
    for (int size : {6, 8, 10, 12})
        for (bool gambit : {false, true})
            QTest::addRow("%d %s", size, gambit ? "late" : "normal") << size << gambit;
}

void tst_evaluation::everySize()
{
    QFETCH(int, size);
    QFETCH(bool, gambit);
    SquaresValue v(size, gambit);
    const int h = size / 2;
    QCOMPARE(v.table[0][size - 2], 100);
    QCOMPARE(v.table[0][size - 4], 50);
    QCOMPARE(v.table[h - 1][h - 1], 80);
    QCOMPARE(v.table[h][h], gambit ? 80 : 60);
    // Nothing outside the size is touched.
    for (int x = 0; x < MaxBoardSize; ++x)
        for (int y = 0; y < MaxBoardSize; ++y)
            if (x >= size || y >= size)
                QCOMPARE(v.table[x][y], 0);
}

void tst_evaluation::wholeBoard_data()
{
    everySize_data();
}

// The evaluation works on whole sets of pieces; square by square, on random
// positions reaching every column and row of the board, it must come to the same.
void tst_evaluation::wholeBoard()
{
    QFETCH(int, size);
    QFETCH(bool, gambit);
    XY::B_SIZE = size;
    AbstractEngine::isGambit = gambit;
    sqv.reFill(size, gambit);
    QRandomGenerator random{quint32(size)};
    for (int round = 0; round < 50; ++round) {
        board b(size);
        b.clear();
        b.whiteToMove = random.bounded(2);
        for (int k = random.bounded(size * size); k > 0; --k)
            b.cells[random.bounded(size)][random.bounded(size)] =
                (random.bounded(2) ? CellWhite : CellBlack) | (random.bounded(5) == 0 ? CellKing : CellMan);
        IntEngine in(&b, 1, &st, size);
        int total = 0;
        int kings[2] = {0, 0};
        for (int x = 0; x < size; ++x)
            for (int y = 0; y < size; ++y) {
                const int cell = b.cells[x][y];
                if (!cell)
                    continue;
                const bool white = cell & CellWhite;
                XY p(x, y);
                const int d0 = in.SafeDiag(p, 0);
                const int d1 = in.SafeDiag(p, 1);
                int v = 5 * (d0 + d1 + (d0 > 0 && d1 > 0 ? 1 : 0));
                if (cell & CellMan)
                    v += 1000 + (white ? sqv.table[x][y] : sqv.table[size - 1 - x][size - 1 - y]);
                else
                    v += kings[white ? 0 : 1]++ == 0 ? (gambit ? 3200 : 2800) : 2100;
                total += white ? v : -v;
            }
        QCOMPARE(in.materialScore(nullptr), b.whiteToMove ? total : -total);
    }
}

QTEST_GUILESS_MAIN(tst_evaluation)
#include "tst_evaluation.moc"
