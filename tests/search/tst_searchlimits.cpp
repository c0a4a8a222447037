#include "abstractengine.h"
#include "board.h"
#include "enginefactory.h"
#include "hashtable.h"
#include "recordingseam.h"
#include "squaresvalue.h"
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
    int abandonedDepth = 0;
    qint64 nodes = 0;
    BestLine line;
    QList<QPair<XY, int>> list; // each root move's end square and score, in list order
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
    void initTestCase();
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
    void hugeListIsNotSearched();

private:
    // One move choice from `start` under the level set by `level`.
    Outcome choose(const board& start, const std::function<void(thinkStatistic&)>& level);

    std::unique_ptr<RecordingSeam> seam;
    SquaresValue sqv{10, false};
    thinkStatistic st;
    board pos;
    std::unique_ptr<AbstractEngine> engine;
};

void tst_searchlimits::initTestCase()
{
    AbstractEngine::pHT = &HT;
}

void tst_searchlimits::init()
{
    seam = std::make_unique<RecordingSeam>();
    st = thinkStatistic();
    st.randRange = 1;
    st.setClock([this] { return st.nodes; });
    XY::B_SIZE = 10;
    AbstractEngine::pSQV = &sqv;
    AbstractEngine::breakThinking = false;
}

void tst_searchlimits::cleanup()
{
    engine.reset();
    seam.reset();
    AbstractEngine::breakThinking = false;
}

Outcome tst_searchlimits::choose(const board& start, const std::function<void(thinkStatistic&)>& level)
{
    engine.reset();
    pos = start;
    level(st);
    engine.reset(createEngine(Rules::International, &pos, 1, &st, 10));
    Score result(0, 0);
    Outcome o;
    LegalMove* m = engine->getBestMove(result, o.line);
    o.moveIndex = m ? int(m - engine->getMoveList()->constData()) : -1;
    o.score = result.value;
    o.completedDepth = st.completedDepth;
    o.abandonedDepth = engine->depthTenths / AbstractEngine::PlyTenths;
    o.nodes = st.nodes;
    for (const LegalMove& l : *engine->getMoveList())
        o.list.append({l.path.last(), l.score});
    return o;
}

// A reference search stops between iterations; the same search given a limit
// just past the reference's last node must break off the next iteration and
// answer exactly as the reference did: its move, score, line and root list.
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
    QVERIFY(!AbstractEngine::breakThinking);
    QCOMPARE(cut.completedDepth, ref.completedDepth);
    QCOMPARE(cut.abandonedDepth, ref.completedDepth + 1);
    QCOMPARE(cut.moveIndex, ref.moveIndex);
    QCOMPARE(cut.score, ref.score);
    QVERIFY(sameLine(cut.line, ref.line));
    QCOMPARE(cut.list, ref.list);
    if (byNodes) {
        QCOMPARE(cut.nodes, limit);
    } else {
        QVERIFY(cut.nodes > limit);
        // The bank is charged for the broken iteration as well.
        QCOMPARE(st.thinkTime, int(cut.nodes));
        QCOMPARE(st.timeBank, st.getMoveTime() - cut.nodes);
    }
    QCOMPARE(seam->messages.size(), 0);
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
    QVERIFY(engine->getMoveList()->size() > 10);
    QCOMPARE(o.score, -Score::Loss);
    QCOMPARE(o.completedDepth, 0);
    QCOMPARE(o.line.top, 0);
    QVERIFY(st.limitStopped);
    QVERIFY(!AbstractEngine::breakThinking);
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

namespace {

// The positions the search still holds below `e`, as the search counts them.
qint64 heldBytes(const AbstractEngine& e, int& positions)
{
    qint64 bytes = 0;
    for (const LegalMove& m : *e.getMoveList())
        if (m.childEngine && !m.childEngine->getMoveList()->isEmpty()) {
            ++positions;
            bytes += qint64(m.childEngine->getMoveList()->size()) * qint64(sizeof(LegalMove));
            bytes += heldBytes(*m.childEngine, positions);
        }
    return bytes;
}

} // namespace

// Past its ceiling the search keeps no more positions, and still answers.
void tst_searchlimits::keptTreeStaysUnderItsCeiling()
{
    const board start(10);
    int unbounded = 0;
    choose(start, [](thinkStatistic& s) { s.setReqDepth(6); });
    const qint64 wholeBytes = heldBytes(*engine, unbounded);
    constexpr qint64 Ceiling = 32 * 1024;
    QVERIFY2(wholeBytes > 4 * Ceiling, "the test position must need more than the ceiling");

    int held = 0;
    st.treeCeiling = Ceiling;
    const Outcome bounded = choose(start, [](thinkStatistic& s) { s.setReqDepth(6); });
    const qint64 heldNow = heldBytes(*engine, held);
    QVERIFY(heldNow <= Ceiling);
    QVERIFY(held > 0);
    QCOMPARE(bounded.completedDepth, 6);
    QVERIFY(bounded.moveIndex >= 0);
    QCOMPARE(seam->messages.size(), 0);
}

// A root list whose copy alone would take half the memory is not searched:
// the first move is played at once, and the user is told why.
void tst_searchlimits::hugeListIsNotSearched()
{
    st.treeCeiling = 2 * 1024;
    const Outcome o = choose(kingsPosition(), [](thinkStatistic& s) { s.setReqTime(5); });
    QCOMPARE(o.moveIndex, 0);
    QCOMPARE(o.nodes, qint64(1));
    QCOMPARE(seam->messages.size(), 1);
    QCOMPARE(seam->messages[0].caption, QStringLiteral("AbstractEngine::getBestMove"));
    QVERIFY2(seam->messages[0].text.contains(QStringLiteral("too many to search")),
             qPrintable(seam->messages[0].text));
}

QTEST_GUILESS_MAIN(tst_searchlimits)
#include "tst_searchlimits.moc"
