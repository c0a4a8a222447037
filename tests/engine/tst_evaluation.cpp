#include "positionfixture.h"

#include "evaluation.h"
#include "heuristic.h"
#include "squaresvalue.h"
#include "thinkstatistic.h"

#include <QRandomGenerator>
#include <QtTest>

using positionfixture::position;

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

// The men of p at their square values, each colour's sum turned for the side to move.
int menOnTheirSquares(const Position& p, const SquaresValue& v)
{
    int total = 0;
    for (int x = 0; x < p.size; ++x)
        for (int y = x % 2; y < p.size; y += 2) {
            const int cell = p.cell(x, y);
            if (!(cell & CellMan))
                continue;
            const bool white = cell & CellWhite;
            const int man = 1000 + (white ? v.table[x][y] : v.table[p.size - 1 - x][p.size - 1 - y]);
            total += white ? man : -man;
        }
    return p.whiteToMove ? total : -total;
}

Evaluation prepared(Rules rules, int size, bool gambit)
{
    Evaluation e(rules);
    e.prepare(size, gambit);
    return e;
}

} // namespace

class tst_evaluation : public QObject {
    Q_OBJECT

private slots:
    void startIsEven_data();
    void startIsEven();
    void material_data();
    void material();
    void passageBonus();
    void protection_data();
    void protection();
    void tableOfTen_data();
    void tableOfTen();
    void baseRowOfEight();
    void everySize_data();
    void everySize();
    void wholeBoard_data();
    void wholeBoard();
};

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
    Position p = Position::start(size);
    p.whiteToMove = white;
    for (Rules rules : {Rules::International, Rules::American, Rules::Polish})
        QCOMPARE(prepared(rules, size, false).materialScore(p, nullptr), 0);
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
    const Position p = position(10, pieces, white);
    QCOMPARE(prepared(Rules::International, 10, gambit).materialScore(p, nullptr), international);
    QCOMPARE(prepared(Rules::Polish, 10, gambit).materialScore(p, nullptr), international);
    QCOMPARE(prepared(Rules::American, 10, gambit).materialScore(p, nullptr), american);
}

void tst_evaluation::passageBonus()
{
    Position p = position(10, "W35 BK88");
    heuristic h;
    h.analyse(p);
    bool white = false, black = false;
    QVERIFY(h.canPass(white, black));
    QVERIFY(white && !black);
    h.findPassage(CellWhite);
    const Evaluation international = prepared(Rules::International, 10, true);
    // 1000 + 66 x 5 rows + 50 for the square, against 3200.
    QCOMPARE(international.materialScore(p, &h), -1820);
    QCOMPARE(prepared(Rules::American, 10, true).materialScore(p, &h), 1050 - 1910); // no bonus in the American evaluation
    p.whiteToMove = false;
    QCOMPARE(international.materialScore(p, &h), 1820);
}

// A piece's side of a diagonal is covered by the edge or by a piece of its own
// colour (5 points each), and covering on both diagonals adds 5 more; the
// protection of each colour is what its pieces score above their men's values.
void tst_evaluation::protection_data()
{
    QTest::addColumn<QString>("pieces");
    QTest::addColumn<int>("white");
    QTest::addColumn<int>("black");
    QTest::newRow("middle") << "W44" << 0 << 0;
    QTest::newRow("corner") << "W00" << 20 << 0;         // one side of one diagonal, both of the other
    QTest::newRow("far corner") << "B99" << 0 << 20;     // the same for Black
    QTest::newRow("edge") << "W04" << 15 << 0;           // one side of each diagonal
    QTest::newRow("own neighbour") << "W44 W55" << 10 << 0; // each covers the other on one side
    QTest::newRow("both sides own") << "W44 W55 W33" << 20 << 0;
    QTest::newRow("enemy neighbour") << "W44 B55 B53" << 0 << 0;
    QTest::newRow("Black with own") << "B44 B35 W53" << 0 << 10;
}

void tst_evaluation::protection()
{
    QFETCH(QString, pieces);
    QFETCH(int, white);
    QFETCH(int, black);
    const Evaluation e = prepared(Rules::International, 10, false);
    for (bool whiteToMove : {true, false}) {
        const Position p = position(10, pieces, whiteToMove);
        const int protection = whiteToMove ? white - black : black - white;
        QCOMPARE(e.materialScore(p, nullptr) - menOnTheirSquares(p, e.squaresValue()), protection);
    }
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
    const Evaluation e = prepared(Rules::International, 10, gambit);
    QCOMPARE(e.gambit(), gambit);
    QCOMPARE(e.squaresValue().size, 10);
    QCOMPARE(row(e.squaresValue(), y), values);
}

void tst_evaluation::baseRowOfEight()
{
    Evaluation e(Rules::International);
    e.prepare(10, false);
    e.prepare(8, false);
    QCOMPARE(e.squaresValue().size, 8);
    QCOMPARE(row(e.squaresValue(), 0), (QList<int>{10, 70, 70, 10}));
    e.prepare(8, true);
    QCOMPARE(row(e.squaresValue(), 0), (QList<int>{0, 40, 40, 0}));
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
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("gambit");
    for (Rules rules : {Rules::International, Rules::American, Rules::Polish})
        for (int size : {6, 8, 10, 12})
            for (bool gambit : {false, true})
                QTest::addRow("%s %d %s", ruleSet(rules).name, size, gambit ? "late" : "normal")
                    << rules << size << gambit;
}

// The evaluation works on whole sets of pieces; square by square, on random
// positions reaching every column and row of the board, with the passages the
// heuristic marks and without, it must come to the same.
void tst_evaluation::wholeBoard()
{
    QFETCH(Rules, rules);
    QFETCH(int, size);
    QFETCH(bool, gambit);
    const bool american = rules == Rules::American;
    const Evaluation e = prepared(rules, size, gambit);
    const SquaresValue& table = e.squaresValue();
    QRandomGenerator random{quint32(size)};
    int passing = 0;
    for (int round = 0; round < 100; ++round) {
        Position p;
        p.size = size;
        p.whiteToMove = random.bounded(2);
        const int density = 1 + random.bounded(4);
        for (int x = 0; x < size; ++x)
            for (int y = x % 2; y < size; y += 2) {
                if (random.bounded(density + 1) != 0)
                    continue;
                const SquareSet s = squares::at(x, y);
                (random.bounded(2) ? p.white : p.black) |= s;
                if (random.bounded(5) == 0)
                    p.kings |= s;
            }
        heuristic h;
        h.analyse(p);
        bool white = false, black = false;
        const bool passage = h.canPass(white, black);
        if (white)
            h.findPassage(CellWhite);
        if (black)
            h.findPassage(CellBlack);
        passing += passage;

        auto covered = [&](int x, int y, int colour) {
            return x < 0 || y < 0 || x >= size || y >= size || (p.cell(x, y) & colour);
        };
        const heuristic* const withAndWithout[] = {nullptr, &h};
        for (const heuristic* marks : withAndWithout) {
            int total = 0;
            int kings[2] = {0, 0};
            for (int x = 0; x < size; ++x)
                for (int y = x % 2; y < size; y += 2) {
                    const int cell = p.cell(x, y);
                    if (!cell)
                        continue;
                    const bool white = cell & CellWhite;
                    const int own = white ? CellWhite : CellBlack;
                    const int d0 = int(covered(x + 1, y + 1, own)) + int(covered(x - 1, y - 1, own));
                    const int d1 = int(covered(x + 1, y - 1, own)) + int(covered(x - 1, y + 1, own));
                    int v = 5 * (d0 + d1 + (d0 > 0 && d1 > 0 ? 1 : 0));
                    if (cell & CellMan) {
                        v += 1000 + (white ? table.table[x][y] : table.table[size - 1 - x][size - 1 - y]);
                        if (marks && !american && marks->getPassage(x, y) != 0)
                            v += ((1000 / size) * 2 / 3) * (white ? y : size - 1 - y);
                    } else if (american) {
                        const int q = size / 2 - 2;
                        v += kings[white ? 0 : 1]++ == 0 ? 1900 : 1800;
                        if (x >= q && x < size - q && y >= q && y < size - q)
                            v += 10;
                        v += x > 0 && x < size - 1 && y > 0 && y < size - 1 ? 10 : -100;
                    } else {
                        v += kings[white ? 0 : 1]++ == 0 ? (gambit ? 3200 : 2800) : 2100;
                    }
                    total += white ? v : -v;
                }
            QCOMPARE(e.materialScore(p, marks), p.whiteToMove ? total : -total);
        }
    }
    QVERIFY(passing > 0);
}

QTEST_GUILESS_MAIN(tst_evaluation)
#include "tst_evaluation.moc"
