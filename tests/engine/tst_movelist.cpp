#include "enginefixture.h"

#include <QtTest>

using fixture::position;
using fixture::text;

namespace {

board blackToMove(board b)
{
    b.whiteToMove = 0;
    return b;
}

// Every compact move of p, as the search lists them.
QList<Move> compactList(const MoveGenerator& gen, const Position& p, Moves& out)
{
    gen.list(p, out);
    return QList<Move>(out.begin(), out.end());
}

} // namespace
Q_DECLARE_METATYPE(board)

class tst_movelist : public QObject {
    Q_OBJECT

private slots:
    void listedMoves_data();
    void listedMoves();
    void startingCounts_data();
    void startingCounts();
    void nothingToMove_data();
    void nothingToMove();
    void refillIsAFreshList_data();
    void refillIsAFreshList();
};

// The quiet moves of a position on 10 squares, in the order they are listed.
void tst_movelist::listedMoves_data()
{
    QTest::addColumn<board>("position");
    QTest::addColumn<QString>("moves");
    QTest::newRow("start, White") << board(10) << "13-04 13-24 33-24 33-44 53-44 53-64 73-64 73-84 93-84";
    QTest::newRow("start, Black") << blackToMove(board(10))
                                  << "06-15 26-15 26-35 46-35 46-55 66-55 66-75 86-75 86-95";
    QTest::newRow("men on the edges") << position(10, "W04 W93") << "04-15 93-84";
    QTest::newRow("flying king") << position(10, "WK00") << "00-11 00-22 00-33 00-44 00-55 00-66 00-77 00-88 00-99";
    // Directions (1, 1), (1, -1), (-1, -1), (-1, 1), nearest square first.
    QTest::newRow("king among men")
        << position(10, "WK44 W66 W22")
        << "22-13 22-33 44-55 44-53 44-62 44-71 44-80 44-33 44-35 44-26 44-17 44-08 66-57 66-77";
}

void tst_movelist::listedMoves()
{
    QFETCH(board, position);
    QFETCH(QString, moves);
    const LegalMoves list = fixture::describe(Rules::International, position);
    QCOMPARE(text(list), moves);
    for (const LegalMove& m : list)
        QVERIFY(!m.isCapture());
}

void tst_movelist::startingCounts_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("white");
    QTest::addColumn<int>("moves");
    for (int size : {6, 8, 12})
        for (bool white : {true, false})
            QTest::addRow("%d %s", size, white ? "white" : "black") << size << white << size - 1;
}

void tst_movelist::startingCounts()
{
    QFETCH(int, size);
    QFETCH(bool, white);
    QFETCH(int, moves);
    Position p = Position::start(size);
    p.whiteToMove = white;
    for (Rules rules : {Rules::International, Rules::American}) {
        const MoveGenerator gen(rules);
        QCOMPARE(int(gen.describe(p).size()), moves);
        QCOMPARE(gen.count(p), moves);
    }
}

void tst_movelist::nothingToMove_data()
{
    QTest::addColumn<QString>("pieces");
    QTest::newRow("no White piece") << "B55 BK99";
    QTest::newRow("blocked man") << "W00 B11 B22";
    QTest::newRow("man on the last row") << "W19";
    QTest::newRow("boxed king") << "WK00 W11 W22";
}

void tst_movelist::nothingToMove()
{
    QFETCH(QString, pieces);
    const board b = position(10, pieces);
    const LegalMoves list = fixture::describe(Rules::International, b);
    if (pieces == QLatin1String("WK00 W11 W22")) {
        // The men still move; only the king is boxed in.
        QVERIFY(!list.isEmpty());
        for (const LegalMove& m : list)
            QVERIFY(m.path[0] != XY(0, 0));
        return;
    }
    QVERIFY(list.isEmpty());
    QCOMPARE(MoveGenerator(Rules::International).count(Position(b)), 0);
}

// The search lists every position into a list it reuses: a list filled again
// must hold exactly what a fresh one gets, whatever it held before, moves
// that spilled from its array included.
void tst_movelist::refillIsAFreshList_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<board>("before");
    QTest::addColumn<board>("after");
    const board capture = position(10, "W33 W53 W73 B44 B64 B84 B06");
    board many = position(12, "W00");
    for (int x = 1; x <= 9; x += 2)
        for (int y = 1; y <= 9; y += 2)
            many.cells[x][y] = BlackMan;
    many.cells[9][9] = 0;
    // Twelve flying kings with 136 quiet moves, more than the list's array.
    board kings = position(12, "B00");
    for (int y = 1; y < 12; y += 2)
        kings.cells[1][y] = kings.cells[11][y] = WhiteKing;
    QTest::newRow("captures, then men") << Rules::International << capture << board(10);
    QTest::newRow("more men, then fewer") << Rules::International << board(10) << position(10, "W13 B86");
    QTest::newRow("men, then a king") << Rules::International << board(10) << position(10, "WK44 B99");
    QTest::newRow("american captures, then men") << Rules::American << capture << position(10, "W22 W44 B77");
    QTest::newRow("polish men, then captures") << Rules::Polish << board(10) << capture;
    QTest::newRow("thousands of captures, then men") << Rules::Polish << many << board(12);
    QTest::newRow("men, then thousands of captures") << Rules::Polish << board(12) << many;
    QTest::newRow("men, then kings' quiet moves past the array") << Rules::International << board(12) << kings;
    QTest::newRow("kings' quiet moves past the array, then men") << Rules::International << kings << board(12);
}

void tst_movelist::refillIsAFreshList()
{
    QFETCH(Rules, rules);
    QFETCH(board, before);
    QFETCH(board, after);
    const MoveGenerator gen(rules);
    Moves reused;
    gen.list(Position(before), reused);
    QVERIFY(!reused.isEmpty());
    Moves fresh;
    const QList<Move> expected = compactList(gen, Position(after), fresh);
    QCOMPARE(compactList(gen, Position(after), reused), expected);
    QCOMPARE(int(expected.size()), int(gen.describe(Position(after)).size()));
    // A copy holds the same moves, and a copy over a longer list too.
    Moves copy = reused;
    QCOMPARE(QList<Move>(copy.begin(), copy.end()), expected);
    gen.list(Position(before), copy);
    copy = reused;
    QCOMPARE(QList<Move>(copy.begin(), copy.end()), expected);
}

QTEST_GUILESS_MAIN(tst_movelist)
#include "tst_movelist.moc"
