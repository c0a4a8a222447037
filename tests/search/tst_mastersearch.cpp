#include "game.h"
#include "mastersearch.h"
#include "movegen.h"
#include "notation.h"
#include "thinkstatistic.h"

#include <QtTest>

#include <random>
#include <thread>
#include <vector>

namespace {

Position fromSquares(int size, bool whiteToMove, std::initializer_list<std::pair<int, int>> whiteMen,
                     std::initializer_list<std::pair<int, int>> whiteKings,
                     std::initializer_list<std::pair<int, int>> blackMen,
                     std::initializer_list<std::pair<int, int>> blackKings)
{
    Position p;
    p.size = size;
    p.whiteToMove = whiteToMove;
    for (auto [x, y] : whiteMen)
        p.white |= squares::at(x, y);
    for (auto [x, y] : whiteKings) {
        p.white |= squares::at(x, y);
        p.kings |= squares::at(x, y);
    }
    for (auto [x, y] : blackMen)
        p.black |= squares::at(x, y);
    for (auto [x, y] : blackKings) {
        p.black |= squares::at(x, y);
        p.kings |= squares::at(x, y);
    }
    return p;
}

// The index of the listed move of p from (fx, fy) to (tx, ty), -1 when there is none.
int moveIndex(Rules rules, const Position& p, int fx, int fy, int tx, int ty)
{
    Moves list;
    MoveGenerator(rules).list(p, list);
    for (int i = 0; i < list.size(); ++i)
        if (list[i].from == squares::bit(fx, fy) && list[i].to == squares::bit(tx, ty))
            return i;
    return -1;
}

struct Run {
    int move = -1;
    int score = 0;
    qint64 nodes = 0;
    int depth = 0;
};

// The game whose positions are `line`, each one legal move after the one before.
Game gameOf(Rules rules, const std::vector<Position>& line, bool giveAway = false)
{
    Game g;
    g.start(rules, line.front().size, giveAway, line.front());
    for (size_t i = 1; i < line.size(); ++i) {
        int played = -1;
        for (int k = 0; k < g.legalMoves().size() && played < 0; ++k) {
            Position after = g.position();
            MoveGenerator::play(after, MoveGenerator::compact(g.legalMoves()[k]));
            if (after.samePosition(line[i]))
                played = k;
        }
        if (!g.play(played))
            qFatal("position %d of the line follows no move", int(i));
    }
    return g;
}

Run search(MasterSearch& s, thinkStatistic& st, const std::vector<Position>& line,
           Rules rules = Rules::International, bool giveAway = false)
{
    Score r(0);
    BestLine bl;
    Run run;
    run.move = s.chooseMove(gameOf(rules, line, giveAway), r, bl);
    run.score = r.value;
    run.nodes = st.nodes;
    run.depth = st.completedDepth;
    return run;
}

// Positions of games played at random from the start, a few plies apart,
// each with a move to make: the same every run.
std::vector<Position> playedPositions(Rules rules, int size, int count, unsigned seed)
{
    const MoveGenerator gen(rules);
    std::mt19937 random(seed);
    std::vector<Position> out;
    while (int(out.size()) < count) {
        Position p = Position::start(size);
        const int plies = 2 + int(random() % unsigned(size * 3));
        for (int i = 0; i < plies; ++i) {
            Moves list;
            gen.list(p, list);
            if (list.isEmpty())
                break;
            MoveGenerator::play(p, list[int(random() % unsigned(list.size()))]);
        }
        if (gen.count(p) > 0)
            out.push_back(p);
    }
    return out;
}

// A plain negamax alpha-beta with the master's leaves: a position with a
// capture is never one, and below the depth its captures are played out; a
// side without a move has lost (won when giving away), and a return to a
// position of the line over quiet king moves is a draw.
class FullWidth {
public:
    FullWidth(Rules rules, bool giveAway, std::function<int(const Position&)> leaf)
        : gen(rules), giveAway(giveAway), leaf(std::move(leaf))
    {
    }

    int score(const Position& root, int depth)
    {
        line.assign(1, root);
        quiet.assign(1, 0);
        return search(root, -Score::Loss - 1, Score::Loss + 1, depth);
    }

private:
    int search(const Position& p, int alpha, int beta, int depth)
    {
        const int ply = int(line.size()) - 1;
        for (int i = ply - 4; i >= 0 && i >= ply - quiet.back(); i -= 2)
            if (line[size_t(i)].samePosition(p))
                return 0;
        Moves moves;
        gen.list(p, moves);
        if (moves.isEmpty())
            return giveAway ? Score::Loss - ply : ply - Score::Loss;
        const bool capture = moves[0].isCapture();
        if (depth <= 0 && !capture)
            return leaf(p);
        int best = -Score::Loss - 1;
        for (const Move& m : moves) {
            Position child = p;
            MoveGenerator::play(child, m);
            line.push_back(child);
            quiet.push_back(!capture && (p.kings & squares::one(m.from)) ? quiet.back() + 1 : 0);
            const int v = -search(child, -beta, -alpha, depth > 0 ? depth - 1 : 0);
            line.pop_back();
            quiet.pop_back();
            best = std::max(best, v);
            alpha = std::max(alpha, v);
            if (alpha >= beta)
                break;
        }
        return best;
    }

    MoveGenerator gen;
    bool giveAway;
    std::function<int(const Position&)> leaf;
    std::vector<Position> line;
    std::vector<int> quiet;
};

QString fenOf(const Position& p)
{
    return notation::formatFen(p.view());
}

} // namespace

Q_DECLARE_METATYPE(Position)

class TestMasterSearch : public QObject {
    Q_OBJECT

private slots:
    void reproducibleUnderNodeBudget();
    void tableKeptAcrossMoves();
    void repetitionInsideTheSearch();
    void shortEndingInsideTheSearch();
    void findsForcedWin_data();
    void findsForcedWin();
    void capturesPlayedOut();
    void legalEverywhere_data();
    void legalEverywhere();
    void budgetWaitsForMainThread();
    void fullWidthScores_data();
    void fullWidthScores();
    void afterStoppedSearch_data();
    void afterStoppedSearch();
    void reducedMovesSearchedAgain_data();
    void reducedMovesSearchedAgain();
    void singularSearchLeavesNoTrace_data();
    void singularSearchLeavesNoTrace();
};

// One thread under a node budget: the same move, score and node count every
// time, also when the budget ends an iteration halfway.
void TestMasterSearch::reproducibleUnderNodeBudget()
{
    const std::vector<Position> line{Position::start(10)};
    Run runs[2];
    for (Run& run : runs) {
        thinkStatistic st;
        MasterSearch s(Rules::International, st);
        s.setLimits(SearchLimits::toDepth(60).withNodes(150000).withRandRange(5));
        s.processEvents = nullptr;
        run = search(s, st, line);
        QVERIFY(st.limitStopped);
    }
    QVERIFY(runs[0].move >= 0);
    QCOMPARE(runs[1].move, runs[0].move);
    QCOMPARE(runs[1].score, runs[0].score);
    QCOMPARE(runs[1].nodes, runs[0].nodes);
    QCOMPARE(runs[1].depth, runs[0].depth);
}

// The table outlives the move: the same search again finds the last one's
// results and needs far fewer nodes than after newGame. Counted with the
// game's evaluation, whose node counts the bound was set on.
void TestMasterSearch::tableKeptAcrossMoves()
{
    const std::vector<Position> line{Position::start(10)};
    thinkStatistic st;
    MasterSearch s(Rules::International, st);
    s.setLimits(SearchLimits::toDepth(11));
    s.processEvents = nullptr;
    s.setLearnedEvaluation(false);
    const Run fresh = search(s, st, line);
    const Run kept = search(s, st, line);
    s.newGame();
    const Run cleared = search(s, st, line);
    QCOMPARE(cleared.nodes, fresh.nodes);
    QVERIFY2(kept.nodes * 2 < fresh.nodes, qPrintable(QStringLiteral("%1 vs %2").arg(kept.nodes).arg(fresh.nodes)));
    QCOMPARE(kept.depth, 11);
}

// Black, a king against a king and two men, shuttles its king with White's:
// going back once more is the third time of the same position, a draw, where
// every other move keeps a lost ending.
void TestMasterSearch::repetitionInsideTheSearch()
{
    const Rules rules = Rules::International;
    // White: men on (0,0) and (2,0), a king shuttling (5,1)-(6,0); Black: a
    // king shuttling (9,9)-(8,8). No piece can take another.
    const Position start = fromSquares(10, true, {{0, 0}, {2, 0}}, {{5, 1}}, {}, {{9, 9}});
    const int shuttle[4][4] = {{5, 1, 6, 0}, {9, 9, 8, 8}, {6, 0, 5, 1}, {8, 8, 9, 9}};
    std::vector<Position> line{start};
    const int plies = 7;
    for (int i = 0; i < plies; ++i) {
        const int* m = shuttle[i % 4];
        const int k = moveIndex(rules, line.back(), m[0], m[1], m[2], m[3]);
        QVERIFY(k >= 0);
        Moves list;
        MoveGenerator(rules).list(line.back(), list);
        QVERIFY(!list[0].isCapture());
        Position next = line.back();
        MoveGenerator::play(next, list[k]);
        line.push_back(next);
    }
    thinkStatistic st;
    MasterSearch s(rules, st);
    s.setLimits(SearchLimits::toDepth(6));
    s.processEvents = nullptr;
    const Run run = search(s, st, line);
    const int* again = shuttle[plies % 4];
    const int repeat = moveIndex(rules, line.back(), again[0], again[1], again[2], again[3]);
    QCOMPARE(run.move, repeat);
    QCOMPARE(run.score, 0);
}

// Two kings against a lone king have played 9 of the 10 plies the rule gives
// them: whatever Black plays, the game is drawn, although two kings are worth
// more than one.
void TestMasterSearch::shortEndingInsideTheSearch()
{
    const Rules rules = Rules::International;
    const Position start = fromSquares(10, true, {}, {{6, 0}, {0, 2}}, {}, {{9, 9}});
    const int walk[9][4] = {{6, 0, 7, 1}, {9, 9, 8, 8}, {0, 2, 1, 3}, {8, 8, 9, 9}, {7, 1, 8, 2},
                            {9, 9, 8, 8}, {1, 3, 2, 4}, {8, 8, 9, 9}, {8, 2, 9, 3}};
    std::vector<Position> line{start};
    for (const auto& m : walk) {
        Moves list;
        MoveGenerator(rules).list(line.back(), list);
        const int k = moveIndex(rules, line.back(), m[0], m[1], m[2], m[3]);
        QVERIFY(k >= 0 && !list[k].isCapture());
        Position next = line.back();
        MoveGenerator::play(next, list[k]);
        line.push_back(next);
    }
    for (bool giveAway : {false, true}) {
        thinkStatistic st;
        MasterSearch s(rules, st);
        s.setLimits(SearchLimits::toDepth(4));
        s.processEvents = nullptr;
        const Run run = search(s, st, line, rules, giveAway);
        if (giveAway)
            QVERIFY2(run.score != 0, "the give-away game plays the ending on");
        else
            QCOMPARE(run.score, 0);
    }
}

// Won endings that take several plies to finish: the search sees the end
// within a small budget and plays a move that keeps the win.
void TestMasterSearch::findsForcedWin_data()
{
    QTest::addColumn<Position>("position");
    QTest::addColumn<bool>("giveAway");
    QTest::addColumn<int>("plies");
    QTest::newRow("two men against one")
        << fromSquares(10, true, {{4, 8}, {6, 2}}, {}, {{3, 5}}, {}) << false << 7;
    QTest::newRow("three men against two")
        << fromSquares(10, true, {{0, 2}, {6, 2}, {8, 8}}, {}, {{0, 8}, {9, 3}}, {}) << false << 9;
    QTest::newRow("give-away: three men get rid of themselves")
        << fromSquares(10, true, {{0, 8}, {2, 2}, {4, 0}}, {}, {{8, 6}}, {}) << true << 12;
}

void TestMasterSearch::findsForcedWin()
{
    QFETCH(Position, position);
    QFETCH(bool, giveAway);
    QFETCH(int, plies);
    thinkStatistic st;
    MasterSearch s(Rules::International, st);
    s.setLimits(SearchLimits::toDepth(40).withNodes(200000));
    s.processEvents = nullptr;
    const Run run = search(s, st, {position}, Rules::International, giveAway);
    QVERIFY(run.move >= 0);
    QCOMPARE(run.score, Score::Loss - plies);

    // The reply's own search sees the loss.
    Moves list;
    MoveGenerator(Rules::International).list(position, list);
    Position after = position;
    MoveGenerator::play(after, list[run.move]);
    thinkStatistic st2;
    MasterSearch reply(Rules::International, st2);
    reply.setLimits(SearchLimits::toDepth(plies + 2));
    reply.processEvents = nullptr;
    const Run answer = search(reply, st2, {position, after}, Rules::International, giveAway);
    QCOMPARE(answer.score, -(Score::Loss - (plies - 1)));
}

// A one-ply search still plays every capture out: White crowns, Black must
// take, and the new king takes three men. The position after the crowning
// alone is worth less than two men of the game's evaluation, whose values
// the test counts in.
void TestMasterSearch::capturesPlayedOut()
{
    const Position p = fromSquares(10, true, {{1, 7}, {2, 8}, {7, 5}, {8, 4}, {9, 3}}, {},
                                   {{4, 4}, {5, 1}, {5, 5}, {5, 7}, {9, 5}}, {});
    thinkStatistic st;
    MasterSearch s(Rules::International, st);
    s.setLimits(SearchLimits::toDepth(1));
    s.processEvents = nullptr;
    s.setLearnedEvaluation(false);
    const Run run = search(s, st, {p});
    QCOMPARE(run.move, moveIndex(Rules::International, p, 2, 8, 1, 9));
    QVERIFY2(run.score > 3 * Score::ManValue, qPrintable(QString::number(run.score)));
}

// Every rule set, size and the give-away game: a few moves of a game, each a
// listed move and the first of the best line.
void TestMasterSearch::legalEverywhere_data()
{
    QTest::addColumn<int>("rules");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("giveAway");
    for (int r = 0; r < 3; ++r)
        for (int size : {6, 8, 10, 12})
            for (bool g : {false, true})
                QTest::addRow("rules %d size %d%s", r, size, g ? " give-away" : "") << r << size << g;
}

void TestMasterSearch::legalEverywhere()
{
    QFETCH(int, rules);
    QFETCH(int, size);
    QFETCH(bool, giveAway);
    const Rules r = Rules(rules);
    const MoveGenerator gen(r);
    thinkStatistic st;
    MasterSearch s(r, st);
    s.setLimits(SearchLimits::toDepth(60).withNodes(3000));
    s.processEvents = nullptr;
    s.setThreads(2);
    std::vector<Position> line{Position::start(size)};
    for (int ply = 0; ply < 12; ++ply) {
        Moves list;
        gen.list(line.back(), list);
        Score result(0);
        BestLine bl;
        const int k = s.chooseMove(gameOf(r, line, giveAway), result, bl);
        if (list.isEmpty()) {
            QCOMPARE(k, -1);
            break;
        }
        QVERIFY(k >= 0 && k < list.size());
        QVERIFY(bl.top >= 1);
        QCOMPARE(bl.from[0], squares::xy(list[k].from));
        QCOMPARE(bl.to[0], squares::xy(list[k].to));
        Position next = line.back();
        MoveGenerator::play(next, list[k]);
        line.push_back(next);
    }
}

// Eight threads under a small budget, the main thread held back until the
// helpers have spent all of it: the move still comes from an iteration the
// main thread completed, and it is reported.
void TestMasterSearch::budgetWaitsForMainThread()
{
    thinkStatistic st;
    MasterSearch s(Rules::International, st);
    s.setLimits(SearchLimits::toDepth(60).withNodes(20000));
    s.processEvents = nullptr;
    s.setThreads(8);
    bool helpersDone = false;
    s.beforeMainSearch = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 10000 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        helpersDone = done();
    };
    QList<SearchReport> reports;
    s.report = [&](const SearchReport& r) { reports << r; };
    const Run run = search(s, st, {Position::start(10)});
    QVERIFY(helpersDone);
    QVERIFY(st.limitStopped);
    QVERIFY(run.depth >= 1);
    QVERIFY(!reports.isEmpty());
    QCOMPARE(reports.last().depth, run.depth);
    // The move played is the line's first.
    Moves listed;
    MoveGenerator(Rules::International).list(Position::start(10), listed);
    QVERIFY(!reports.last().line.isEmpty());
    QVERIFY(reports.last().line.first() == listed[run.move]);
}

// With its reductions, extensions and pruning switched off, the master
// returns at every depth the score of a plain full-width search: the
// aspiration windows, the null windows and the table lose nothing. One
// search keeps its table from depth to depth.
void TestMasterSearch::fullWidthScores_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("giveAway");
    QTest::addColumn<int>("maxDepth");
    QTest::newRow("international 6") << Rules::International << 6 << false << 8;
    QTest::newRow("international 8") << Rules::International << 8 << false << 6;
    QTest::newRow("american 8") << Rules::American << 8 << false << 6;
    QTest::newRow("american 6") << Rules::American << 6 << false << 8;
    QTest::newRow("international 6 give-away") << Rules::International << 6 << true << 7;
}

void TestMasterSearch::fullWidthScores()
{
    QFETCH(Rules, rules);
    QFETCH(int, size);
    QFETCH(bool, giveAway);
    QFETCH(int, maxDepth);
    for (const Position& p : playedPositions(rules, size, 12, unsigned(size) * 7 + unsigned(rules))) {
        thinkStatistic st;
        MasterSearch s(rules, st);
        s.processEvents = nullptr;
        s.setSelective(false);
        FullWidth reference(rules, giveAway, s.leafScore(p, giveAway));
        for (int depth = 1; depth <= maxDepth; ++depth) {
            s.setLimits(SearchLimits::toDepth(depth));
            const Run run = search(s, st, {p}, rules, giveAway);
            QVERIFY(run.depth >= 1);
            const int expected = reference.score(p, run.depth);
            QVERIFY2(run.score == expected, qPrintable(QStringLiteral("%1 depth %2: %3, full width %4")
                                                          .arg(fenOf(p))
                                                          .arg(run.depth)
                                                          .arg(run.score)
                                                          .arg(expected)));
        }
    }
}

// A search that a node budget stopped halfway leaves in the table only what
// it found: the next one, to the depth of the iteration that was broken off,
// plays and scores as one from an empty table. Full width, so that the table
// gives the same depth's results only and an empty one must agree exactly.
void TestMasterSearch::afterStoppedSearch_data()
{
    QTest::addColumn<Position>("position");
    QTest::newRow("two men against one") << fromSquares(10, true, {{4, 8}, {6, 2}}, {}, {{3, 5}}, {});
    QTest::newRow("three men against two")
        << fromSquares(10, true, {{0, 2}, {6, 2}, {8, 8}}, {}, {{0, 8}, {9, 3}}, {});
    int row = 0;
    for (const Position& p : playedPositions(Rules::International, 8, 6, 5))
        if (MoveGenerator(Rules::International).count(p) > 1 && row < 3)
            QTest::addRow("8x8 game %d", row++) << p;
}

void TestMasterSearch::afterStoppedSearch()
{
    QFETCH(Position, position);
    int stopped = 0;
    for (qint64 budget : {300, 1000, 3000, 10000, 30000}) {
        thinkStatistic st;
        MasterSearch s(Rules::International, st);
        s.processEvents = nullptr;
        s.setSelective(false);
        s.setLimits(SearchLimits::toDepth(60).withNodes(budget));
        search(s, st, {position});
        if (!st.limitStopped)
            continue;
        ++stopped;
        const int depth = st.completedDepth + 1;
        s.setLimits(SearchLimits::toDepth(depth));
        const Run after = search(s, st, {position});
        MasterSearch fresh(Rules::International, st);
        fresh.setLimits(SearchLimits::toDepth(depth));
        fresh.processEvents = nullptr;
        fresh.setSelective(false);
        const Run expected = search(fresh, st, {position});
        QVERIFY2(after.move == expected.move && after.score == expected.score,
                 qPrintable(QStringLiteral("depth %1 after %2 nodes: move %3 score %4, fresh: move %5 score %6")
                                .arg(depth)
                                .arg(budget)
                                .arg(after.move)
                                .arg(after.score)
                                .arg(expected.move)
                                .arg(expected.score)));
    }
    QVERIFY(stopped > 0);
}

// A reduced move that beats alpha is searched again to its full depth before
// its score counts. So when every reduced search is taken to beat alpha
// without being made, the search is the one without reductions, node for
// node; a reduced result taken as it stands would cut the tree short there.
void TestMasterSearch::reducedMovesSearchedAgain_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("depth");
    QTest::newRow("international 10") << Rules::International << 10 << 7;
    QTest::newRow("international 8") << Rules::International << 8 << 8;
    QTest::newRow("american 8") << Rules::American << 8 << 9;
}

void TestMasterSearch::reducedMovesSearchedAgain()
{
    QFETCH(Rules, rules);
    QFETCH(int, size);
    QFETCH(int, depth);
    int reduced = 0;
    for (const Position& p : playedPositions(rules, size, 10, unsigned(size) * 3 + unsigned(rules))) {
        Run runs[3];
        const MasterSearch::Reductions modes[3] = {MasterSearch::Reductions::Off, MasterSearch::Reductions::Unsearched,
                                                   MasterSearch::Reductions::On};
        for (int i = 0; i < 3; ++i) {
            thinkStatistic st;
            MasterSearch s(rules, st);
            s.processEvents = nullptr;
            s.setLimits(SearchLimits::toDepth(depth));
            s.setReductions(modes[i]);
            runs[i] = search(s, st, {p});
        }
        QVERIFY2(runs[1].move == runs[0].move && runs[1].score == runs[0].score && runs[1].nodes == runs[0].nodes,
                 qPrintable(QStringLiteral("%1: move %2 score %3 nodes %4, without reductions %5 %6 %7")
                                .arg(fenOf(p))
                                .arg(runs[1].move)
                                .arg(runs[1].score)
                                .arg(runs[1].nodes)
                                .arg(runs[0].move)
                                .arg(runs[0].score)
                                .arg(runs[0].nodes)));
        if (runs[2].nodes != runs[0].nodes)
            ++reduced;
    }
    // The positions are deep enough for the reductions to change the search.
    QVERIFY(reduced > 0);
}

// The singular extension's search of the other moves, made on the same node
// with the table's move left out, must not change what the node finds: made
// full width without extending, the search still scores as a plain
// full-width one. And it finds singular moves, there and in the selective
// search, which it would not if the table's move were not left out.
void TestMasterSearch::singularSearchLeavesNoTrace_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("depth");
    QTest::newRow("international 8") << Rules::International << 8 << 10;
    QTest::newRow("american 8") << Rules::American << 8 << 11;
}

void TestMasterSearch::singularSearchLeavesNoTrace()
{
    QFETCH(Rules, rules);
    QFETCH(int, size);
    QFETCH(int, depth);
    qint64 fullWidthFound = 0;
    qint64 selectiveFound = 0;
    for (const Position& p : playedPositions(rules, size, 6, unsigned(size) * 11 + unsigned(rules))) {
        thinkStatistic st;
        MasterSearch s(rules, st);
        s.processEvents = nullptr;
        s.setSelective(false);
        s.setSingular(MasterSearch::Singular::Unextended);
        s.setLimits(SearchLimits::toDepth(depth));
        const Run run = search(s, st, {p}, rules);
        fullWidthFound += s.singularFound();
        const int expected = FullWidth(rules, false, s.leafScore(p)).score(p, run.depth);
        QVERIFY2(run.score == expected,
                 qPrintable(QStringLiteral("%1 depth %2: %3, full width %4")
                                .arg(fenOf(p))
                                .arg(run.depth)
                                .arg(run.score)
                                .arg(expected)));
        MasterSearch selective(rules, st);
        selective.processEvents = nullptr;
        selective.setLimits(SearchLimits::toDepth(depth));
        search(selective, st, {p}, rules);
        selectiveFound += selective.singularFound();
    }
    QVERIFY(fullWidthFound > 0);
    QVERIFY(selectiveFound > 0);
}

QTEST_GUILESS_MAIN(TestMasterSearch)
#include "tst_mastersearch.moc"
