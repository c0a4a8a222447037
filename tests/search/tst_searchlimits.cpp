#include "board.h"
#include "classicsearch.h"
#include "recordingseam.h"
#include "rulesgame.h"
#include "thinkstatistic.h"

#include <QtTest>

#include <memory>

// The limits a search keeps to by itself: the hard time limit, the node budget
// and the ceiling on its memory. The clock reads the node count, one node a
// millisecond, so every search here is the same on every run and no test waits.
namespace {

struct Outcome {
    int moveIndex = -1;
    int score = 0;
    int completedDepth = 0;
    qint64 nodes = 0;
    BestLine line;
};

// The rules' game, counting the listings of the positions the search keeps
// between iterations (plies 1 to 3 below the root).
class CountingGame : public RulesGame {
public:
    CountingGame() : RulesGame(Rules::International) {}
    void listMoves(const Position& p, Moves& out) override
    {
        const int ply = p.plyCount - rootPly;
        if (ply >= 1 && ply <= 3)
            ++upperListings;
        RulesGame::listMoves(p, out);
    }
    int rootPly = 0;
    int upperListings = 0;
};

// Three kings a side on open diagonals: every node lists dozens of moves.
board kingsPosition()
{
    board b(10);
    b.clear();
    for (const XY& p : {XY(0, 0), XY(2, 0), XY(4, 0)})
        *b.Get(p) = WhiteKing;
    for (const XY& p : {XY(9, 9), XY(7, 9), XY(5, 9)})
        *b.Get(p) = BlackKing;
    b.whiteToMove = 1;
    return b;
}

bool sameLine(const BestLine& a, const BestLine& b)
{
    if (a.top != b.top)
        return false;
    for (int i = 0; i < a.top; ++i)
        if (a.from[i] != b.from[i] || a.to[i] != b.to[i])
            return false;
    return true;
}

} // namespace

class tst_searchlimits : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void limitEndsAnIteration_data();
    void limitEndsAnIteration();
    void firstIterationCutShort_data();
    void firstIterationCutShort();
    void millisecondBudgetStartsShallow_data();
    void millisecondBudgetStartsShallow();
    void depthLevelsHaveNoCeiling();
    void keptTreeStaysUnderItsCeiling();
    void hugeListIsNotSearched_data();
    void hugeListIsNotSearched();

private:
    // One move choice from `start` under the level set by `level`, by a new search.
    Outcome choose(const board& start, const std::function<void(thinkStatistic&)>& level);

    std::unique_ptr<RecordingSeam> seam;
    thinkStatistic st;
    std::unique_ptr<CountingGame> game;
    std::unique_ptr<ClassicSearch> search;
};

void tst_searchlimits::init()
{
    seam = std::make_unique<RecordingSeam>();
    st = thinkStatistic();
    st.randRange = 1;
    st.setClock([this] { return st.nodes; });
}

void tst_searchlimits::cleanup()
{
    search.reset();
    game.reset();
    seam.reset();
}

Outcome tst_searchlimits::choose(const board& start, const std::function<void(thinkStatistic&)>& level)
{
    search.reset();
    game = std::make_unique<CountingGame>();
    game->rootPly = start.plyCount;
    search = std::make_unique<ClassicSearch>(*game, st);
    level(st);
    Score result(0);
    Outcome o;
    o.moveIndex = search->chooseMove(Position(start), result, o.line);
    o.score = result.value;
    o.completedDepth = st.completedDepth;
    o.nodes = st.nodes;
    return o;
}

// A reference search stops between iterations; the same search given a limit
// just past the reference's last node must break off the next iteration and
// answer exactly as the reference did: its move, score and line.
void tst_searchlimits::limitEndsAnIteration_data()
{
    QTest::addColumn<bool>("timed");
    QTest::addColumn<bool>("byNodes");
    QTest::newRow("hard time limit") << true << false;
    QTest::newRow("node budget, timed driver") << true << true;
    QTest::newRow("node budget, depth driver") << false << true;
}

void tst_searchlimits::limitEndsAnIteration()
{
    QFETCH(bool, timed);
    QFETCH(bool, byNodes);
    const board start(10);
    // The clock stops the reference after a few iterations, a depth level at five plies.
    const Outcome ref = choose(start, [&](thinkStatistic& s) {
        if (timed)
            s.setMoveTime(20000, thinkStatistic::NoLimit);
        else
            s.setReqDepth(5);
    });
    QVERIFY2(ref.completedDepth >= 4, "the reference must complete more than the first iteration");
    QVERIFY(!st.limitStopped);

    const qint64 limit = ref.nodes + 1;
    // Without its limit this search would go on for several more iterations.
    const Outcome cut = choose(start, [&](thinkStatistic& s) {
        if (!timed)
            s.setReqDepth(9);
        else
            s.setMoveTime(100 * ref.nodes,
                          byNodes ? thinkStatistic::NoLimit : limit + thinkStatistic::AbandonMarginMs);
        s.setNodeLimit(byNodes ? limit : 0);
    });
    QVERIFY(st.limitStopped);
    QCOMPARE(cut.completedDepth, ref.completedDepth);
    QCOMPARE(cut.moveIndex, ref.moveIndex);
    QCOMPARE(cut.score, ref.score);
    QVERIFY(sameLine(cut.line, ref.line));
    if (byNodes) {
        QCOMPARE(cut.nodes, limit);
    } else {
        QVERIFY(cut.nodes > limit);
        // The bank is charged for the broken iteration as well.
        QCOMPARE(st.thinkTime, int(cut.nodes));
        QCOMPARE(st.timeBank, st.getMoveTime() - cut.nodes);
    }
    QCOMPARE(seam->messages.size(), 0);

    // The search's own limit leaves no BREAK pending: the same search, given
    // no limit, searches again.
    st.setNodeLimit(0);
    st.setReqDepth(2);
    Score result(0);
    BestLine line;
    QVERIFY(search->chooseMove(Position(start), result, line) >= 0);
    QCOMPARE(st.completedDepth, 2);
}

// Nothing completed: the first listed move, which is legal, and no score.
void tst_searchlimits::firstIterationCutShort_data()
{
    QTest::addColumn<bool>("byNodes");
    QTest::newRow("hard time limit") << false;
    QTest::newRow("node budget") << true;
}

void tst_searchlimits::firstIterationCutShort()
{
    QFETCH(bool, byNodes);
    // A second a node: the hard limit of 1 sec/move has passed at the first look.
    if (!byNodes)
        st.setClock([this] { return st.nodes * 1000; });
    const Outcome o = choose(kingsPosition(), [&](thinkStatistic& s) {
        s.setReqTime(1);
        s.setNodeLimit(byNodes ? 20 : 0);
    });
    QCOMPARE(o.moveIndex, 0);
    QCOMPARE(o.score, -Score::Loss);
    QCOMPARE(o.completedDepth, 0);
    QCOMPARE(o.line.top, 0);
    QVERIFY(st.limitStopped);
    if (byNodes)
        QCOMPARE(o.nodes, qint64(20));
}

// A caller's millisecond budget deepens from one ply: a budget too short for
// the three plies a timed level starts with still answers with a searched move.
void tst_searchlimits::millisecondBudgetStartsShallow_data()
{
    QTest::addColumn<bool>("milliseconds");
    QTest::addColumn<int>("completed");
    QTest::newRow("1000 ms budget") << true << 1;
    QTest::newRow("1 sec/move") << false << 0;
}

void tst_searchlimits::millisecondBudgetStartsShallow()
{
    QFETCH(bool, milliseconds);
    QFETCH(int, completed);
    // The budget runs out soon after the first ply, at 100 nodes of the 1948 three plies take.
    const Outcome o = choose(kingsPosition(), [&](thinkStatistic& s) {
        if (milliseconds)
            s.setMoveTime(1000, thinkStatistic::NoLimit);
        else
            s.setReqTime(1);
        s.setNodeLimit(100);
    });
    QCOMPARE(o.completedDepth, completed);
    QVERIFY(st.limitStopped);
}

// A depth level has no time limit, however slow the clock says it is.
void tst_searchlimits::depthLevelsHaveNoCeiling()
{
    st.setReqTime(2);
    st.setReqDepth(5);
    QCOMPARE(st.getCeiling(), thinkStatistic::NoLimit);
    st.setClock([this] { return st.nodes * 1000000; });
    const Outcome o = choose(board(10), [](thinkStatistic&) {});
    QCOMPARE(o.completedDepth, 5);
    QVERIFY(!st.limitStopped);
}

// Past its ceiling the search keeps no more positions: those it then lists
// near the root it lists again in the next iteration. It still answers.
void tst_searchlimits::keptTreeStaysUnderItsCeiling()
{
    const board start(10);
    choose(start, [](thinkStatistic& s) { s.setReqDepth(6); });
    const int keptListings = game->upperListings;
    constexpr qint64 Ceiling = 32 * 1024;
    QVERIFY2(st.treeBytes > 4 * Ceiling, "the test position must need more than the ceiling");

    st.treeCeiling = Ceiling;
    const Outcome bounded = choose(start, [](thinkStatistic& s) { s.setReqDepth(6); });
    QVERIFY2(game->upperListings > keptListings + keptListings / 2,
             qPrintable(QStringLiteral("%1 listings, %2 with the whole tree kept")
                            .arg(game->upperListings)
                            .arg(keptListings)));
    QCOMPARE(bounded.completedDepth, 6);
    QVERIFY(bounded.moveIndex >= 0);
    QCOMPARE(seam->messages.size(), 0);
}

// A root list whose copy alone would take half the memory is not searched:
// the first move is played at once, and the user is told why.
void tst_searchlimits::hugeListIsNotSearched_data()
{
    QTest::addColumn<bool>("timed");
    QTest::newRow("5 sec/move") << true;
    QTest::newRow("depth 3") << false;
}

void tst_searchlimits::hugeListIsNotSearched()
{
    QFETCH(bool, timed);
    st.treeCeiling = 2 * 1024;
    const Outcome o = choose(kingsPosition(), [&](thinkStatistic& s) {
        if (timed)
            s.setReqTime(5);
        else
            s.setReqDepth(3);
    });
    QCOMPARE(o.moveIndex, 0);
    QCOMPARE(o.nodes, qint64(1));
    QCOMPARE(game->upperListings, 0);
    QCOMPARE(seam->beeps, 1);
    QCOMPARE(seam->messages.size(), 1);
    QCOMPARE(seam->messages[0].caption, QStringLiteral("AbstractEngine::getBestMove"));
    QVERIFY2(seam->messages[0].text.contains(QStringLiteral("too many to search")),
             qPrintable(seam->messages[0].text));
}

QTEST_GUILESS_MAIN(tst_searchlimits)
#include "tst_searchlimits.moc"
