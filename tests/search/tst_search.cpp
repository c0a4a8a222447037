#include "board.h"
#include "classicsearch.h"
#include "movegen.h"
#include "recordingseam.h"
#include "rulesgame.h"
#include "searchgame.h"
#include "thinkstatistic.h"
#include "treebytes.h"

#include <QHash>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The dark squares of the 12-board in bit order: a tree position keeps its
// node number on the first 32 of them, and each kid of a node is the move to
// the square of its index.
struct DarkSquares {
    int bit[72];
};

constexpr DarkSquares darkSquares()
{
    DarkSquares d{};
    int n = 0;
    for (int i = 0; i < 128 && n < 72; ++i)
        if (squares::Inside[12] & squares::one(i))
            d.bit[n++] = i;
    return d;
}

constexpr DarkSquares Dark = darkSquares();

// A game tree written by the test, searched through the search's game
// interface: each position is a node number, its moves lead to the listed
// nodes, its evaluation is the node's own value and its passage analysis
// reports the runaway man the node asks for. The game records what the search
// asks of it, with the depth of the iteration that asked (the last completed
// one plus one, for a search deepening from one ply).
class TreeGame : public SearchGame {
public:
    struct Node {
        QList<int> kids;
        int eval = 0;
        bool capture = false;
        bool runaway = false;
    };
    struct Evaluation {
        int id;
        int ply;
        int iteration;
        bool passage; // the passage bonus asked for
        bool material; // the material alone, for the sacrifice test
    };

    QHash<int, Node> nodes;
    // Nodes not in `nodes`: none, or made up from their number.
    std::function<Node(int)> rule;
    // Few pieces: the late phase.
    bool gambit = false;
    // Node values for White, not for the side to move.
    bool whiteView = false;
    const thinkStatistic* statistic = nullptr;
    int rootPly = 0;

    QList<Evaluation> evaluations;
    QHash<int, int> listed;
    QList<QPair<int, int>> listings; // node and iteration, in order
    int next = 1;
    // An evaluation follows the passage analysis of its position; the
    // sacrifice test asks for the material alone.
    int analysed = -1;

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
    // A node with three moves into positions without a move: evaluable
    // anywhere at or past the horizon.
    int leaf(int eval, bool runaway = false)
    {
        const int a = next++;
        const int b = next++;
        const int c = next++;
        return add({a, b, c}, eval, false, runaway);
    }

    Position position(int id, bool whiteToMove = true) const
    {
        Position p;
        p.size = 12;
        p.whiteToMove = whiteToMove;
        p.plyCount = rootPly;
        encode(p, id);
        return p;
    }
    static int decode(const Position& p)
    {
        quint32 bits = 0;
        for (int k = 0; k < 32; ++k)
            if (p.white & squares::one(Dark.bit[k]))
                bits |= 1u << k;
        return int(bits);
    }
    static int kidOf(const XY& to)
    {
        for (int i = 0; i < 72; ++i)
            if (squares::xy(Dark.bit[i]) == to)
                return i;
        return -1;
    }
    int iteration() const { return statistic ? statistic->completedDepth + 1 : 0; }
    int ply(const Position& p) const { return p.plyCount - rootPly; }

    bool evaluated(int id, int inIteration = 0, bool material = false) const
    {
        for (const Evaluation& e : evaluations)
            if (e.id == id && (inIteration == 0 || e.iteration == inIteration) && e.material == material)
                return true;
        return false;
    }
    int listedIn(int id, int inIteration) const
    {
        int n = 0;
        for (const auto& l : listings)
            n += l.first == id && l.second == inIteration;
        return n;
    }

    void listMoves(const Position& p, Moves& out) override
    {
        out.clear();
        const int me = decode(p);
        listed[me] += 1;
        listings.append({me, iteration()});
        const Node n = node(me);
        for (int i = 0; i < n.kids.size(); ++i)
            out.append(Move(Dark.bit[71], Dark.bit[i], n.capture ? squares::one(Dark.bit[70]) : SquareSet(0)));
    }
    void play(Position& p, const Move& m) override
    {
        const Node n = node(decode(p));
        int index = 0;
        while (Dark.bit[index] != m.to)
            ++index;
        p.whiteToMove = !p.whiteToMove;
        p.plyCount += 1;
        encode(p, n.kids[index]);
    }
    void prepare(int, bool) override {}
    int materialScore(const Position& p, const heuristic* h) override
    {
        const int id = decode(p);
        evaluations.append({id, ply(p), iteration(), h != nullptr, analysed != id});
        analysed = -1;
        const int eval = node(id).eval;
        return whiteView && !p.whiteToMove ? -eval : eval;
    }
    void analyse(const Position& p, heuristic&, bool& white, bool& black, int& freedom) override
    {
        analysed = decode(p);
        const bool runaway = node(analysed).runaway;
        white = runaway;
        black = false;
        freedom = runaway ? 3 : 0;
    }

private:
    // Filler on the squares past the number keeps the position out of the
    // late phase, or with `gambit` in it.
    void encode(Position& p, int id) const
    {
        p.white = 0;
        p.black = 0;
        p.kings = 0;
        for (int k = 0; k < 32; ++k)
            if ((quint32(id) >> k) & 1u)
                p.white |= squares::one(Dark.bit[k]);
        const int filler = gambit ? 4 : 40;
        for (int k = 32; k < 32 + filler; ++k)
            p.black |= squares::one(Dark.bit[k]);
    }
};

// A tree without end: every node has `branching` moves and a value from -300
// to 300 made up from its number, so results are reproducible.
TreeGame::Node uniformNode(int id, int branching)
{
    TreeGame::Node n;
    const quint32 u = quint32(id);
    for (int i = 1; i <= branching; ++i)
        n.kids.append(int(u * quint32(branching + 1) + quint32(i)));
    quint32 h = u * 2654435761u;
    h ^= h >> 15;
    n.eval = int(h % 601u) - 300;
    return n;
}

// The ply of a node of the uniform tree of three from node 1.
int uniformPly(int id)
{
    int ply = 0;
    for (; id > 1; id = (id - 1) / 4)
        ++ply;
    return ply;
}

struct Choice {
    int index = -2;
    Score result{0};
    BestLine line;
    qint64 nodes = 0;
    bool operator==(const Choice& o) const
    {
        if (index != o.index || result.value != o.result.value || nodes != o.nodes || line.top != o.line.top)
            return false;
        for (int k = 0; k < line.top; ++k)
            if (line.from[k] != o.line.from[k] || line.to[k] != o.line.to[k])
                return false;
        return true;
    }
};

// The kids' indexes along a line.
QList<int> kidsOf(const BestLine& line)
{
    QList<int> out;
    for (int k = 0; k < line.top; ++k)
        out.append(TreeGame::kidOf(line.to[k]));
    return out;
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // The node
    void gameOver_data();
    void gameOver();
    void forcedMovesNeverEvaluated();
    void whenANodeIsEvaluated_data();
    void whenANodeIsEvaluated();
    void captureExtension_data();
    void captureExtension();
    void captureIsPlayedOut();
    void captureOnTheRealBoard();
    void senseLessSacrifice_data();
    void senseLessSacrifice();
    void tableWindow_data();
    void tableWindow();
    void reductions_data();
    void reductions();
    void nearBestBonus_data();
    void nearBestBonus();
    void equalValuesFirstTriedWins();
    void equalValuesKeepTheirOrder();
    void giveAwayTurnsTheEvaluation_data();
    void giveAwayTurnsTheEvaluation();
    void decidedMovesAreNotSearchedAgain();
    void upperTreeIsKept();
    void keptTreeCeiling();

    // The drivers
    void noLegalMove();
    void singleMoveUnderTimedLevel_data();
    void singleMoveUnderTimedLevel();
    void singleMoveUnderEasy2();
    void forcedWinStopsTheThinking_data();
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
    // The search's choice for the tree's node `id` under the level `level` set.
    Choice choose(int id, bool whiteToMove = true);
    Choice chooseDepth(int id, int plies, bool whiteToMove = true)
    {
        level(SearchLimits::toDepth(plies));
        return choose(id, whiteToMove);
    }
    // The level `l` on the statistic and on the search, as the computer
    // player sets them, without a random term.
    void level(const SearchLimits& l)
    {
        st.setLevel(l.withRandRange(1));
        search->setLimits(l);
    }

    TreeGame tree;
    thinkStatistic st;
    std::unique_ptr<ClassicSearch> search;
    std::unique_ptr<RecordingSeam> seam;
};

void TestSearch::init()
{
    tree = TreeGame();
    st = thinkStatistic();
    st.setClock([] { return qint64(0); });
    st.randRange = 1;
    tree.statistic = &st;
    seam = std::make_unique<RecordingSeam>();
    search = std::make_unique<ClassicSearch>(tree, st);
}

void TestSearch::cleanup()
{
    search.reset();
    seam.reset();
}

Choice TestSearch::choose(int id, bool whiteToMove)
{
    Choice c;
    c.index = search->chooseMove(tree.position(id, whiteToMove), c.result, c.line);
    c.nodes = st.nodes;
    return c;
}

// A side without a move at ply p scores p - Loss; in give-away the sign turns.
// Its parent sees the win (the loss in give-away) and plays it, or not.
void TestSearch::gameOver_data()
{
    QTest::addColumn<int>("shape"); // 1: the root's only move; 2: a forced move further; 3: among others
    QTest::addColumn<bool>("giveAway");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::newRow("ply 1") << 1 << false << 0 << 999999;
    QTest::newRow("ply 1, give-away") << 1 << true << 0 << -999999;
    QTest::newRow("ply 2") << 2 << false << 0 << -999998;
    QTest::newRow("ply 2, give-away") << 2 << true << 0 << 999998;
    QTest::newRow("among others") << 3 << false << 1 << 999999;
    // The loss avoided: two quiet moves of 0 with the bonus of one near move.
    QTest::newRow("among others, give-away") << 3 << true << 2 << 7;
}

void TestSearch::gameOver()
{
    QFETCH(int, shape);
    QFETCH(bool, giveAway);
    QFETCH(int, index);
    QFETCH(int, value);
    search->setGiveAway(giveAway);
    const int lost = tree.add({});
    int root = 0;
    if (shape == 1)
        root = tree.add({lost});
    else if (shape == 2)
        root = tree.add({tree.add({lost})});
    else
        root = tree.add({tree.leaf(0), lost, tree.leaf(0)});
    const Choice c = chooseDepth(root, 1);
    QCOMPARE(c.index, index);
    QCOMPARE(c.result.value, value);
    QCOMPARE(tree.evaluations.size(), shape == 3 ? 2 : 0);
    QCOMPARE(st.completedDepth, 1);
}

// However deep, a position with a single move is searched on, never evaluated.
void TestSearch::forcedMovesNeverEvaluated()
{
    const int end = tree.leaf(300);
    int id = end;
    for (int k = 0; k < 8; ++k)
        id = tree.add({id}, 5000);
    const Choice c = chooseDepth(id, 1);
    QCOMPARE(tree.evaluations.size(), 1);
    QCOMPARE(tree.evaluations[0].id, end);
    QCOMPARE(tree.evaluations[0].ply, 8);
    QCOMPARE(st.maxPly, 8);
    // Eight plies down the end is evaluated for the root's own side.
    QCOMPARE(c.result.value, 300);
    QCOMPARE(c.index, 0);
    QCOMPARE(kidsOf(c.line), QList<int>(8, 0));
}

// A node at ply `ply` below a line of forced moves, searched in the second
// iteration (horizon 2) of a depth search.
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
    // 20 a unit of freedom (3 here) for White, whoever is to move.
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
    const int node = tree.add(kids, 40, false, runaway);
    int root = node;
    for (int k = 0; k < ply; ++k)
        root = tree.add({root});
    const Choice c = chooseDepth(root, 2, white == (ply % 2 == 0));
    QCOMPARE(tree.evaluated(node, 2), evaluated);
    if (evaluated) {
        QCOMPARE(c.result.value, ply % 2 ? -value : value);
        for (const TreeGame::Evaluation& e : tree.evaluations)
            if (e.id == node)
                QCOMPARE(e.passage, runaway);
    } else {
        // Searched on: its moves are evaluated (two-move kids go deeper still).
        for (int kid : kids)
            QVERIFY(tree.evaluated(kid, 2));
    }
}

// A capture position hands 0.7 ply more to its children: below k captures
// from the root, in the iteration of `depth` plies, the first evaluations
// come at the horizon of depth + 0.7 k plies, rounded down.
void TestSearch::captureExtension_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("captures");
    QTest::addColumn<int>("firstEvaluated");
    QTest::newRow("no capture") << 3 << 0 << 3;
    QTest::newRow("one of 1 ply") << 1 << 1 << 1;
    QTest::newRow("two of 1 ply") << 1 << 2 << 2;
    QTest::newRow("three of 3 plies") << 3 << 3 << 5;
    QTest::newRow("four of 3 plies") << 3 << 4 << 5;
    QTest::newRow("three of 2 plies") << 2 << 3 << 4;
}

void TestSearch::captureExtension()
{
    QFETCH(int, depth);
    QFETCH(int, captures);
    QFETCH(int, firstEvaluated);
    // All values equal: no move falls behind, none is searched shallower.
    tree.rule = [](int id) {
        TreeGame::Node n = uniformNode(id, 3);
        n.eval = 0;
        return n;
    };
    // Below the captures the tree of numbers from 100.
    int root = 100;
    for (int k = 0; k < captures; ++k)
        root = tree.add({root}, 0, true);
    chooseDepth(root, depth);
    int first = 1000;
    for (const TreeGame::Evaluation& e : tree.evaluations)
        if (e.iteration == depth && !e.material)
            first = std::min(first, e.ply);
    QCOMPARE(first, firstEvaluated);
}

// A capture position is never evaluated, not even past the horizon with three moves.
void TestSearch::captureIsPlayedOut()
{
    const QList<int> kids = {tree.leaf(1), tree.leaf(2), tree.leaf(3)};
    const int capture = tree.add(kids, 0, true);
    const int quiet = tree.add({tree.leaf(1), tree.leaf(2), tree.leaf(3)});
    chooseDepth(tree.add({capture, tree.leaf(0), quiet}), 1);
    QVERIFY(!tree.evaluated(capture));
    QVERIFY(tree.evaluated(quiet));
    for (int kid : kids)
        QVERIFY(tree.evaluated(kid));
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
    RulesGame game(Rules::International);
    ClassicSearch s(game, st);
    st.setReqDepth(2);
    Score result(0);
    BestLine line;
    QCOMPARE(s.chooseMove(Position(b), result, line), 0);
    QCOMPARE(line.from[0], XY(4, 4));
    QCOMPARE(line.to[0], XY(6, 6));
    QCOMPARE(st.completedDepth, 2);
}

// A quiet node N not yet to be evaluated, whose material (as its parent M sees
// it) is a whole man below what M already holds from its other move S, is not
// searched. `parentAlpha` is what M holds; `material` N's own, from its side.
void TestSearch::senseLessSacrifice_data()
{
    QTest::addColumn<int>("shape"); // 0: M holds S's value; 1: N is M's first move; 2: S wins for M; 3: the root lost
    QTest::addColumn<int>("material");
    QTest::addColumn<int>("parentAlpha");
    QTest::addColumn<bool>("gambit");
    QTest::addColumn<bool>("giveAway");
    QTest::addColumn<bool>("prune");
    QTest::addColumn<bool>("computed");
    QTest::newRow("no parent bound") << 1 << 5000 << 0 << false << false << false << false;
    QTest::newRow("parent has won") << 2 << 5000 << 0 << false << false << false << false;
    QTest::newRow("node's bound decided") << 3 << 5000 << 1000 << false << false << false << false;
    QTest::newRow("parent holds a man more") << 0 << 0 << 1000 << false << false << true << true;
    QTest::newRow("half a man rounds up") << 0 << 0 << 500 << false << false << true << true;
    QTest::newRow("less than half") << 0 << 0 << 499 << false << false << false << true;
    QTest::newRow("parent a man down") << 0 << 1000 << 0 << false << false << true << true;
    QTest::newRow("parent a man up") << 0 << -1000 << 0 << false << false << false << true;
    QTest::newRow("gambit forgives one") << 0 << 0 << 1000 << true << false << false << true;
    QTest::newRow("gambit, two behind") << 0 << 0 << 1500 << true << false << true << true;
    QTest::newRow("give-away reverses") << 0 << -1000 << 0 << false << true << true << true;
    QTest::newRow("give-away, man to lose") << 0 << 1000 << 0 << false << true << false << true;
}

void TestSearch::senseLessSacrifice()
{
    QFETCH(int, shape);
    QFETCH(int, material);
    QFETCH(int, parentAlpha);
    QFETCH(bool, gambit);
    QFETCH(bool, giveAway);
    QFETCH(bool, prune);
    QFETCH(bool, computed);
    tree.gambit = gambit;
    search->setGiveAway(giveAway);
    // N has two moves: not evaluable at ply 2 of 1.
    const QList<int> nKids = {tree.leaf(0), tree.leaf(0)};
    const int n = tree.add(nKids, material);
    // S, evaluated, gives M its bound; in give-away its value counts reversed.
    const int s = shape == 2 ? tree.add({}) : tree.leaf(giveAway ? parentAlpha : -parentAlpha);
    const int m = tree.add(shape == 1 ? QList<int>{s, n} : QList<int>{n, s}, 0);
    int root = tree.add({m});
    if (shape == 3) {
        // The root's first move loses at once: a decided bound for N.
        root = tree.add({m, tree.add({tree.add({})})});
    }
    chooseDepth(root, 1);
    QCOMPARE(st.sacrificeCuts, prune ? 1 : 0);
    QCOMPARE(tree.evaluated(n, 0, true), computed);
    QVERIFY(!tree.evaluated(n));
    QCOMPARE(tree.listed.value(nKids[0]) + tree.listed.value(nKids[1]) > 0, !prune);
}

// The same node T reached along two lines in one iteration: the second finds
// it in the table only if the stored search's window contains its own. R's
// moves G2 and G1 (G1 searched first), each with a forced move to P and then
// T, beside an evaluated move V of value v1 or v2; T is worth 100 to its side.
void TestSearch::tableWindow_data()
{
    QTest::addColumn<int>("v1");
    QTest::addColumn<int>("v2"); // 9999: G2 has P2 only
    QTest::addColumn<bool>("hit");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    // The stored 100 reaches the second search's beta: no result for P2.
    QTest::newRow("same window, at beta") << 0 << 0 << true << 0 << 0;
    QTest::newRow("narrower window, at beta") << 0 << -50 << true << 0 << -50;
    QTest::newRow("alpha below the stored") << 0 << 50 << false << 1 << -100;
    QTest::newRow("open alpha, closed store") << 0 << 9999 << false << 1 << -100;
    QTest::newRow("both open") << 9999 << 9999 << true << 1 << -100;
}

void TestSearch::tableWindow()
{
    QFETCH(int, v1);
    QFETCH(int, v2);
    QFETCH(bool, hit);
    QFETCH(int, index);
    QFETCH(int, value);
    const int t = tree.add({tree.leaf(-100), tree.leaf(-100)});
    const int p1 = tree.add({t});
    const int p2 = tree.add({t});
    const int g1 = tree.add(v1 == 9999 ? QList<int>{p1} : QList<int>{p1, tree.leaf(v1)});
    const int g2 = tree.add(v2 == 9999 ? QList<int>{p2} : QList<int>{p2, tree.leaf(v2)});
    const Choice c = chooseDepth(tree.add({g2, g1}), 1);
    QCOMPARE(st.hashHits, hit ? 1 : 0);
    QCOMPARE(tree.listed.value(t), hit ? 1 : 2);
    QCOMPARE(c.index, index);
    QCOMPARE(c.result.value, value);
}

// A root move that fell d points behind the best in one iteration is searched
// `reduction` tenths of a ply shallower in the next. Its horizon shows it:
// the move is evaluated in the second iteration when 2 plies less the
// reduction (with 0.7 more below a capture) leave it 1.
void TestSearch::reductions_data()
{
    QTest::addColumn<int>("d");
    QTest::addColumn<bool>("capture");
    QTest::addColumn<bool>("evaluated");
    QTest::newRow("59: none") << 59 << false << false;
    QTest::newRow("60: a tenth") << 60 << false << true;
    QTest::newRow("479: 7 tenths") << 479 << true << false;
    QTest::newRow("480: 8 tenths") << 480 << true << true;
    QTest::newRow("500: 8 tenths") << 500 << true << true;
    QTest::newRow("501: 4 tenths, the far step") << 501 << true << false;
    QTest::newRow("501: some") << 501 << false << true;
    QTest::newRow("999: 7 tenths") << 999 << true << false;
    QTest::newRow("1000: 8 tenths") << 1000 << true << true;
    QTest::newRow("5000: at most 8") << 5000 << true << true;
}

void TestSearch::reductions()
{
    QFETCH(int, d);
    QFETCH(bool, capture);
    QFETCH(bool, evaluated);
    const int best = tree.leaf(-200);
    const int weak = tree.leaf(-200 + d);
    chooseDepth(tree.add({weak, best}, 0, capture), 2);
    QVERIFY(tree.evaluated(weak, 1));
    QCOMPARE(tree.evaluated(weak, 2), evaluated);
    QVERIFY(!tree.evaluated(best, 2));
}

// Near the horizon, each move within 30 of the best (up to three) adds 7.
void TestSearch::nearBestBonus_data()
{
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<int>("expected");
    QTest::newRow("alone") << QList<int>{100, 0, -50} << 100;
    QTest::newRow("one near") << QList<int>{100, 70, -50} << 107;
    QTest::newRow("one just too far") << QList<int>{100, 69, -50} << 100;
    QTest::newRow("four near") << QList<int>{100, 90, 80, 75, 71} << 121;
    QTest::newRow("five near, capped") << QList<int>{100, 99, 98, 97, 96, 95} << 121;
    QTest::newRow("two moves") << QList<int>{100, 100} << 100;
    QTest::newRow("decided") << QList<int>{999990, 999990, 999990} << 999990;
}

void TestSearch::nearBestBonus()
{
    QFETCH(QList<int>, scores);
    QFETCH(int, expected);
    QList<int> kids;
    for (int s : scores)
        kids.append(tree.leaf(-s));
    QCOMPARE(chooseDepth(tree.add(kids), 1).result.value, expected);
}

// Of equal values the move tried first, the later listed, stays best.
void TestSearch::equalValuesFirstTriedWins()
{
    const QList<int> kids = {tree.leaf(-30), tree.leaf(-30), tree.leaf(-30), tree.leaf(50)};
    const Choice c = chooseDepth(tree.add(kids), 1);
    // Three moves of 30 make the best 44.
    QCOMPARE(c.result.value, 44);
    QCOMPARE(c.index, 2);
    QCOMPARE(kidsOf(c.line), QList<int>{2});
}

// The next iteration tries the moves best first, equal ones in the order of
// the last: of twenty moves of one value the same stays best at every depth.
void TestSearch::equalValuesKeepTheirOrder()
{
    tree.rule = [](int id) {
        TreeGame::Node n = uniformNode(id, 20);
        n.eval = 0;
        return n;
    };
    QCOMPARE(chooseDepth(1, 1).index, 19);
    QCOMPARE(chooseDepth(1, 3).index, 19);
}

// In give-away every evaluation counts for the other side.
void TestSearch::giveAwayTurnsTheEvaluation_data()
{
    QTest::addColumn<bool>("giveAway");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::newRow("normal") << false << 0 << 100;
    QTest::newRow("give-away") << true << 1 << 50;
}

void TestSearch::giveAwayTurnsTheEvaluation()
{
    QFETCH(bool, giveAway);
    QFETCH(int, index);
    QFETCH(int, value);
    search->setGiveAway(giveAway);
    const Choice c = chooseDepth(tree.add({tree.leaf(-100), tree.leaf(50), tree.leaf(0)}), 1);
    QCOMPARE(c.index, index);
    QCOMPARE(c.result.value, value);
}

// A result found decided in one iteration is final in the next: the lost
// position is not visited again.
void TestSearch::decidedMovesAreNotSearchedAgain()
{
    tree.rule = [](int id) { return uniformNode(id, 3); };
    const int lost = tree.add({});
    const int node = tree.add({tree.leaf(10), lost, tree.leaf(20)});
    const Choice c = chooseDepth(tree.add({node, tree.leaf(0)}), 3);
    QCOMPARE(st.completedDepth, 3);
    QCOMPARE(c.index, 1);
    QCOMPARE(tree.listed.value(lost), 1);
}

// Positions at plies 1 to 3 keep their lists between iterations, so each is
// listed once; those below are listed at every visit.
void TestSearch::upperTreeIsKept()
{
    tree.rule = [](int id) {
        TreeGame::Node n = uniformNode(id, 3);
        n.eval = 0;
        return n;
    };
    chooseDepth(1, 5);
    int relisted[6] = {0, 0, 0, 0, 0, 0};
    int listed[6] = {0, 0, 0, 0, 0, 0};
    for (auto it = tree.listed.constBegin(); it != tree.listed.constEnd(); ++it) {
        const int ply = uniformPly(it.key());
        if (ply > 5)
            continue;
        ++listed[ply];
        if (it.value() > 1)
            ++relisted[ply];
    }
    QCOMPARE(listed[1], 3);
    QVERIFY(listed[3] > 9);
    for (int ply = 0; ply <= 3; ++ply)
        QCOMPARE(relisted[ply], 0);
    QVERIFY2(relisted[4] > 0, qPrintable(QStringLiteral("%1 %2 %3 %4 %5").arg(listed[1]).arg(listed[2]).arg(listed[3]).arg(listed[4]).arg(listed[5])));
}

// Past the ceiling on the search's memory nothing new is kept: the positions
// near the root listed after it are listed again in the next iteration.
void TestSearch::keptTreeCeiling()
{
    tree.rule = [](int id) { return uniformNode(id, 3); };
    // The root's list twice and twenty more positions of three moves.
    Moves threeMoves;
    tree.listMoves(tree.position(1), threeMoves);
    tree.listed.clear();
    tree.listings.clear();
    const qint64 perPosition = treeBytes(tree.position(1), threeMoves, 3);
    st.treeCeiling = 22 * perPosition;
    chooseDepth(1, 5);
    QCOMPARE(st.completedDepth, 5);
    int upperRelisted = 0;
    int upperOnce = 0;
    for (auto it = tree.listed.constBegin(); it != tree.listed.constEnd(); ++it)
        if (uniformPly(it.key()) >= 1 && uniformPly(it.key()) <= 3)
            ++(it.value() > 1 ? upperRelisted : upperOnce);
    QVERIFY(upperRelisted > 0);
    QVERIFY(upperOnce > 0);
    QCOMPARE(seam->messages.size(), 0);
}

// ---------------------------------------------------------------------------
// The drivers

void TestSearch::noLegalMove()
{
    const int root = tree.add({});
    level(SearchLimits::perMove(5000));
    Choice c = choose(root);
    QCOMPARE(c.index, -1);
    QCOMPARE(c.result.value, -1000000);
    QCOMPARE(seam->beeps, 1);
    c = chooseDepth(root, 2);
    QCOMPARE(c.index, -1);
    QCOMPARE(c.result.value, -1000000);
    QCOMPARE(seam->beeps, 2);
}

// A forced move gets its score from one search of two plies, without a look
// at the clock; also when BREAK came before the search.
void TestSearch::singleMoveUnderTimedLevel_data()
{
    QTest::addColumn<bool>("afterBreak");
    QTest::newRow("fresh") << false;
    QTest::newRow("BREAK before") << true;
}

void TestSearch::singleMoveUnderTimedLevel()
{
    QFETCH(bool, afterBreak);
    if (afterBreak)
        search->breakThinking();
    const int kid = tree.add({tree.leaf(5), tree.leaf(9), tree.leaf(7)});
    level(SearchLimits::perMove(5000));
    qint64 now = 0;
    st.setClock([&now] { return now += 100000; }); // every reading is much later
    const Choice c = choose(tree.add({kid}));
    QCOMPARE(c.index, 0);
    QCOMPARE(st.completedDepth, 2);
    QCOMPARE(st.maxPly, 2);
    QCOMPARE(st.lastTime, 0); // no time check
    QCOMPARE(tree.listed.value(kid), 1);
    // 5, 9 and 7 at ply 2, the best of three close moves gaining 14.
    QCOMPARE(c.result.value, -9);
    QCOMPARE(seam->beeps, 1);
}

void TestSearch::singleMoveUnderEasy2()
{
    QList<int> grand;
    for (int i = 0; i < 3; ++i)
        grand.append(tree.leaf(10 * i));
    const int kid = tree.add(grand, -4);
    const Choice c = chooseDepth(tree.add({kid}), 2);
    QCOMPARE(c.index, 0);
    QCOMPARE(st.completedDepth, 2);
    // Evaluated at 1 ply (one move: not at the root), then its moves at 2 plies.
    QVERIFY(tree.evaluated(kid, 1));
    for (int g : grand)
        QVERIFY(tree.evaluated(g, 2));
    // The kept position's moves, unscored after its evaluation, lose half a
    // ply: 0, 10 and 20 at ply 2, three close moves gaining 14.
    QCOMPARE(c.result.value, -14);
}

// Also with two winning moves, where no lead of one could end it. Time is
// left until 6 plies: a broken rule is stopped there.
void TestSearch::forcedWinStopsTheThinking_data()
{
    QTest::addColumn<bool>("twoWins");
    QTest::newRow("one win") << false;
    QTest::newRow("two wins") << true;
}

void TestSearch::forcedWinStopsTheThinking()
{
    QFETCH(bool, twoWins);
    const int lost = tree.add({});
    const int other = twoWins ? tree.add({}) : tree.leaf(0);
    level(SearchLimits::perMove(5000));
    st.setClock([this] { return st.completedDepth >= 6 ? 1000000 : 0; });
    const Choice c = choose(tree.add({tree.leaf(0), lost, other}));
    QCOMPARE(c.index, twoWins ? 2 : 1);
    QCOMPARE(c.result.value, 999999);
    QCOMPARE(st.completedDepth, 3);
}

// The root moves are worth v + 14 for the value v (for White) of the leaves
// below them at an odd horizon, v - 14 at an even one: the positions next to
// the horizon gain 14 for their three equal moves. A lead past 800 (2000 in
// the late phase, from 5 plies) ends the thinking; else the clock does, after
// `clock` plies. At 3 plies every move gains the 14: the best one leads by v.
// At 5 the weak moves, searched a ply shallower for their deficit at 4, are
// worth 0: it leads by v + 14.
void TestSearch::favouriteMoveStops_data()
{
    QTest::addColumn<bool>("gambit");
    QTest::addColumn<int>("lead");
    QTest::addColumn<int>("clock");
    QTest::addColumn<int>("depth");
    QTest::newRow("801") << false << 801 << 4 << 3;
    QTest::newRow("800") << false << 800 << 4 << 4;
    QTest::newRow("late phase, 2001") << true << 1987 << 6 << 5;
    QTest::newRow("late phase, 2000") << true << 1986 << 6 << 6;
    QTest::newRow("late phase, 3 plies") << true << 5000 << 4 << 4;
}

void TestSearch::favouriteMoveStops()
{
    QFETCH(bool, gambit);
    QFETCH(int, lead);
    QFETCH(int, clock);
    QFETCH(int, depth);
    tree.gambit = gambit;
    tree.whiteView = true;
    // Under each root move, every position has three moves and one value.
    const int base[3] = {1000, 2000, 3000};
    const int leafValue[3] = {0, lead, 0};
    tree.rule = [&](int id) {
        TreeGame::Node n;
        const int sub = id / 1000 - 1;
        const int local = id % 1000;
        n.eval = leafValue[sub];
        for (int i = 1; i <= 3; ++i)
            n.kids.append(base[sub] + (local * 3 + i) % 1000);
        return n;
    };
    const int root = tree.add({base[0], base[1], base[2]});
    level(SearchLimits::perMove(5000));
    st.setClock([this, clock] { return st.completedDepth >= clock ? 1000000 : 0; });
    const Choice c = choose(root);
    QCOMPARE(st.completedDepth, depth);
    if (depth < clock) {
        QCOMPARE(c.index, 1);
        QCOMPARE(c.result.value, lead + 14);
        QCOMPARE(seam->beeps, 2);
    } else {
        QCOMPARE(seam->beeps, 1);
    }
    QVERIFY(seam->eventRounds > 0);
}

// BREAK during the third timed iteration: the move, the score and the line
// are those of the second, as a search stopped by the clock after the
// second iteration shows.
void TestSearch::breakReturnsThePreviousIteration()
{
    tree.rule = [](int id) { return uniformNode(id, 6); };
    level(SearchLimits::perMove(5000));
    st.setClock([this] { return st.completedDepth >= 4 ? 1000000 : 0; });
    const Choice expected = choose(1);
    QCOMPARE(st.completedDepth, 4);

    level(SearchLimits::infinite());
    st.setClock([] { return qint64(0); });
    int roundsInThird = 0;
    seam->onEvents = [&] {
        if (st.completedDepth == 4 && ++roundsInThird == 2)
            search->breakThinking();
    };
    const Choice c = choose(1);
    QCOMPARE(roundsInThird, 2);
    QCOMPARE(st.completedDepth, 4);
    QCOMPARE(c.index, expected.index);
    QCOMPARE(c.result.value, expected.result.value);
    // The line starts with the move played, not with the broken iteration's.
    QCOMPARE(kidsOf(c.line), kidsOf(expected.line));
    QCOMPARE(TreeGame::kidOf(c.line.to[0]), c.index);
}

// BREAK at the first node: no iteration completes, the first listed move is
// played without a score, and the next search starts afresh.
void TestSearch::breakInTheFirstIteration()
{
    tree.rule = [](int id) { return uniformNode(id, 6); };
    level(SearchLimits::perMove(5000));
    seam->onEvents = [this] { search->breakThinking(); };
    Choice c = choose(1);
    QCOMPARE(c.index, 0);
    QCOMPARE(c.result.value, -1000000);
    QCOMPARE(st.completedDepth, 0);
    QCOMPARE(c.line.top, 0);
    QVERIFY(tree.evaluations.isEmpty());
    QCOMPARE(tree.listed.size(), 1);
    QCOMPARE(seam->beeps, 1);

    seam->onEvents = nullptr;
    c = chooseDepth(1, 2);
    QVERIFY(c.index >= 0);
    QCOMPARE(st.completedDepth, 2);
    QVERIFY(!c.result.isNone() && c.result.value != -1000000);
}

// With no random term a fixed-depth search always gives the same tree, from
// the same search or a new one.
void TestSearch::fixedDepthIsReproducible()
{
    tree.rule = [](int id) { return uniformNode(id, 5); };
    const Choice first = chooseDepth(1, 5);
    QVERIFY(first.index >= 0);
    const Choice again = chooseDepth(1, 5);
    search = std::make_unique<ClassicSearch>(tree, st);
    const Choice fresh = chooseDepth(1, 5);
    QVERIFY(again == first);
    QVERIFY(fresh == first);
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
    const Position start(b);

    // The fixture's premise: one move each, and back after four plies.
    MoveGenerator gen(Rules::American);
    Position walk = start;
    for (int k = 0; k < 4; ++k) {
        Moves m;
        gen.list(walk, m);
        QCOMPARE(m.size(), 1);
        QVERIFY(!m[0].isCapture());
        MoveGenerator::play(walk, m[0]);
    }
    QVERIFY(walk.samePosition(start));

    RulesGame game(Rules::American);
    ClassicSearch s(game, st);
    const SearchLimits limits = timed ? SearchLimits::perMove(2000) : SearchLimits::toDepth(2);
    st.setLevel(limits.withRandRange(1));
    s.setLimits(limits);
    Score result(0);
    BestLine line;
    QCOMPARE(s.chooseMove(start, result, line), 0);
    QCOMPARE(line.from[0], XY(6, 0));
    QCOMPARE(line.to[0], XY(7, 1));
    QVERIFY(!result.isNone());
    QVERIFY(!result.aroundGameOver());
    QVERIFY(st.maxPly <= 200);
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
    RulesGame game(Rules::International);
    // A game prepared for the other phase first: the driver prepares it again.
    game.prepare(10, pieces.isEmpty());
    ClassicSearch s(game, st);
    st.setReqDepth(depth);
    Score result(0);
    BestLine line;
    const int index = s.chooseMove(Position(b), result, line);
    QVERIFY(index >= 0);
    QCOMPARE(result.value, score);
    QCOMPARE(st.nodes, qint64(nodes));
    const LegalMoves moves = MoveGenerator(Rules::International).describe(Position(b));
    QCOMPARE(moves[index].path.first(), from);
    QCOMPARE(moves[index].path.last(), to);
    QCOMPARE(line.from[0], from);
    QCOMPARE(line.to[0], to);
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
    level(SearchLimits::perMove(seconds * 1000));
    st.setClock([this] { return st.completedDepth >= 4 ? 3000 * (st.completedDepth - 3) : 0; });
    QVERIFY(choose(1).index >= 0);
    QCOMPARE(st.completedDepth, forced ? 2 : 4);
    QCOMPARE(st.timeBank, bank);
    // The next search starts from that bank.
    QVERIFY(choose(1).index >= 0);
    QCOMPARE(st.timeBank, 2 * bank);
}

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
