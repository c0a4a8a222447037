#include "enginefixture.h"

#include "amengine.h"
#include "enginefactory.h"
#include "intengine.h"
#include "polengine.h"

#include <QtTest>

#include <memory>

using fixture::position;
using fixture::text;

namespace {

// An International engine that counts the live engines of its kind, to see
// that deleting an engine or refilling its list frees the subtree below.
class CountingEngine : public IntEngine {
public:
    CountingEngine(board* b, thinkStatistic* st) : IntEngine(b, 1, st, b->size) { ++alive; }
    ~CountingEngine() override { --alive; }
    static int alive;
};
int CountingEngine::alive = 0;

// Gives every listed move a child position and engine, `levels` deep.
void grow(AbstractEngine* e, thinkStatistic* st, int levels)
{
    e->FillMoveList();
    if (levels == 0)
        return;
    for (int i = 0; i < e->moveList.size(); ++i) {
        LegalMove& m = e->moveList[i];
        m.childBoard = new board(*e->position);
        e->makeMove(m.childBoard, &m);
        m.childEngine = new CountingEngine(m.childBoard, st);
        grow(m.childEngine, st, levels - 1);
    }
}

board blackToMove(board b)
{
    b.whiteToMove = 0;
    return b;
}

} // namespace
Q_DECLARE_METATYPE(board)

class tst_movelist : public QObject {
    Q_OBJECT

private slots:
    void init() { XY::B_SIZE = 10; }
    void listedMoves_data();
    void listedMoves();
    void startingCounts_data();
    void startingCounts();
    void quietMoveMarks();
    void nothingToMove_data();
    void nothingToMove();
    void makeMoveCrowns_data();
    void makeMoveCrowns();
    void makeMoveCapture();
    void notCapturingList();
    void aboutToPass_data();
    void aboutToPass();
    void getLegalMoveBounds();
    void classesAndClones();
    void deletingFreesTheTree();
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
    thinkStatistic st;
    IntEngine e(&position, 1, &st, 10);
    QVERIFY(!e.FillMoveList());
    QCOMPARE(text(e.moveList), moves);
    QVERIFY(!e.isCapture());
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
    XY::B_SIZE = size;
    board b(size);
    b.whiteToMove = white;
    thinkStatistic st;
    IntEngine in(&b, 1, &st, size);
    AmEngine am(&b, 1, &st, size);
    in.FillMoveList();
    am.FillMoveList();
    QCOMPARE(in.moveList.size(), moves);
    QCOMPARE(am.moveList.size(), moves);
}

void tst_movelist::quietMoveMarks()
{
    board b(10);
    b.cells[0][0] |= CellQuietMark; // a stale mark on a man that cannot move
    thinkStatistic st;
    IntEngine e(&b, 1, &st, 10);
    e.FillMoveList();
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 4; ++y)
            if ((x + y) % 2 == 0)
                QCOMPARE(bool(b.cells[x][y] & CellQuietMark), y == 3);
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
    board b = position(10, pieces);
    thinkStatistic st;
    IntEngine e(&b, 1, &st, 10);
    if (pieces == QLatin1String("WK00 W11 W22")) {
        // The men still move; only the king is boxed in.
        QVERIFY(!e.FillMoveList());
        for (const LegalMove& m : e.moveList)
            QVERIFY(m.path[0] != XY(0, 0));
        return;
    }
    QVERIFY(e.FillMoveList());
    QVERIFY(e.moveList.isEmpty());
    QVERIFY(!e.isCapture());
}

void tst_movelist::makeMoveCrowns_data()
{
    QTest::addColumn<QString>("pieces");
    QTest::addColumn<bool>("white");
    QTest::addColumn<QString>("move");
    QTest::addColumn<int>("code");
    QTest::newRow("White man") << "W18" << true << "18-09" << int(WhiteKing);
    QTest::newRow("Black man") << "B11" << false << "11-00" << int(BlackKing);
    QTest::newRow("White king") << "WK18" << true << "18-09" << int(WhiteKing);
    QTest::newRow("Black king") << "BK11" << false << "11-00" << int(BlackKing);
    QTest::newRow("White man short") << "W17" << true << "17-08" << int(WhiteMan);
    QTest::newRow("White king on row 0") << "WK11" << true << "11-00" << int(WhiteKing);
}

void tst_movelist::makeMoveCrowns()
{
    QFETCH(QString, pieces);
    QFETCH(bool, white);
    QFETCH(QString, move);
    QFETCH(int, code);
    board b = position(10, pieces, white);
    thinkStatistic st;
    IntEngine e(&b, 1, &st, 10);
    e.FillMoveList();
    LegalMove* m = nullptr;
    for (int i = 0; i < e.moveList.size(); ++i)
        if (text(e.moveList[i]) == move)
            m = &e.moveList[i];
    QVERIFY(m);
    e.makeMove(&b, m);
    const XY to = m->path.last();
    QCOMPARE(int(b.cells[to.x][to.y] & CellPieceBits), code);
    QCOMPARE(int(*b.Get(m->path.first())), 0);
    QCOMPARE(int(b.whiteToMove), white ? 0 : 1);
    QCOMPARE(b.plyCount, 1);
}

void tst_movelist::makeMoveCapture()
{
    // A man passing the crowning row in a capture stays a man; a capture that
    // ends on its start square keeps its piece; the taken pieces go.
    thinkStatistic st;
    board b = position(10, "W57 B68 B88");
    IntEngine e(&b, 1, &st, 10);
    e.FillMoveList();
    QCOMPARE(text(e.moveList), QStringLiteral("57-79-97x68,88"));
    e.makeMove(&b, &e.moveList[0]);
    QCOMPARE(int(b.cells[9][7] & CellPieceBits), int(WhiteMan));
    QCOMPARE(int(b.cells[6][8]), 0);
    QCOMPARE(int(b.cells[8][8]), 0);

    b = position(10, "W22 B33 B53 B51 B31");
    e.FillMoveList();
    QCOMPARE(text(e.moveList), QStringLiteral("22-44-62-40-22x33,53,51,31 22-40-62-44-22x31,51,53,33"));
    e.makeMove(&b, &e.moveList[0]);
    QCOMPARE(int(b.cells[2][2] & CellPieceBits), int(WhiteMan));
    int w = 0, bl = 0;
    b.countPieces(w, bl);
    QCOMPARE(w, 1);
    QCOMPARE(bl, 0);
}

void tst_movelist::notCapturingList()
{
    board b = position(10, "W22 B33");
    thinkStatistic st;
    IntEngine e(&b, 1, &st, 10);
    e.FillMoveList();
    QVERIFY(e.isCapture());
    MoveList quiet;
    quiet.append(LegalMove(XY(9, 9), XY(8, 8))); // emptied first
    QVERIFY(e.FillNotCapturingMoveList(&quiet, &b));
    QCOMPARE(text(quiet), QStringLiteral("22-13"));
    b = position(10, "W00 B11 B22");
    QVERIFY(!e.FillNotCapturingMoveList(&quiet, &b));
    QVERIFY(quiet.isEmpty());
}

void tst_movelist::aboutToPass_data()
{
    QTest::addColumn<QString>("pieces");
    QTest::addColumn<bool>("white");
    QTest::addColumn<bool>("passing");
    QTest::newRow("White man on row 8") << "W28" << true << true;
    QTest::newRow("White man blocked on row 8") << "W08 B19" << true << false;
    QTest::newRow("White man on row 7") << "W17" << true << false;
    QTest::newRow("White king on row 8") << "WK28" << true << false;
    QTest::newRow("Black man on row 1") << "B31" << false << true;
    QTest::newRow("Black man on row 2") << "B22" << false << false;
}

void tst_movelist::aboutToPass()
{
    QFETCH(QString, pieces);
    QFETCH(bool, white);
    QFETCH(bool, passing);
    board b = position(10, pieces, white);
    thinkStatistic st;
    IntEngine e(&b, 1, &st, 10);
    QVERIFY(!e.aboutToPass()); // no marks before the first listing
    e.FillMoveList();
    QCOMPARE(e.aboutToPass(), passing);
}

void tst_movelist::getLegalMoveBounds()
{
    board b(10);
    thinkStatistic st;
    IntEngine e(&b, 1, &st, 10);
    QVERIFY(!e.getLegalMove(0));
    e.FillMoveList();
    QCOMPARE(e.getLegalMove(0), &e.moveList[0]);
    QCOMPARE(e.getLegalMove(8), &e.moveList[8]);
    QVERIFY(!e.getLegalMove(9));
    QVERIFY(!e.getLegalMove(-1));
}

void tst_movelist::classesAndClones()
{
    board b(10);
    board c(8);
    thinkStatistic st;
    std::unique_ptr<AbstractEngine> engines[] = {std::make_unique<IntEngine>(&b, 1, &st, 10),
                                                  std::make_unique<PolEngine>(&b, 1, &st, 10),
                                                  std::make_unique<AmEngine>(&b, 1, &st, 10)};
    const char* names[] = {"IntEngine", "PolEngine", "AmEngine"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(QString(engines[i]->className()), QString(names[i]));
        std::unique_ptr<AbstractEngine> clone(engines[i]->selfClone(&c, 35, &st, 8));
        QCOMPARE(QString(clone->className()), QString(names[i]));
        QCOMPARE(clone->position, &c);
        QCOMPARE(clone->depthTenths, 35);
        QCOMPARE(clone->statistic, &st);
        QCOMPARE(clone->size, 8);
        QVERIFY(clone->moveList.isEmpty());
    }
}

void tst_movelist::deletingFreesTheTree()
{
    board b(10);
    thinkStatistic st;
    auto* root = new CountingEngine(&b, &st);
    grow(root, &st, 2);
    QCOMPARE(CountingEngine::alive, 1 + 9 + 81);
    // Refilling frees the children and their own children.
    root->FillMoveList();
    QCOMPARE(CountingEngine::alive, 1);
    for (const LegalMove& m : root->moveList)
        QVERIFY(!m.childEngine && !m.childBoard);
    grow(root, &st, 2);
    delete root;
    QCOMPARE(CountingEngine::alive, 0);
}

QTEST_GUILESS_MAIN(tst_movelist)
#include "tst_movelist.moc"

// An engine fills its list again for every position it is bound to, and the
// listing reuses the moves already there: a refill must give exactly what a new
// engine lists, with none of the old moves' squares, captures or search results.
void tst_movelist::refillIsAFreshList_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<board>("before");
    QTest::addColumn<board>("after");
    const board capture = position(10, "W33 W53 W73 B44 B64 B84 B06");
    QTest::newRow("captures, then men") << Rules::International << capture << board(10);
    QTest::newRow("more men, then fewer") << Rules::International << board(10) << position(10, "W13 B86");
    QTest::newRow("men, then a king") << Rules::International << board(10) << position(10, "WK44 B99");
    QTest::newRow("american captures, then men") << Rules::American << capture << position(10, "W22 W44 B77");
    QTest::newRow("polish men, then captures") << Rules::Polish << board(10) << capture;
}

void tst_movelist::refillIsAFreshList()
{
    QFETCH(Rules, rules);
    QFETCH(board, before);
    QFETCH(board, after);
    thinkStatistic st;
    board b = before;
    std::unique_ptr<AbstractEngine> e(createEngine(rules, &b, 1, &st, 10));
    QVERIFY(!e->FillMoveList());
    for (LegalMove& m : e->moveList) {
        m.score = 123;
        m.reduction = 4;
    }

    b = after;
    board fresh = after;
    std::unique_ptr<AbstractEngine> f(createEngine(rules, &fresh, 1, &st, 10));
    QCOMPARE(e->FillMoveList(), f->FillMoveList());
    QCOMPARE(text(e->moveList), text(f->moveList));
    for (const LegalMove& m : std::as_const(e->moveList)) {
        QCOMPARE(m.score, 0);
        QCOMPARE(m.reduction, 0);
        QVERIFY(!m.childEngine && !m.childBoard);
    }
}
