#include "abstractengine.h"
#include "amengine.h"
#include "board.h"
#include "hashtable.h"
#include "intengine.h"
#include "recordingseam.h"
#include "squaresvalue.h"
#include "thinkstatistic.h"

#include <QHash>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A game tree written by the test: each position is a node number kept in the
// cells of a 10-square board, its moves lead to the listed nodes, and its
// evaluation is the node's own value. Nothing on the board looks like a piece
// to the passage analysis except the runaway man a node may ask for.
struct Tree {
    struct Node {
        QList<int> kids;
        int eval = 0;
        bool capture = false;
        bool runaway = false;
    };

    QHash<int, Node> nodes;
    // Nodes not in `nodes`: none, or made up from their number.
    std::function<Node(int)> rule;
    QList<int> evaluated;
    QHash<int, int> listed;  // FillMoveList calls per node
    QHash<int, int> budget;  // depthTenths at the last listing
    int next = 1;

    Node node(int id) const
    {
        const auto it = nodes.constFind(id);
        if (it != nodes.constEnd())
            return *it;
        return rule ? rule(id) : Node();
    }
    int add(const QList<int>& kids, int eval = 0, bool capture = false, bool runaway = false)
    {
        const int id = next++;
        nodes.insert(id, Node{kids, eval, capture, runaway});
        return id;
    }
    // A node with three moves, evaluable anywhere at or past the horizon.
    int leaf(int eval, bool runaway = false)
    {
        const int a = next++;
        const int b = next++;
        const int c = next++;
        return add({a, b, c}, eval, false, runaway);
    }

    // Node bits on rows 0 to 4; filler on the light squares of rows 5 to 9
    // keeps the position out of the late phase.
    void encode(board* b, int id) const
    {
        const unsigned char ply = b->whiteToMove;
        const int plies = b->plyCount;
        b->size = 10;
        b->clear();
        const quint32 bits = quint32(id);
        for (int k = 0; k < 50; ++k)
            if (k >= 32 || (bits >> k) & 1u)
                b->cells[k % 10][k / 10] = CellKing;
        for (int y = 5; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if ((x + y) % 2)
                    b->cells[x][y] = CellKing;
        if (node(id).runaway) {
            b->cells[3][5] = WhiteMan;
            b->cells[8][8] = BlackKing;
        }
        b->whiteToMove = ply;
        b->plyCount = plies;
    }
    static int decode(const board* b)
    {
        quint32 bits = 0;
        for (int k = 0; k < 32; ++k)
            if (b->cells[k % 10][k / 10] & CellKing)
                bits |= 1u << k;
        return int(bits);
    }
};

class TreeEngine : public AbstractEngine {
public:
    TreeEngine(board* b, int depth, thinkStatistic* st, Tree* t)
        : AbstractEngine(b, depth, st, 10), tree(t)
    {
    }

    int id() const { return Tree::decode(position); }

    bool FillMoveList() override
    {
        freeChildren();
        moveList.clear();
        const int me = id();
        tree->listed[me] += 1;
        tree->budget[me] = depthTenths;
        const Tree::Node n = tree->node(me);
        for (int kid : n.kids) {
            LegalMove m(XY(me, 0), XY(kid, 0));
            if (n.capture)
                m.taken.append(XY(1, 1));
            moveList.append(m);
        }
        return moveList.isEmpty();
    }
    bool FillNotCapturingMoveList(MoveList*, board*) override { return false; }
    const char* className() override { return "TreeEngine"; }
    int materialScore(heuristic*) override
    {
        statistic->evaluations += 1;
        tree->evaluated.append(id());
        return tree->node(id()).eval;
    }
    AbstractEngine* selfClone(board* b, int depth, thinkStatistic* st, int) override
    {
        return new TreeEngine(b, depth, st, tree);
    }
    bool aboutToPass() override { return false; }
    int SafeDiag(XY&, int) override { return 0; }
    void makeMove(board* b, LegalMove* m) override
    {
        b->whiteToMove ^= 1;
        b->plyCount += 1;
        tree->encode(b, m->path.last().x);
    }

    Tree* tree;
};

// A tree without end: every node has `branching` moves and a value from -300
// to 300 made up from its number, so results are reproducible.
Tree::Node uniformNode(int id, int branching)
{
    Tree::Node n;
    const quint32 u = quint32(id);
    for (int i = 1; i <= branching; ++i)
        n.kids.append(int(u * quint32(branching + 1) + quint32(i)));
    quint32 h = u * 2654435761u;
    h ^= h >> 15;
    n.eval = int(h % 601u) - 300;
    return n;
}

const Score None(Score::None, -1);
// What an output argument holds when the code under test did not write it.
constexpr int NotComputed = 12345;

struct MoveImage {
    int to;
    int score;
    bool operator==(const MoveImage& o) const { return to == o.to && score == o.score; }
};

QList<MoveImage> image(const MoveList& list)
{
    QList<MoveImage> out;
    for (const LegalMove& m : list)
        out.append({m.path.last().x, m.score});
    return out;
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gameOverAtPly2_data();
    void gameOverAtPly2();
    void forcedMovesNeverEvaluated();
    void whenANodeIsEvaluated_data();
    void whenANodeIsEvaluated();
    void captureGivesSevenTenths();
    void captureOnTheRealBoard();
    void senseLessSacryfice_data();
    void senseLessSacryfice();
    void canUseHT_data();
    void canUseHT();
    void depthUpdate_data();
    void depthUpdate();
    void updatePoints_data();
    void updatePoints();
    void breakAbandonsBelowTheRoot();
    void decidedMovesAreNotSearchedAgain();
    void equalValuesLaterMoveWins();
    void upperTreeIsKept();
    void favouriteMove_data();
    void favouriteMove();

    void noLegalMove();
    void singleMoveUnderTimedLevel_data();
    void singleMoveUnderTimedLevel();
    void singleMoveUnderEasy2();
    void forcedWinStopsTheThinking();
    void favouriteMoveStops_data();
    void favouriteMoveStops();
    void breakReturnsThePreviousIteration();
    void breakInTheFirstIteration();
    void fixedDepthIsReproducible();
    void forcedCircleEnds_data();
    void forcedCircleEnds();
    void phaseOfThePosition_data();
    void phaseOfThePosition();
    void timeBankAfterATimedSearch_data();
    void timeBankAfterATimedSearch();

private:
    TreeEngine* engineAt(int id, int depthTenths, bool whiteToMove = true);
    Score search(int ply, LegalMove** move = nullptr);

    Tree tree;
    thinkStatistic st;
    std::unique_ptr<board> pos;
    std::unique_ptr<TreeEngine> engine;
    std::unique_ptr<RecordingSeam> seam;
    qint64 now = 0;
    BestLine line;
};

void TestSearch::initTestCase()
{
    AbstractEngine::pHT = &HT;
}

void TestSearch::init()
{
    tree = Tree();
    st = thinkStatistic();
    now = 0;
    st.setClock([this] { return now; });
    st.randRange = 1;
    XY::B_SIZE = 10;
    HT.clear();
    AbstractEngine::breakThinking = false;
    AbstractEngine::isGambit = false;
    AbstractEngine::absHorizon = -1;
    AbstractEngine::eventLoop = 0;
    AbstractEngine::pSQV = nullptr;
    seam = std::make_unique<RecordingSeam>();
    line.reset();
}

void TestSearch::cleanup()
{
    engine.reset();
    pos.reset();
    seam.reset();
    AbstractEngine::breakThinking = false;
}

TreeEngine* TestSearch::engineAt(int id, int depthTenths, bool whiteToMove)
{
    engine.reset();
    pos = std::make_unique<board>(10);
    pos->whiteToMove = whiteToMove ? 1 : 0;
    tree.encode(pos.get(), id);
    engine = std::make_unique<TreeEngine>(pos.get(), depthTenths, &st, &tree);
    return engine.get();
}

// A node call with an open window, as a child of an unseen parent.
Score TestSearch::search(int ply, LegalMove** move)
{
    Score best(0, 0);
    if (ply > 0)
        AbstractEngine::absHorizon = engine->position->plyCount + engine->depthTenths / 10;
    LegalMove* m = engine->getBestMove(ply, best, None, None, line);
    if (move)
        *move = m;
    return best;
}

void TestSearch::gameOverAtPly2_data()
{
    QTest::addColumn<bool>("giveAway");
    QTest::addColumn<int>("expected");
    QTest::newRow("normal") << false << -999998;
    QTest::newRow("give-away") << true << 999998;
}

void TestSearch::gameOverAtPly2()
{
    QFETCH(bool, giveAway);
    QFETCH(int, expected);
    st.giveAway = giveAway;
    engineAt(tree.add({}), 30);
    LegalMove* m = reinterpret_cast<LegalMove*>(&st);
    const Score best = search(2, &m);
    QCOMPARE(m, nullptr);
    QCOMPARE(best.value, expected);
    QVERIFY(best.aroundGameOver());
    QCOMPARE(st.evaluations, 0);

    // One ply up the parent sees the win (the loss in give-away) and plays it.
    const int lost = tree.add({});
    const int parent = tree.add({lost, tree.leaf(0), tree.leaf(0)});
    engineAt(parent, 20);
    LegalMove* move = nullptr;
    const Score up = search(1, &move);
    QVERIFY(move);
    QCOMPARE(engine->moveList[0].score, giveAway ? -999998 : 999998);
    QCOMPARE(move->path.last().x == lost, !giveAway);
    QCOMPARE(up.value, giveAway ? 7 : 999998);
}

// However deep, a position with a single move is searched on, never evaluated.
void TestSearch::forcedMovesNeverEvaluated()
{
    const int end = tree.leaf(300);
    QList<int> chain;
    int id = end;
    for (int k = 0; k < 8; ++k) {
        id = tree.add({id}, 5000);
        chain.append(id);
    }
    engineAt(id, 10);
    LegalMove* move = nullptr;
    const Score best = search(0, &move);
    QCOMPARE(tree.evaluated, QList<int>{end});
    QCOMPARE(st.maxPly, 8);
    // Eight plies down the end is evaluated for the root's own side.
    QCOMPARE(best.value, 300);
    QCOMPARE(move, &engine->moveList[0]);
    QCOMPARE(line.top, 8);
    for (int k = 0; k < 8; ++k)
        QCOMPARE(line.to[k].x, k < 7 ? chain[6 - k] : end);
}

// A node searched with an open window at ply `ply` under horizon 2.
void TestSearch::whenANodeIsEvaluated_data()
{
    QTest::addColumn<int>("ply");
    QTest::addColumn<int>("moves");
    QTest::addColumn<bool>("runaway");
    QTest::addColumn<bool>("white");
    QTest::addColumn<bool>("evaluated");
    QTest::addColumn<int>("value");
    QTest::newRow("before the horizon") << 1 << 3 << false << true << false << 0;
    QTest::newRow("horizon, three moves") << 2 << 3 << false << true << true << 40;
    QTest::newRow("horizon, two moves") << 2 << 2 << false << true << false << 0;
    QTest::newRow("horizon, one move") << 2 << 1 << false << true << false << 0;
    QTest::newRow("3 past, two moves") << 5 << 2 << false << true << false << 0;
    QTest::newRow("4 past, two moves") << 6 << 2 << false << true << true << 40;
    QTest::newRow("9 past, one move") << 11 << 1 << false << true << false << 0;
    QTest::newRow("horizon, runaway") << 2 << 3 << true << true << false << 0;
    // The passage analysis adds 20 per unit of freedom (3 here) for the side to move.
    QTest::newRow("1 past, runaway, White") << 3 << 3 << true << true << true << 40 + 60;
    QTest::newRow("1 past, runaway, Black") << 3 << 3 << true << false << true << 40 - 60;
}

void TestSearch::whenANodeIsEvaluated()
{
    QFETCH(int, ply);
    QFETCH(int, moves);
    QFETCH(bool, runaway);
    QFETCH(bool, white);
    QFETCH(bool, evaluated);
    QFETCH(int, value);
    QList<int> kids;
    for (int i = 0; i < moves; ++i)
        kids.append(tree.leaf(-7));
    const int id = tree.add(kids, 40, false, runaway);
    engineAt(id, 20, white);
    LegalMove* move = nullptr;
    const Score best = search(ply, &move);
    QCOMPARE(tree.evaluated.contains(id), evaluated);
    if (evaluated) {
        QCOMPARE(move, nullptr);
        QCOMPARE(best.value, value);
        QCOMPARE(best.plies, engine->position->plyCount);
        QCOMPARE(tree.evaluated.size(), 1);
    } else {
        // Searched on: every child evaluated (two-move children go deeper still).
        QVERIFY(move);
        for (int kid : kids)
            QVERIFY(tree.evaluated.contains(kid));
        QVERIFY(best.value >= 7);
    }
}

// A capture position is never evaluated and hands 0.7 ply more to its children;
// a quiet one hands down its own budget.
void TestSearch::captureGivesSevenTenths()
{
    const QList<int> quietKids = {tree.leaf(1), tree.leaf(2), tree.leaf(3)};
    const int quiet = tree.add(quietKids, 0, false);
    const QList<int> captureKids = {tree.leaf(1), tree.leaf(2), tree.leaf(3)};
    const int capture = tree.add(captureKids, 0, true);
    const int deepCapture = tree.add({tree.leaf(1), tree.leaf(2), tree.leaf(3)}, 0, true);

    engineAt(capture, 20);
    search(2);
    QVERIFY(!tree.evaluated.contains(capture));
    for (int kid : captureKids)
        QCOMPARE(tree.budget.value(kid), 27);

    engineAt(quiet, 20);
    search(1);
    for (int kid : quietKids)
        QCOMPARE(tree.budget.value(kid), 20);

    engineAt(deepCapture, 20);
    search(9);
    QVERIFY(!tree.evaluated.contains(deepCapture));
}

void TestSearch::captureOnTheRealBoard()
{
    // White man (4, 4) must take the Black man on (5, 5); Black has two more men.
    board b(10);
    b.clear();
    b.cells[4][4] = WhiteMan;
    b.cells[0][0] = WhiteMan;
    b.cells[5][5] = BlackMan;
    b.cells[9][9] = BlackMan;
    b.cells[1][9] = BlackMan;
    SquaresValue sqv(10, false);
    IntEngine e(&b, 20, &st, 10);
    e.setSQV(&sqv);
    AbstractEngine::absHorizon = -1;
    Score best(0, 0);
    BestLine l;
    e.FillMoveList();
    QVERIFY(e.isCapture());
    LegalMove* m = e.getBestMove(0, best, None, None, l);
    QVERIFY(m);
    for (const LegalMove& rm : *e.getMoveList()) {
        QVERIFY(rm.childEngine);
        QCOMPARE(rm.childEngine->depthTenths, 27);
    }
    QCOMPARE(l.from[0], XY(4, 4));
    QCOMPARE(l.to[0], XY(6, 6));
    AbstractEngine::pSQV = nullptr;
}

// `material` is the node's own, from its side to move; `seen` is what the test
// reports through its last argument, left alone where the bounds rule it out.
void TestSearch::senseLessSacryfice_data()
{
    QTest::addColumn<int>("material");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<int>("parentAlpha");
    QTest::addColumn<bool>("gambit");
    QTest::addColumn<bool>("giveAway");
    QTest::addColumn<bool>("prune");
    QTest::addColumn<int>("seen");
    QTest::newRow("no parent bound") << 5000 << 0 << Score::None << false << false << false << NotComputed;
    QTest::newRow("parent has won") << 5000 << 0 << 999950 << false << false << false << NotComputed;
    QTest::newRow("node has won") << 5000 << 999950 << 1000 << false << false << false << NotComputed;
    QTest::newRow("parent holds a man more") << 0 << 0 << 1000 << false << false << true << 0;
    QTest::newRow("half a man rounds up") << 0 << 0 << 500 << false << false << true << 0;
    QTest::newRow("less than half") << 0 << 0 << 499 << false << false << false << 0;
    QTest::newRow("parent a man down") << 1000 << 0 << 0 << false << false << true << 1000;
    QTest::newRow("parent a man up") << -1000 << 0 << 0 << false << false << false << -1000;
    QTest::newRow("gambit forgives one") << 0 << 0 << 1000 << true << false << false << 0;
    QTest::newRow("gambit, two behind") << 0 << 0 << 1500 << true << false << true << 0;
    QTest::newRow("give-away reverses") << -1000 << 0 << 0 << false << true << true << 1000;
    QTest::newRow("give-away, man to lose") << 1000 << 0 << 0 << false << true << false << -1000;
}

void TestSearch::senseLessSacryfice()
{
    QFETCH(int, material);
    QFETCH(int, alpha);
    QFETCH(int, parentAlpha);
    QFETCH(bool, gambit);
    QFETCH(bool, giveAway);
    QFETCH(bool, prune);
    QFETCH(int, seen);
    const int id = tree.add({tree.leaf(0), tree.leaf(0)}, material);
    engineAt(id, 30);
    AbstractEngine::isGambit = gambit;
    st.giveAway = giveAway;
    Score a(alpha, 0);
    Score pa(parentAlpha, 0);
    int out = NotComputed;
    QCOMPARE(engine->senseLessSacryfice(a, pa, out), prune);
    QCOMPARE(st.sacrificeCuts, prune ? 1 : 0);
    QCOMPARE(out, seen);

    // In the tree: a quiet node before the horizon returns its material at once.
    if (prune) {
        engineAt(id, 30);
        AbstractEngine::absHorizon = 3;
        Score best(0, 0);
        QCOMPARE(engine->getBestMove(1, best, a, pa, line), nullptr);
        QCOMPARE(best.value, seen);
        QCOMPARE(best.plies, engine->position->plyCount);
        QCOMPARE(st.sacrificeCuts, 2);
        QVERIFY(!engine->moveList.first().childEngine);
    }
}

// The stored search ran with alpha 100 and parent alpha -200 at horizon 6; the
// child would now be searched with (childAlpha, childParentAlpha).
void TestSearch::canUseHT_data()
{
    QTest::addColumn<int>("childAlpha");
    QTest::addColumn<int>("childParentAlpha");
    QTest::addColumn<int>("horizon");
    QTest::addColumn<int>("storedScore");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<int>("score");
    QTest::newRow("same window") << 100 << -200 << 6 << 150 << true << 150;
    QTest::newRow("narrower window") << 120 << -150 << 6 << 140 << true << 140;
    QTest::newRow("alpha below stored") << 99 << -200 << 6 << 150 << false << 0;
    QTest::newRow("parent alpha below") << 100 << -201 << 6 << 150 << false << 0;
    QTest::newRow("open window, closed store") << Score::None << Score::None << 6 << 150 << false << 0;
    QTest::newRow("deeper iteration") << 100 << -200 << 7 << 150 << false << 0;
    QTest::newRow("reaches beta") << 100 << -200 << 6 << 200 << true << Score::None;
    QTest::newRow("just below beta") << 100 << -200 << 6 << 199 << true << 199;
}

void TestSearch::canUseHT()
{
    QFETCH(int, childAlpha);
    QFETCH(int, childParentAlpha);
    QFETCH(int, horizon);
    QFETCH(int, storedScore);
    QFETCH(bool, usable);
    QFETCH(int, score);
    engineAt(tree.leaf(0), 30);
    board stored = *engine->position;
    stored.storedScore = storedScore;
    stored.storedAlpha = 100;
    stored.storedParentAlpha = -200;
    stored.storedHorizon = 6;
    QVERIFY(HT.insert(&stored));
    AbstractEngine::absHorizon = horizon;

    board child = *engine->position;
    child.plyCount = 17;
    QCOMPARE(engine->canUseHT(&child, childAlpha, childParentAlpha), usable);
    if (usable) {
        QCOMPARE(child.storedScore, score);
        QCOMPARE(child.storedAlpha, 100);
        QCOMPARE(child.storedParentAlpha, -200);
        QCOMPARE(child.storedHorizon, 6);
    } else {
        QCOMPARE(child.storedScore, engine->position->storedScore);
    }
    board stranger = child;
    stranger.whiteToMove ^= 1;
    QVERIFY(!engine->canUseHT(&stranger, 100, -200));
}

void TestSearch::depthUpdate_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("reduction");
    const int d[] = {0, 59, 60, 119, 120, 239, 240, 299, 300, 420, 479, 480, 500, 501, 624,
                     625, 749, 750, 874, 875, 999, 1000, 5000};
    const int r[] = {0, 0, 1, 1, 2, 3, 4, 4, 5, 7, 7, 8, 8, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8};
    for (int i = 0; i < int(sizeof d / sizeof d[0]); ++i)
        QTest::addRow("d=%d", d[i]) << 200 << 200 - d[i] << r[i];
    QTest::newRow("no result") << 200 << Score::None << 5;
    QTest::newRow("at the loss bound") << 200 << -1000000 << 5;
    QTest::newRow("best is a win") << 999990 << 0 << 0;
    QTest::newRow("best is a loss") << -999990 << -999999 << 0;
    QTest::newRow("best has no result") << Score::None << Score::None << 5;
}

void TestSearch::depthUpdate()
{
    QFETCH(int, top);
    QFETCH(int, score);
    QFETCH(int, reduction);
    engineAt(1, 30);
    MoveList list;
    LegalMove weak(XY(0, 0), XY(1, 1));
    weak.score = score;
    weak.reduction = 99;
    LegalMove best(XY(0, 0), XY(2, 2));
    best.score = top;
    best.reduction = 99;
    list << weak << best;
    engine->depthUpdate(&list);
    QCOMPARE(list[0].reduction, reduction);
    QCOMPARE(list[1].reduction, top == Score::None ? 5 : 0);
}

void TestSearch::updatePoints_data()
{
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<int>("best");
    QTest::addColumn<int>("expected");
    QTest::newRow("alone") << QList<int>{100, 0, -50} << 100 << 100;
    QTest::newRow("one near") << QList<int>{100, 70, -50} << 100 << 107;
    QTest::newRow("one just too far") << QList<int>{100, 69, -50} << 100 << 100;
    QTest::newRow("four near") << QList<int>{100, 90, 80, 75, 71} << 100 << 121;
    QTest::newRow("five near, capped") << QList<int>{100, 99, 98, 97, 96, 95} << 100 << 121;
    QTest::newRow("two moves") << QList<int>{100, 100} << 100 << 100;
    QTest::newRow("decided") << QList<int>{999990, 999990, 999990} << 999990 << 999990;
    // Every move without result: no score to improve.
    QTest::newRow("none") << QList<int>{Score::None, Score::None, Score::None} << Score::None
                          << Score::None;
}

void TestSearch::updatePoints()
{
    QFETCH(QList<int>, scores);
    QFETCH(int, best);
    QFETCH(int, expected);
    engineAt(1, 30);
    for (int s : scores) {
        LegalMove m(XY(0, 0), XY(1, 1));
        m.score = s;
        engine->moveList.append(m);
    }
    Score b(best, 4);
    engine->updatePoints(b);
    QCOMPARE(b.value, expected);
    QCOMPARE(b.plies, 4);
}

// BREAK: below the root a node returns none at once; the root still goes
// through its moves, and when all come back without result it returns none,
// not a score that would look like a decided game.
void TestSearch::breakAbandonsBelowTheRoot()
{
    const int id = tree.add({tree.leaf(5), tree.leaf(6), tree.leaf(7)});
    engineAt(id, 10);
    AbstractEngine::breakThinking = true;
    LegalMove* move = reinterpret_cast<LegalMove*>(&st);
    Score best = search(1, &move);
    QCOMPARE(move, nullptr);
    QVERIFY(best.isNone());
    QCOMPARE(best.plies, -1);
    QCOMPARE(st.nodes, 0);
    QVERIFY(engine->moveList.isEmpty());

    best = search(0, &move);
    QCOMPARE(move, nullptr);
    QVERIFY(best.isNone());
    QVERIFY(!best.aroundGameOver());
    QCOMPARE(st.nodes, 1);
    QCOMPARE(engine->moveList.size(), 3);
    for (const LegalMove& m : engine->moveList)
        QCOMPARE(m.score, Score::None);
    QVERIFY(tree.evaluated.isEmpty());
}

// A result found decided in one iteration is final in the next.
void TestSearch::decidedMovesAreNotSearchedAgain()
{
    const int lost = tree.add({});
    const int node = tree.add({tree.leaf(10), lost, tree.leaf(20)});
    engineAt(node, 20);
    LegalMove* move = nullptr;
    Score best = search(1, &move);
    QCOMPARE(best.value, 999998);
    QCOMPARE(tree.listed.value(lost), 1);
    const int searchedOnce = st.nodes;

    best = search(1, &move);
    QCOMPARE(tree.listed.value(lost), 1);
    QCOMPARE(tree.evaluated.count(engine->moveList[0].path.last().x), 2);
    QCOMPARE(best.value, 999998);
    QVERIFY(move);
    QCOMPARE(move->path.last().x, lost);
    QCOMPARE(move->score, 999998);
    QCOMPARE(st.nodes, 2 * searchedOnce - 1);
}

void TestSearch::equalValuesLaterMoveWins()
{
    const QList<int> kids = {tree.leaf(-30), tree.leaf(-30), tree.leaf(-30), tree.leaf(50)};
    engineAt(tree.add(kids), 10);
    LegalMove* move = nullptr;
    const Score best = search(0, &move);
    // Three moves of 30 make the best 44.
    QCOMPARE(best.value, 44);
    QCOMPARE(move, &engine->moveList[2]);
    QCOMPARE(line.from[0], XY(engine->id(), 0));
    QCOMPARE(line.to[0], XY(kids[2], 0));
    QCOMPARE(line.top, 1);
}

// Positions at plies 1 to 3 keep their lists and children between iterations;
// below that everything is deleted as soon as it is searched.
void TestSearch::upperTreeIsKept()
{
    tree.rule = [](int id) { return uniformNode(id, 3); };
    engineAt(1, 50);
    search(0);
    int kept[5] = {0, 0, 0, 0, 0};
    std::function<void(AbstractEngine*, int)> walk = [&](AbstractEngine* e, int ply) {
        for (const LegalMove& m : e->moveList) {
            QCOMPARE(m.childEngine != nullptr, m.childBoard != nullptr);
            if (ply > 2)
                QVERIFY(!m.childEngine);
            if (m.childEngine) {
                ++kept[ply + 1];
                walk(m.childEngine, ply + 1);
            }
        }
    };
    walk(engine.get(), 0);
    QCOMPARE(kept[1], 3);
    QVERIFY(kept[2] > 3);
    QVERIFY(kept[3] > 3);
    QCOMPARE(kept[4], 0);
}

void TestSearch::favouriteMove_data()
{
    QTest::addColumn<bool>("gambit");
    QTest::addColumn<int>("depthTenths");
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<bool>("favourite");
    QTest::newRow("801 ahead") << false << 30 << QList<int>{0, 801, -5} << true;
    QTest::newRow("800 ahead") << false << 30 << QList<int>{0, 800, -5} << false;
    QTest::newRow("too shallow") << false << 20 << QList<int>{0, 5000} << false;
    QTest::newRow("two best equal") << false << 40 << QList<int>{900, 0, 900} << false;
    QTest::newRow("others without result") << false << 30 << QList<int>{Score::None, 5} << true;
    QTest::newRow("gambit, 4 plies") << true << 40 << QList<int>{0, 5000} << false;
    QTest::newRow("gambit, 2001") << true << 50 << QList<int>{2001, 0} << true;
    QTest::newRow("gambit, 2000") << true << 50 << QList<int>{0, 2000} << false;
}

void TestSearch::favouriteMove()
{
    QFETCH(bool, gambit);
    QFETCH(int, depthTenths);
    QFETCH(QList<int>, scores);
    QFETCH(bool, favourite);
    engineAt(1, depthTenths);
    AbstractEngine::isGambit = gambit;
    for (int s : scores) {
        LegalMove m(XY(0, 0), XY(1, 1));
        m.score = s;
        engine->moveList.append(m);
    }
    QCOMPARE(engine->FavouriteMove(&engine->moveList), favourite);
    // The engine's own list keeps its order.
    for (int i = 0; i < scores.size(); ++i)
        QCOMPARE(engine->moveList[i].score, scores[i]);
}

// ---------------------------------------------------------------------------
// The drivers

void TestSearch::noLegalMove()
{
    engineAt(tree.add({}), 1);
    st.setReqTime(5);
    Score result(7, 7);
    QCOMPARE(engine->getBestMove(result, line), nullptr);
    QCOMPARE(result.value, -1000000);
    QCOMPARE(result.plies, 0);
    QCOMPARE(seam->beeps, 1);
    st.setReqDepth(2);
    QCOMPARE(engine->getBestMove(result, line), nullptr);
    QCOMPARE(result.value, -1000000);
    QCOMPARE(seam->beeps, 2);
}

// Also right after a search whose first iteration was broken off, which
// leaves BREAK set: the forced move still gets its score.
void TestSearch::singleMoveUnderTimedLevel_data()
{
    QTest::addColumn<bool>("afterBreak");
    QTest::newRow("fresh") << false;
    QTest::newRow("after a broken search") << true;
}

void TestSearch::singleMoveUnderTimedLevel()
{
    QFETCH(bool, afterBreak);
    AbstractEngine::breakThinking = afterBreak;
    const int kid = tree.add({tree.leaf(5), tree.leaf(9), tree.leaf(7)});
    engineAt(tree.add({kid}), 1);
    st.setReqTime(5);
    now = 0;
    st.setClock([this] { return now += 100000; }); // every reading is much later
    Score result(0, 0);
    LegalMove* move = engine->getBestMove(result, line);
    QCOMPARE(move, &engine->moveList[0]);
    QCOMPARE(engine->depthTenths, 20);
    QCOMPARE(engine->moveList[0].childEngine->depthTenths, 20);
    QCOMPARE(st.maxPly, 2);
    QCOMPARE(st.lastTime, 0); // no time check
    QCOMPARE(tree.listed.value(kid), 1);
    // 5, 9 and 7 at ply 2, the best of three close moves gaining 14.
    QCOMPARE(result.value, -9);
    QCOMPARE(seam->beeps, 1);
}

void TestSearch::singleMoveUnderEasy2()
{
    QList<int> grand;
    for (int i = 0; i < 3; ++i)
        grand.append(tree.leaf(10 * i));
    const int kid = tree.add(grand, -4);
    engineAt(tree.add({kid}), 1);
    st.setReqDepth(2);
    Score result(0, 0);
    LegalMove* move = engine->getBestMove(result, line);
    QCOMPARE(move, &engine->moveList[0]);
    QCOMPARE(engine->depthTenths, 20);
    // Evaluated at 1 ply (one move: not at the root), then its moves at 2 plies.
    QVERIFY(tree.evaluated.contains(kid));
    for (int g : grand)
        QVERIFY(tree.evaluated.contains(g));
    // The kept position's moves, unscored after its evaluation, lose half a
    // ply: 0, 10 and 20 at ply 2, three close moves gaining 14.
    QCOMPARE(result.value, -14);
}

void TestSearch::forcedWinStopsTheThinking()
{
    const int lost = tree.add({});
    engineAt(tree.add({tree.leaf(0), lost, tree.leaf(0)}), 1);
    st.setReqTime(99999999);
    Score result(0, 0);
    LegalMove* move = engine->getBestMove(result, line);
    QVERIFY(move);
    QCOMPARE(move->path.last().x, lost);
    QCOMPARE(result.value, 999999);
    QCOMPARE(engine->depthTenths, 30);
}

// After 3 plies the root moves are worth 14 - v for the value v of the leaves
// below them, the positions at ply 2 gaining 14 for their three equal moves.
void TestSearch::favouriteMoveStops_data()
{
    QTest::addColumn<int>("lead");
    QTest::addColumn<bool>("stops");
    QTest::newRow("801") << 801 << true;
    QTest::newRow("800") << 800 << false;
}

void TestSearch::favouriteMoveStops()
{
    QFETCH(int, lead);
    QFETCH(bool, stops);
    // Under each root move, every position has three moves and one value.
    const int base[3] = {1000, 2000, 3000};
    const int leafValue[3] = {14, 14 - lead, 14};
    tree.rule = [&](int id) {
        Tree::Node n;
        const int sub = id / 1000 - 1;
        const int local = id % 1000;
        n.eval = leafValue[sub];
        for (int i = 1; i <= 3; ++i)
            n.kids.append(base[sub] + (local * 3 + i) % 1000);
        return n;
    };
    engineAt(tree.add({base[0], base[1], base[2]}), 1);
    st.setReqTime(5);
    // Plenty of time for the first iteration, none after the second.
    st.setClock([this] { return engine && engine->depthTenths >= 40 ? 1000000 : 0; });
    Score result(0, 0);
    const int eventsBefore = seam->eventRounds;
    LegalMove* move = engine->getBestMove(result, line);
    QVERIFY(move);
    if (stops) {
        QCOMPARE(move->path.last().x, base[1]);
        QCOMPARE(engine->depthTenths, 30);
        QCOMPARE(result.value, lead);
        QCOMPARE(seam->beeps, 2);
    } else {
        QCOMPARE(engine->depthTenths, 40);
        QCOMPARE(seam->beeps, 1);
    }
    QVERIFY(seam->eventRounds > eventsBefore);
}

// BREAK during the third timed iteration: the move, the score and the root
// list are those of the second, as a search stopped by the clock after the
// second iteration shows.
void TestSearch::breakReturnsThePreviousIteration()
{
    tree.rule = [](int id) { return uniformNode(id, 6); };
    engineAt(1, 1);
    st.setReqTime(5);
    st.setClock([this] { return engine->depthTenths >= 40 ? 1000000 : 0; });
    Score expected(0, 0);
    LegalMove* m = engine->getBestMove(expected, line);
    QVERIFY(m);
    QCOMPARE(engine->depthTenths, 40);
    const int expectedTo = m->path.last().x;
    const BestLine expectedLine = line;
    const QList<MoveImage> expectedList = image(engine->moveList);

    engineAt(1, 1);
    st.setReqTime(99999999);
    st.setClock([] { return 0; });
    int roundsInThird = 0;
    seam->onEvents = [&] {
        if (engine->depthTenths == 50 && ++roundsInThird == 2)
            AbstractEngine::breakThinking = true;
    };
    Score result(0, 0);
    BestLine l;
    m = engine->getBestMove(result, l);
    QCOMPARE(roundsInThird, 2);
    QVERIFY(m);
    QCOMPARE(engine->depthTenths, 50);
    QCOMPARE(m->path.last().x, expectedTo);
    QCOMPARE(result.value, expected.value);
    QCOMPARE(image(engine->moveList), expectedList);
    QVERIFY(m >= engine->moveList.constData() && m < engine->moveList.constData() + 6);
    QVERIFY(!AbstractEngine::breakThinking);
    // The line starts with the move played, not with the broken iteration's.
    QCOMPARE(l.to[0], XY(expectedTo, 0));
    QCOMPARE(l.top, expectedLine.top);
    for (int k = 0; k < l.top; ++k)
        QCOMPARE(l.to[k], expectedLine.to[k]);
}

void TestSearch::breakInTheFirstIteration()
{
    tree.rule = [](int id) { return uniformNode(id, 6); };
    engineAt(1, 1);
    st.setReqTime(5);
    AbstractEngine::eventLoop = 40;
    seam->onEvents = [] { AbstractEngine::breakThinking = true; };
    Score result(0, 0);
    LegalMove* m = engine->getBestMove(result, line);
    QCOMPARE(m, &engine->moveList[0]);
    QCOMPARE(result.value, -1000000);
    QCOMPARE(result.plies, -1);
    QCOMPARE(engine->depthTenths, 30);
    QVERIFY(AbstractEngine::breakThinking);
    QCOMPARE(seam->beeps, 1);

    // The next search starts afresh.
    seam->onEvents = nullptr;
    st.setReqDepth(2);
    m = engine->getBestMove(result, line);
    QVERIFY(m);
    QVERIFY(!AbstractEngine::breakThinking);
    QVERIFY(!result.isNone() && result.value != -1000000);
}

// With no random term a fixed-depth search always gives the same tree.
void TestSearch::fixedDepthIsReproducible()
{
    tree.rule = [](int id) { return uniformNode(id, 5); };
    QList<int> nodes;
    QList<MoveImage> lists[2];
    for (int run = 0; run < 2; ++run) {
        engineAt(1, 1);
        st.setReqDepth(5);
        Score result(0, 0);
        QVERIFY(engine->getBestMove(result, line));
        nodes.append(st.nodes);
        lists[run] = image(engine->moveList);
    }
    QCOMPARE(nodes[0], nodes[1]);
    QCOMPARE(lists[0], lists[1]);
}

void TestSearch::forcedCircleEnds_data()
{
    QTest::addColumn<bool>("timed");
    QTest::newRow("Easy 2") << false;
    QTest::newRow("2 sec/move") << true;
}

// Every piece is locked but the two kings, each stepping between its corner
// square and the one beside it: a line of single moves that comes back to the
// same position every four plies. It used to be followed until the stack ran out.
void TestSearch::forcedCircleEnds()
{
    QFETCH(bool, timed);
    XY::B_SIZE = 8;
    static const int pieces[][3] = {
        {0, 2, WhiteMan}, {0, 4, WhiteMan}, {1, 1, WhiteMan}, {1, 3, WhiteMan}, {2, 0, WhiteMan},
        {2, 2, WhiteMan}, {4, 0, WhiteMan}, {4, 2, WhiteMan}, {4, 6, WhiteMan}, {5, 1, WhiteMan},
        {5, 3, WhiteMan}, {6, 2, WhiteMan}, {6, 0, WhiteKing}, {1, 5, BlackMan}, {2, 4, BlackMan},
        {2, 6, BlackMan}, {3, 1, BlackMan}, {3, 3, BlackMan}, {3, 5, BlackMan}, {3, 7, BlackMan},
        {4, 4, BlackMan}, {5, 5, BlackMan}, {5, 7, BlackMan}, {6, 4, BlackMan}, {6, 6, BlackMan},
        {7, 3, BlackMan}, {7, 5, BlackMan}, {1, 7, BlackKing},
    };
    board b(8);
    b.clear();
    b.whiteToMove = 1;
    for (const auto& p : pieces)
        b.cells[p[0]][p[1]] = static_cast<unsigned char>(p[2]);

    // The fixture's premise: one move each, and back after four plies.
    board walk = b;
    for (int k = 0; k < 4; ++k) {
        AmEngine e(&walk, 1, &st, 8);
        QVERIFY(!e.FillMoveList());
        QCOMPARE(e.getMoveList()->size(), 1);
        LegalMove m = e.getMoveList()->first();
        QVERIFY(!m.isCapture());
        e.makeMove(&walk, &m);
    }
    QVERIFY(hashTable::areEqual(&walk, &b));

    SquaresValue sqv(8, false);
    AmEngine e(&b, 1, &st, 8);
    e.setSQV(&sqv);
    if (timed)
        st.setReqTime(2);
    else
        st.setReqDepth(2);
    Score result(0, 0);
    LegalMove* move = e.getBestMove(result, line);
    QVERIFY(move);
    QCOMPARE(move->path.first(), XY(6, 0));
    QCOMPARE(move->path.last(), XY(7, 1));
    QVERIFY(!result.isNone());
    QVERIFY(!result.aroundGameOver());
    QVERIFY(st.maxPly <= 200);
    AbstractEngine::pSQV = nullptr;
}

// The driver sets the phase up for the position it is given: with few men left
// the square values and the sacrifice test are the late game's. A fixed depth
// and no random term, as tavelo-perft --search reports them.
void TestSearch::phaseOfThePosition_data()
{
    QTest::addColumn<QList<QList<int>>>("pieces"); // column, row, code; empty: the start
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("nodes");
    QTest::addColumn<XY>("from");
    QTest::addColumn<XY>("to");
    QTest::newRow("start") << QList<QList<int>>{} << 3 << 10 << 218 << XY(1, 3) << XY(2, 4);
    QTest::newRow("six men: late game")
        << QList<QList<int>>{{1, 3, WhiteMan}, {3, 3, WhiteMan}, {0, 2, WhiteMan},
                             {9, 7, BlackMan}, {0, 6, BlackMan}, {8, 6, BlackMan}}
        << 4 << 254 << 179 << XY(1, 3) << XY(2, 4);
}

void TestSearch::phaseOfThePosition()
{
    QFETCH(QList<QList<int>>, pieces);
    QFETCH(int, depth);
    QFETCH(int, score);
    QFETCH(int, nodes);
    QFETCH(XY, from);
    QFETCH(XY, to);
    board b(10);
    if (!pieces.isEmpty()) {
        b.clear();
        for (const QList<int>& p : pieces)
            b.cells[p[0]][p[1]] = static_cast<unsigned char>(p[2]);
    }
    // Square values of the middle game, whatever the position: the driver refills them.
    SquaresValue sqv(10, false);
    IntEngine e(&b, 1, &st, 10);
    e.setSQV(&sqv);
    st.setReqDepth(depth);
    Score result(0, 0);
    LegalMove* move = e.getBestMove(result, line);
    AbstractEngine::pSQV = nullptr;
    QVERIFY(move);
    QCOMPARE(result.value, score);
    QCOMPARE(st.nodes, nodes);
    QCOMPARE(move->path.first(), from);
    QCOMPARE(move->path.last(), to);
}

// Under a timed level each search puts what it left of its time in the bank
// (or takes what it overspent); a forced move leaves the bank alone. Two
// iterations, the second ending 3 s in: too long to try a third. Every later
// iteration would take 3 s more, so a wrong limit cannot make it run for ever.
void TestSearch::timeBankAfterATimedSearch_data()
{
    QTest::addColumn<bool>("forced");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<qint64>("bank");
    QTest::newRow("three moves, 5 s") << false << 5 << qint64(2000);
    QTest::newRow("three moves, 2 s") << false << 2 << qint64(-1000);
    QTest::newRow("forced move") << true << 5 << qint64(0);
}

void TestSearch::timeBankAfterATimedSearch()
{
    QFETCH(bool, forced);
    QFETCH(int, seconds);
    QFETCH(qint64, bank);
    tree.rule = [](int id) { return uniformNode(id, 3); };
    if (forced)
        tree.add({5}); // node 1, the root, with a single move into the same tree
    engineAt(1, 1);
    st.setReqTime(seconds);
    st.setClock([this] { return engine->depthTenths >= 40 ? 3000 * (engine->depthTenths / 10 - 3) : 0; });
    Score result(0, 0);
    QVERIFY(engine->getBestMove(result, line));
    QCOMPARE(engine->depthTenths, forced ? 20 : 40);
    QCOMPARE(st.timeBank, bank);
    // The next search starts from that bank.
    engine->depthTenths = 1;
    QVERIFY(engine->getBestMove(result, line));
    QCOMPARE(st.timeBank, 2 * bank);
}

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
