#include "board.h"
#include "classicsearch.h"
#include "limitcheck.h"
#include "recordingseam.h"
#include "rulesgame.h"
#include "searchlimits.h"
#include "thinkstatistic.h"

#include <QtTest>

#include <memory>

// The limits a search is given and keeps to by itself: the ceiling on its
// time, the node budget and the ceiling on its memory. The clock reads the
// node count, one node a millisecond, so every search here is the same on
// every run and no test waits.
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
Q_DECLARE_METATYPE(SearchLimits)

class tst_searchlimits : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void kinds_data();
    void kinds();
    void clockShare_data();
    void clockShare();
    void limitCheck();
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
    // One move choice from `start` under `limits`, by a new search.
    Outcome choose(const board& start, const SearchLimits& limits);

    std::unique_ptr<RecordingSeam> seam;
    thinkStatistic st;
    std::unique_ptr<CountingGame> game;
    std::unique_ptr<ClassicSearch> search;
};

void tst_searchlimits::init()
{
    seam = std::make_unique<RecordingSeam>();
    st = thinkStatistic();
    st.setClock([this] { return st.nodes; });
}

void tst_searchlimits::cleanup()
{
    search.reset();
    game.reset();
    seam.reset();
}

Outcome tst_searchlimits::choose(const board& start, const SearchLimits& limits)
{
    search.reset();
    game = std::make_unique<CountingGame>();
    game->rootPly = start.plyCount;
    search = std::make_unique<ClassicSearch>(*game, st);
    st.setLevel(limits.withRandRange(1));
    search->setLimits(limits);
    Score result(0);
    Outcome o;
    o.moveIndex = search->chooseMove(Position(start), result, o.line);
    o.score = result.value;
    o.completedDepth = st.completedDepth;
    o.nodes = st.nodes;
    return o;
}

// The most one move may take: four times its time at a level, the tool's
// own budget, none under a depth or until stopped; a little before it, the
// iteration is given up.
void tst_searchlimits::kinds_data()
{
    QTest::addColumn<SearchLimits>("limits");
    QTest::addColumn<qint64>("ceiling");
    QTest::addColumn<qint64>("abandon");
    QTest::addColumn<bool>("fromOnePly");
    QTest::newRow("2 sec/move") << SearchLimits::perMove(2000) << qint64(8000) << qint64(7990) << false;
    QTest::newRow("1 min/move") << SearchLimits::perMove(60000) << qint64(240000) << qint64(239990) << false;
    QTest::newRow("500 ms budget") << SearchLimits::budget(500) << qint64(500) << qint64(495) << true;
    QTest::newRow("a budget spent") << SearchLimits::budget(-20) << qint64(0) << qint64(0) << true;
    QTest::newRow("depth") << SearchLimits::toDepth(4) << SearchLimits::NoLimit << SearchLimits::NoLimit << false;
    QTest::newRow("depth within a minute")
        << SearchLimits::toDepth(4).withCeiling(60000) << qint64(60000) << qint64(59990) << false;
    QTest::newRow("infinite") << SearchLimits::infinite() << SearchLimits::NoLimit << SearchLimits::NoLimit << false;
    QTest::newRow("nodes") << SearchLimits::nodeBudget(20000) << SearchLimits::NoLimit << SearchLimits::NoLimit
                           << false;
}

void tst_searchlimits::kinds()
{
    QFETCH(SearchLimits, limits);
    QFETCH(qint64, ceiling);
    QFETCH(qint64, abandon);
    QFETCH(bool, fromOnePly);
    QCOMPARE(limits.ceilingMs, ceiling);
    QCOMPARE(limits.abandonMs(), abandon);
    QCOMPARE(limits.fromOnePly, fromOnePly);
}

// A game clock's share of a move for the levels' search, which plays it as a
// budget; the master player plans on the clock itself.
void tst_searchlimits::clockShare_data()
{
    QTest::addColumn<qint64>("remaining");
    QTest::addColumn<int>("togo");
    QTest::addColumn<qint64>("inc");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("sudden death") << qint64(300000) << 0 << qint64(0) << qint64(10000);
    QTest::newRow("forty to go") << qint64(400000) << 40 << qint64(0) << qint64(10000);
    QTest::newRow("increment") << qint64(60000) << 0 << qint64(4000) << qint64(5000);
    QTest::newRow("last move keeps a reserve") << qint64(8000) << 1 << qint64(0) << qint64(2000);
    QTest::newRow("flag fallen") << qint64(-50) << 0 << qint64(0) << qint64(0);
}

void tst_searchlimits::clockShare()
{
    QFETCH(qint64, remaining);
    QFETCH(int, togo);
    QFETCH(qint64, inc);
    QFETCH(qint64, expected);
    const SearchLimits l = SearchLimits::gameClock(remaining, togo, inc);
    QCOMPARE(l.moveTimeMs, expected);
    QCOMPARE(l.ceilingMs, expected);
    QVERIFY(l.fromOnePly);
    QCOMPARE(l.clockMs, std::max<qint64>(0, remaining));
    QCOMPARE(l.movesToGo, togo);
    QCOMPARE(l.incrementMs, inc);
}

// The node budget is exact; the clock is read only every so many listed
// moves, and once a limit is reached it stays reached until the next search.
void tst_searchlimits::limitCheck()
{
    qint64 now = 0;
    st.setClock([&now] { return now; });
    st.clear();
    LimitCheck check;
    check.start(SearchLimits::nodeBudget(100));
    st.nodes = 99;
    QVERIFY(!check.reached(st));
    st.nodes = 100;
    QVERIFY(check.reached(st));
    QVERIFY(st.limitStopped);
    st.clear();
    QVERIFY(!st.limitStopped);

    // The iteration is given up a hundredth before a ceiling of 500 ms.
    check.start(SearchLimits::budget(500));
    now = 600;
    st.movesListed = LimitCheck::TimeCheckMoves - 1;
    QVERIFY(!check.reached(st));
    now = 494;
    st.movesListed = LimitCheck::TimeCheckMoves;
    QVERIFY(!check.reached(st));
    now = 495;
    st.movesListed = 2 * LimitCheck::TimeCheckMoves;
    QVERIFY(check.reached(st));
    now = 0;
    QVERIFY(check.reached(st));

    st.clear();
    check.start(SearchLimits::toDepth(3));
    now = 1000000000;
    st.movesListed = 10 * LimitCheck::TimeCheckMoves;
    QVERIFY(!check.reached(st));
    st.setClock(nullptr);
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
    const Outcome ref = choose(start, timed ? SearchLimits::budget(20000).withCeiling(0) : SearchLimits::toDepth(5));
    QVERIFY2(ref.completedDepth >= 4, "the reference must complete more than the first iteration");
    QVERIFY(!st.limitStopped);

    const qint64 limit = ref.nodes + 1;
    // Without its limit this search would go on for several more iterations.
    const SearchLimits cutLimits =
        (!timed ? SearchLimits::toDepth(9)
                : SearchLimits::budget(100 * ref.nodes).withCeiling(byNodes ? 0 : limit + SearchLimits::AbandonMarginMs))
            .withNodes(byNodes ? limit : 0);
    const Outcome cut = choose(start, cutLimits);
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
        QCOMPARE(st.timeBank, cutLimits.moveTimeMs - cut.nodes);
    }
    QCOMPARE(seam->messages.size(), 0);

    // The search's own limit leaves no BREAK pending: the same search, given
    // no limit, searches again.
    const SearchLimits two = SearchLimits::toDepth(2);
    st.setLevel(two);
    search->setLimits(two);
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
    const Outcome o = choose(kingsPosition(), SearchLimits::perMove(1000).withNodes(byNodes ? 20 : 0));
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
    const SearchLimits timed = milliseconds ? SearchLimits::budget(1000).withCeiling(0) : SearchLimits::perMove(1000);
    const Outcome o = choose(kingsPosition(), timed.withNodes(100));
    QCOMPARE(o.completedDepth, completed);
    QVERIFY(st.limitStopped);
}

// A depth level has no time limit, however slow the clock says it is.
void tst_searchlimits::depthLevelsHaveNoCeiling()
{
    QCOMPARE(SearchLimits::toDepth(5).ceilingMs, SearchLimits::NoLimit);
    st.setClock([this] { return st.nodes * 1000000; });
    const Outcome o = choose(board(10), SearchLimits::toDepth(5));
    QCOMPARE(o.completedDepth, 5);
    QVERIFY(!st.limitStopped);
}

// Past its ceiling the search keeps no more positions: those it then lists
// near the root it lists again in the next iteration. It still answers.
void tst_searchlimits::keptTreeStaysUnderItsCeiling()
{
    const board start(10);
    choose(start, SearchLimits::toDepth(6));
    const int keptListings = game->upperListings;
    constexpr qint64 Ceiling = 32 * 1024;
    QVERIFY2(st.treeBytes > 4 * Ceiling, "the test position must need more than the ceiling");

    st.treeCeiling = Ceiling;
    const Outcome bounded = choose(start, SearchLimits::toDepth(6));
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
    const Outcome o = choose(kingsPosition(), timed ? SearchLimits::perMove(5000) : SearchLimits::toDepth(3));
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
