#include "board.h"
#include "classicsearch.h"
#include "computerplayer.h"
#include "game.h"
#include "rulesgame.h"
#include "thinkstatistic.h"

#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>

// Two computer players searching at the same time, each on its own thread,
// must answer exactly as each does alone: nothing of one search (its table,
// its stop flag, its counters) may reach the other. Fixed depths or node
// budgets and no random term make every answer a signature.
namespace {

// The rules' game with its evaluation taken one call at a time across all
// threads: what still differs between the threads is the search's own.
class SerialGame : public RulesGame {
public:
    using RulesGame::RulesGame;
    int materialScore(const Position& p, const heuristic* h) override
    {
        static std::mutex one;
        const std::lock_guard<std::mutex> lock(one);
        return RulesGame::materialScore(p, h);
    }
};

struct Task {
    Rules rules;
    board start;
    int depth;
    qint64 nodeLimit; // 0: none
    int breakAt = 0;  // BREAK at this round of event processing; 0: none
};

struct Signature {
    int move = -2;
    int score = 0;
    qint64 nodes = 0;
    int evaluations = 0;
    int cutoffs = 0;
    int hashHits = 0;
    bool limitStopped = false;
    QList<QPair<XY, XY>> line;

    bool operator==(const Signature& o) const
    {
        return move == o.move && score == o.score && nodes == o.nodes && evaluations == o.evaluations
               && cutoffs == o.cutoffs && hashHits == o.hashHits && limitStopped == o.limitStopped
               && line == o.line;
    }
};

QString describe(const Signature& s)
{
    return QStringLiteral("move %1 score %2 nodes %3 evaluations %4 cutoffs %5 hits %6 line %7%8")
        .arg(s.move)
        .arg(s.score)
        .arg(s.nodes)
        .arg(s.evaluations)
        .arg(s.cutoffs)
        .arg(s.hashHits)
        .arg(s.line.size())
        .arg(s.limitStopped ? QStringLiteral(" (limit)") : QString());
}

// One move choice by a new computer player, or by a search of its own over
// the serial game.
Signature run(const Task& t, bool serial)
{
    ComputerPlayer player(t.rules);
    thinkStatistic own;
    SerialGame game(t.rules);
    ClassicSearch search(game, own);
    thinkStatistic& st = serial ? own : player.statistic();
    // Nothing on these threads may touch the UI seam.
    int rounds = 0;
    player.onEvents = [&] {
        if (++rounds == t.breakAt)
            player.breakThinking();
    };
    search.processEvents = [&] {
        if (++rounds == t.breakAt)
            search.breakThinking();
    };
    player.onBeep = search.beep = [] {};
    const SearchLimits limits = SearchLimits::toDepth(t.depth).withNodes(t.nodeLimit).withRandRange(1);
    if (serial) {
        st.setLevel(limits);
        search.setLimits(limits);
    } else {
        player.setLimits(limits);
    }
    Score result(0);
    BestLine line;
    Signature s;
    Game played;
    played.start(t.rules, t.start.size, false, Position(t.start));
    s.move = serial ? search.chooseMove(Position(t.start), result, line) : player.chooseMove(played, result, line);
    s.score = result.value;
    s.nodes = st.nodes;
    s.evaluations = st.evaluations;
    s.cutoffs = st.cutoffs;
    s.hashHits = st.hashHits;
    s.limitStopped = st.limitStopped;
    for (int i = 0; i < line.top; ++i)
        s.line.append({line.from[i], line.to[i]});
    return s;
}

// A middle game on the 10-board: both sides with men to take and to give.
board middleGame()
{
    board b(10);
    b.clear();
    for (const XY& p : {XY(1, 3), XY(3, 3), XY(4, 4), XY(5, 3), XY(6, 2), XY(0, 2), XY(2, 2), XY(8, 2)})
        *b.Get(p) = WhiteMan;
    for (const XY& p : {XY(5, 5), XY(7, 5), XY(2, 6), XY(4, 6), XY(6, 6), XY(9, 7), XY(3, 7), XY(1, 5)})
        *b.Get(p) = BlackMan;
    b.whiteToMove = 1;
    return b;
}

} // namespace
Q_DECLARE_METATYPE(Task)

class TestThreads : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void twoSearchesAtOnce_data();
    void twoSearchesAtOnce();
};

void TestThreads::initTestCase()
{
    // The default clock starts on its first reading; take it here, before any thread.
    thinkStatistic::steadyMs();
}

void TestThreads::twoSearchesAtOnce_data()
{
    QTest::addColumn<Task>("a");
    QTest::addColumn<Task>("b");
    QTest::addColumn<bool>("serial");
    const Task international{Rules::International, board(10), 5, 0};
    const Task american{Rules::American, board(8), 7, 0};
    const Task middle{Rules::International, middleGame(), 5, 0};
    // One search stops on its budget while the other goes on.
    const Task budget{Rules::International, board(10), 9, 3000};
    const Task polish{Rules::Polish, middleGame(), 5, 0};
    // BREAK in one search, 400 nodes in, while the other thinks on.
    const Task broken{Rules::International, middleGame(), 9, 0, 3};
    const Task deep{Rules::American, board(8), 9, 0};
    for (bool serial : {false, true}) {
        const char* how = serial ? "serial evaluation" : "computer players";
        QTest::addRow("%s: international and american", how) << international << american << serial;
        QTest::addRow("%s: same rules, other positions", how) << middle << international << serial;
        QTest::addRow("%s: a budget beside a depth", how) << budget << polish << serial;
        QTest::addRow("%s: BREAK beside a depth", how) << broken << deep << serial;
    }
}

void TestThreads::twoSearchesAtOnce()
{
    QFETCH(Task, a);
    QFETCH(Task, b);
    QFETCH(bool, serial);
    const Signature aloneA = run(a, serial);
    const Signature aloneB = run(b, serial);
    QVERIFY(aloneA.move >= 0 && aloneB.move >= 0);
    QVERIFY2(aloneA.nodes > 300 && aloneB.nodes > 300, qPrintable(describe(aloneA) + QStringLiteral(" / ") + describe(aloneB)));
    QCOMPARE(aloneA.limitStopped, a.nodeLimit > 0);

    // Each thread searches a few times, so that the searches overlap.
    constexpr int Rounds = 3;
    Signature atOnceA[Rounds];
    Signature atOnceB[Rounds];
    std::atomic<int> ready{0};
    auto worker = [&ready, serial](const Task& t, Signature* out) {
        ready.fetch_add(1);
        while (ready.load() < 2)
            std::this_thread::yield();
        for (int r = 0; r < Rounds; ++r)
            out[r] = run(t, serial);
    };
    std::thread ta(worker, std::cref(a), atOnceA);
    std::thread tb(worker, std::cref(b), atOnceB);
    ta.join();
    tb.join();
    for (int r = 0; r < Rounds; ++r) {
        QVERIFY2(atOnceA[r] == aloneA, qPrintable(describe(atOnceA[r]) + QStringLiteral(" alone: ") + describe(aloneA)));
        QVERIFY2(atOnceB[r] == aloneB, qPrintable(describe(atOnceB[r]) + QStringLiteral(" alone: ") + describe(aloneB)));
    }
}

QTEST_GUILESS_MAIN(TestThreads)
#include "tst_threads.moc"
