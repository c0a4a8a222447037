// The master search: iterative deepening, principal-variation search with a
// shared transposition table, and helper threads that search the same tree
// and meet the main thread only through the table (lazy SMP).

#include "mastersearch.h"

#include "drawrule.h"
#include "endgametables.h"
#include "evaluation.h"
#include "game.h"
#include "heuristic.h"
#include "learnedevaluation.h"
#include "movegen.h"
#include "timemanager.h"
#include "uiseam.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

constexpr int MaxPly = 128;
constexpr int MaxDepth = 100;
constexpr int Infinite = Score::Loss + 1;
// Beyond this a score is a won or lost game at a known distance.
constexpr int Decided = Score::DecidedBound;
// The main thread looks at the clock, the budget and BREAK every so many nodes.
constexpr int CheckInterval = 1024;
// The first aspiration window around the last iteration's score, in points.
constexpr int AspirationWindow = 60;
constexpr int AspirationFrom = 5;
// Late-move reductions: from this depth, after this many moves (more in a PV node).
constexpr int ReductionDepth = 3;
constexpr int ReduceAfter = 1;
constexpr int ReduceAfterPv = 3;
constexpr int DeepReduceAfter = 4;
// The singular extension: from this depth, a table move from at least the depth
// less SingularTableSlack whose score no other move comes within the margin
// of (points a ply of depth, a man being ManValue) at half the depth is
// searched a ply deeper. Not beyond twice the root's depth, so that one
// forced line cannot run the search away.
constexpr int SingularDepth = 8;
constexpr int SingularTableSlack = 3;
constexpr int SingularMarginPerPly = 10;
// The endgame tables are made once a game is down to this many pieces more
// than they hold, and read from this many more: a search from there reaches
// them through its captures.
constexpr int TablesMakeMargin = 12;
constexpr int TablesReadMargin = 6;
// Move ordering.
constexpr int TableMoveOrder = 1 << 30;
constexpr int KillerOrder = 1 << 28;
constexpr int HistoryMax = 1 << 20;
constexpr int Duplicate = -(1 << 30);

// A decided score is stored in the table as a distance from the node, not from the root.
int toTable(int s, int ply)
{
    return s > Decided ? s + ply : s < -Decided ? s - ply : s;
}
int fromTable(int s, int ply)
{
    return s > Decided ? s - ply : s < -Decided ? s + ply : s;
}

// A short ending has a lone king on one side: without kings, none is asked for.
DrawRule::Kind endingOf(const Position& p)
{
    return p.kings ? DrawRule::ending(p) : DrawRule::None;
}

struct RootMove {
    Move move;
    int index = 0;   // in the listing
    int score = -Infinite; // of this iteration; -Infinite below the best
};

} // namespace

// What every thread of one search reads: the rules, the root, the game's keys
// and the stop flag.
struct MasterSearch::Shared {
    Shared(Rules r, TTable& t) : generator(r), set(ruleSet(r)), table(t) {}

    // The root's variant and the draw rules the search counts.
    void setRoot(const Position& p, bool isGiveAway)
    {
        root = p;
        giveAway = isGiveAway;
        size = p.size;
        gambit = p.isGambit();
        const RuleSet::Draws& draws = set.draws;
        quietLimit = draws.kingMoves    ? DrawRule::limitPlies(DrawRule::KingMoves)
                     : draws.quietMoves ? DrawRule::limitPlies(DrawRule::QuietMoves)
                                        : 0;
        if (!giveAway && draws.shortEndings) {
            endingLimit[DrawRule::ThreeAgainstKing] = DrawRule::limitPlies(DrawRule::ThreeAgainstKing);
            endingLimit[DrawRule::TwoAgainstKing] = DrawRule::limitPlies(DrawRule::TwoAgainstKing);
        }
    }
    void stopAll()
    {
        helpersStop = true;
        stop = true;
    }

    MoveGenerator generator;
    const RuleSet& set;
    TTable& table;
    bool giveAway = false;
    int size = 10;
    bool gambit = false;
    // Plies of quiet king moves the rules allow before a draw; 0: no such rule.
    int quietLimit = 0;
    // The plies each short ending may last, by its DrawRule::Kind; 0: the endings play on.
    int endingLimit[DrawRule::Repetition + 1] = {};
    const EndgameTables* tables = nullptr;
    int tablePieces = 0;
    // The learned evaluation, where there is one for the game; else the game's.
    const LearnedEvaluation* learned = nullptr;
    Position root;
    DrawRule::Runs rootRuns;
    std::vector<quint64> gameKeys; // the keys of the game's quiet run, the root last
    std::vector<RootMove> rootMoves;
    bool selective = true;
    Reductions reductions = Reductions::On;
    Singular singular = Singular::On;
    // Every thread stops at stop; the helpers alone at helpersStop, which the
    // node budget sets: the main thread goes on until it has completed an
    // iteration, so that the move played has been searched.
    std::atomic<bool> stop{false};
    std::atomic<bool> helpersStop{false};
    // The node budget of all threads together, what they have counted of it,
    // and how often each thread adds its count: a small budget is looked at
    // often enough that the threads together do not run far past it.
    qint64 nodeLimit = SearchLimits::NoLimit;
    std::atomic<qint64> counted{0};
    std::atomic<bool> budgetSpent{false};
    qint64 checkInterval = CheckInterval;
};

// One thread's search: its stack, its history and killers, its counters.
struct MasterSearch::Worker {
    Worker(Shared& s, int id, Rules rules)
        : shared(s), id(id), halt(id == 0 ? s.stop : s.helpersStop), evaluation(rules)
    {
    }

    Shared& shared;
    int id;
    const std::atomic<bool>& halt;
    Evaluation evaluation;
    std::atomic<qint64> nodes{0};
    std::atomic<bool> returned{false}; // a helper's iterations are over
    qint64 localNodes = 0;
    qint64 evaluations = 0;
    qint64 singulars = 0;
    int selDepth = 0;
    // The main thread's checks.
    std::function<bool()> check;
    qint64 nextCheck = CheckInterval;
    // The part of localNodes already added to the shared count.
    qint64 published = 0;

    std::vector<quint64> path; // gameKeys, then one key per ply
    int rootIndex = 0;
    int rootDepth = 0; // of the iteration
    Move killers[MaxPly][2];
    int history[2][128][128];
    Move pv[MaxPly + 1][MaxPly + 1];
    int pvLength[MaxPly + 1];
    std::vector<RootMove> rootMoves;
    int completedDepth = 0;
    int completedScore = 0;
    std::vector<Move> completedPv;

    void prepare()
    {
        path = shared.gameKeys;
        rootIndex = int(path.size()) - 1;
        path.resize(path.size() + MaxPly + 2);
        rootMoves = shared.rootMoves;
        std::memset(killers, 0, sizeof killers);
        std::memset(history, 0, sizeof history);
        nodes = 0;
        localNodes = 0;
        published = 0;
        evaluations = 0;
        singulars = 0;
        selDepth = 0;
        nextCheck = shared.checkInterval;
        completedDepth = 0;
        completedScore = 0;
        completedPv.clear();
        evaluation.prepare(shared.size, shared.gambit);
    }

    bool stopped()
    {
        if (localNodes >= nextCheck) {
            nextCheck = localNodes + shared.checkInterval;
            nodes.store(localNodes, std::memory_order_relaxed);
            const qint64 added = localNodes - published;
            published = localNodes;
            if (shared.counted.fetch_add(added, std::memory_order_relaxed) + added >= shared.nodeLimit) {
                shared.budgetSpent = true;
                shared.helpersStop = true;
            }
            if (check && check())
                shared.stopAll();
        }
        return halt.load(std::memory_order_relaxed);
    }

    // The game's evaluation with, in the late phase, its passage analysis:
    // the bonus of runaway men and, with few pieces, the difference in free
    // squares. Before, the board is too full for a man to run through, and the
    // analysis would halve the speed.
    int evaluate(const Position& p)
    {
        ++evaluations;
        if (shared.learned)
            return shared.learned->score(p);
        if (!p.isGambit()) {
            const int v = evaluation.materialScore(p, nullptr);
            return shared.giveAway ? -v : v;
        }
        heuristic h;
        bool white = false;
        bool black = false;
        const int freedom = heuristic::FreedomWeight * h.passages(p, white, black);
        int v = evaluation.materialScore(p, white || black ? &h : nullptr) + (p.whiteToMove ? freedom : -freedom);
        return shared.giveAway ? -v : v;
    }

    // Whether p at ply is drawn by the rules: a short ending or a run of quiet
    // king moves that has lasted too long, or a repetition (the third time
    // counting the game, or a return to a position of the search, which the
    // side that wants it can repeat).
    bool drawn(const Position& p, int ply, DrawRule::Runs runs) const
    {
        const int quiet = runs.quiet;
        if (shared.quietLimit > 0 && quiet >= shared.quietLimit)
            return true;
        const int endingLimit = shared.endingLimit[endingOf(p)];
        if (endingLimit > 0 && runs.ending >= endingLimit)
            return true;
        const int here = rootIndex + ply;
        const quint64 key = path[size_t(here)];
        int seen = 0;
        for (int i = here - 4; i >= 0 && i >= here - quiet; i -= 2)
            if (path[size_t(i)] == key) {
                if (i >= rootIndex || ++seen >= 2)
                    return true;
            }
        return false;
    }

    // Whether the other side could take something if it were to move.
    bool threatened(const Position& p) const
    {
        Position other = p;
        other.whiteToMove = !p.whiteToMove;
        return shared.generator.hasCapture(other);
    }

    // Whether a game decided in `plies` from p ends before the rules count it drawn.
    bool withinCounts(const Position& p, DrawRule::Runs runs, int plies) const
    {
        if (shared.quietLimit > 0 && runs.quiet + plies >= shared.quietLimit)
            return false;
        const int limit = shared.endingLimit[endingOf(p)];
        return limit == 0 || runs.ending + plies < limit;
    }

    void updatePv(int ply, const Move& m)
    {
        pv[ply][ply] = m;
        for (int i = ply + 1; i < pvLength[ply + 1]; ++i)
            pv[ply][i] = pv[ply + 1][i];
        pvLength[ply] = std::max(pvLength[ply + 1], ply + 1);
    }

    // excluded: a move (its index in p's listing) left out, for the singular
    // extension's search of the others; such a search neither reads nor
    // writes the table, whose entry for p is the excluded move's.
    int search(const Position& p, quint64 key, int alpha, int beta, int depth, int ply, DrawRule::Runs runs,
               int excluded = TTable::NoMove);
    int searchRoot(int depth, int alpha, int beta);
    void iterate(int maxDepth, const std::function<bool(int depth)>& afterIteration);
};

// The node. Captures are compulsory, so a position with a capture is never a
// leaf: below the nominal depth its captures are searched at depth 0 until a
// quiet position is reached, which is evaluated.
int MasterSearch::Worker::search(const Position& p, quint64 key, int alpha, int beta, int depth, int ply,
                                 DrawRule::Runs runs, int excluded)
{
    const bool pvNode = beta - alpha > 1;
    pvLength[ply] = ply;

    // Step 1. Count the node; the main thread looks at the limits now and then.
    ++localNodes;
    if (stopped())
        return 0;
    selDepth = std::max(selDepth, ply);

    // Step 2. The draw rules.
    path[size_t(rootIndex + ply)] = key;
    if (ply > 0 && drawn(p, ply, runs))
        return 0;

    // Step 3. A decided game cannot score better than a win right here.
    alpha = std::max(alpha, ply - Score::Loss);
    beta = std::min(beta, Score::Loss - ply - 1);
    if (alpha >= beta)
        return alpha;

    // Step 4. The endgame tables: a draw is a draw, a win or a loss only if
    // it ends before the counting rules could draw the game.
    if (shared.tables && p.pieceCount() <= shared.tablePieces) {
        EndgameTables::Result r;
        if (shared.tables->probe(p, r)) {
            if (r.kind == EndgameTables::Result::Draw)
                return 0;
            if (withinCounts(p, runs, r.plies))
                return r.kind == EndgameTables::Result::Win ? Score::Loss - (ply + r.plies) : ply + r.plies - Score::Loss;
        }
    }

    // Step 5. The table.
    TTable::Hit hit;
    const bool found = depth > 0 && excluded == TTable::NoMove && shared.table.probe(key, hit);
    if (found && !pvNode && (hit.depth == depth || (hit.depth > depth && shared.selective))) {
        const int s = fromTable(hit.score, ply);
        if (hit.bound == TTable::Exact || (hit.bound == TTable::Lower && s >= beta)
            || (hit.bound == TTable::Upper && s <= alpha))
            return s;
    }

    // Step 6. At the horizon a quiet position is most likely a leaf: that is
    // known from the count of its moves, without listing them.
    if (depth <= 0) {
        const int quiet = shared.generator.quietCount(p);
        if (quiet == 0)
            return shared.giveAway ? Score::Loss - ply : ply - Score::Loss;
        if (quiet > 0 && (ply >= MaxPly - 1 || depth < 0 || !shared.selective || !threatened(p)))
            return evaluate(p);
    }

    // Step 7. The moves; none: the game is lost (won when giving away).
    Moves moves;
    shared.generator.list(p, moves);
    const int n = moves.size();
    if (n == 0)
        return shared.giveAway ? Score::Loss - ply : ply - Score::Loss;
    const bool capture = moves[0].isCapture();

    // Step 8. A quiet position at the horizon is a leaf, unless the other
    // side threatens to take: then every move is searched once more (at depth
    // -1, which never extends again). A line too deep for the stack ends here.
    if (ply >= MaxPly - 1)
        return evaluate(p);
    if (depth <= 0 && !capture && (depth < 0 || !shared.selective || !threatened(p)))
        return evaluate(p);

    // Step 9. Order: the table's move, the most pieces taken, the killers, the
    // history. A capture listed twice (two paths, the same pieces) is searched once.
    const int side = p.whiteToMove ? 0 : 1;
    int orderStore[Moves::Inline];
    int indexStore[Moves::Inline];
    std::vector<int> spill;
    int* order = orderStore;
    int* index = indexStore;
    if (n > Moves::Inline) {
        spill.resize(size_t(2 * n));
        order = spill.data();
        index = spill.data() + n;
    }
    for (int i = 0; i < n; ++i) {
        const Move& m = moves[i];
        int s;
        if (found && hit.move == i)
            s = TableMoveOrder;
        else if (capture)
            s = m.takenCount() * 1000 + squares::popCount(m.taken() & p.kings) * 500;
        else if (m == killers[ply][0])
            s = KillerOrder + 1;
        else if (m == killers[ply][1])
            s = KillerOrder;
        else
            s = history[side][m.from][m.to];
        if (capture && MoveGenerator::isDuplicate(moves, i))
            s = Duplicate;
        order[i] = s;
        index[i] = i;
    }

    // Step 10. The singular extension. A capture is forced, so a node with one
    // has nothing to single out; a single move is extended already.
    bool singular = false;
    const bool singularOn = shared.selective ? shared.singular != Singular::Off : shared.singular == Singular::Unextended;
    if (singularOn && excluded == TTable::NoMove && depth >= SingularDepth && ply < 2 * rootDepth && found
        && !capture && n > 1 && hit.move >= 0 && hit.move < n && (hit.bound & TTable::Lower)
        && hit.depth >= depth - SingularTableSlack) {
        const int s = fromTable(hit.score, ply);
        if (std::abs(s) < Decided) {
            const int singularBeta = s - SingularMarginPerPly * depth;
            const int v = search(p, key, singularBeta - 1, singularBeta, depth / 2, ply, runs, hit.move);
            if (halt.load(std::memory_order_relaxed))
                return 0;
            if (v < singularBeta) {
                ++singulars;
                singular = shared.singular == Singular::On;
            }
        }
    }

    // Step 11. The moves, best-ordered first; the first with a full window, the
    // rest with a null window and late quiet ones reduced, re-searched when
    // they beat alpha. A single move costs no depth.
    const int nextDepth = depth < 0 ? depth : depth == 0 ? (capture ? 0 : -1) : (n == 1 && shared.selective ? depth : depth - 1);
    int best = -Infinite;
    int bestIndex = TTable::NoMove;
    const int alphaAtEntry = alpha;
    int tried = 0;
    // The first of the highest from k on, moved to k, kept in registers: the
    // order is too mixed for a branch to guess.
    auto select = [&](int k) {
        int pick = k;
        int top = order[k];
        for (int j = k + 1; j < n; ++j) {
            const int o = order[j];
            pick = o > top ? j : pick;
            top = o > top ? o : top;
        }
        if (pick != k) {
            std::swap(order[pick], order[k]);
            std::swap(index[pick], index[k]);
            std::swap(moves[pick], moves[k]);
        }
    };
    // The table is read only where depth is left (below, a node is cheaper
    // to search than to wait for memory). There the next move is chosen and
    // its bucket asked for before this one is searched, so that memory
    // answers while it is. Below, the key serves only the repetitions, which
    // need kings on the board: a position without any has none to compare (0).
    const bool probed = nextDepth > 0;
    auto prepare = [&](int k, Position& child, quint64& childKey) {
        child = MoveGenerator::moved(p, moves[k]);
        childKey = probed || child.kings ? TTable::key(child) : 0;
        if (probed)
            shared.table.prefetch(childKey);
    };
    Position child;
    quint64 childKey = 0;
    Position ahead;
    quint64 aheadKey = 0;
    bool haveAhead = false;
    for (int k = 0; k < n; ++k) {
        if (haveAhead) {
            child = ahead;
            childKey = aheadKey;
            haveAhead = false;
        } else {
            select(k);
            if (order[k] == Duplicate)
                break;
            prepare(k, child, childKey);
        }
        if (probed && k + 1 < n) {
            select(k + 1);
            if (order[k + 1] != Duplicate) {
                prepare(k + 1, ahead, aheadKey);
                haveAhead = true;
            }
        }
        if (index[k] == excluded)
            continue;
        const Move& m = moves[k];
        const DrawRule::Runs childRuns = DrawRule::next(runs, p, m, child);
        const bool crowns = (child.kings & ~p.kings) != 0;
        const int moveDepth = singular && index[k] == hit.move ? nextDepth + 1 : nextDepth;

        int v;
        if (tried == 0) {
            v = -search(child, childKey, -beta, -alpha, moveDepth, ply + 1, childRuns);
        } else {
            int r = 0;
            if (shared.selective && shared.reductions != Reductions::Off && depth >= ReductionDepth && !capture && !crowns
                && tried >= (pvNode ? ReduceAfterPv : ReduceAfter) && order[k] < KillerOrder)
                r = (!pvNode && tried >= DeepReduceAfter) ? 2 : 1;
            if (r > 0 && shared.reductions == Reductions::Unsearched)
                v = alpha + 1;
            else
                v = -search(child, childKey, -alpha - 1, -alpha, moveDepth - r, ply + 1, childRuns);
            if (v > alpha && r > 0)
                v = -search(child, childKey, -alpha - 1, -alpha, moveDepth, ply + 1, childRuns);
            if (v > alpha && v < beta)
                v = -search(child, childKey, -beta, -alpha, moveDepth, ply + 1, childRuns);
        }
        ++tried;
        if (halt.load(std::memory_order_relaxed))
            return 0;

        if (v <= best)
            continue;
        best = v;
        bestIndex = index[k];
        if (v <= alpha)
            continue;
        alpha = v;
        // Only a node searched with an open window can lie on the line the
        // root reports: a null window's result is a bound, searched again or given up.
        if (pvNode)
            updatePv(ply, m);
        if (v >= beta) {
            if (!capture) {
                if (!(m == killers[ply][0])) {
                    killers[ply][1] = killers[ply][0];
                    killers[ply][0] = m;
                }
                int& h = history[side][m.from][m.to];
                h += depth * depth;
                if (h > HistoryMax)
                    for (auto& row : history[side])
                        for (int& x : row)
                            x /= 2;
            }
            break;
        }
    }

    // Step 12. The table.
    if (depth > 0 && excluded == TTable::NoMove) {
        const TTable::Bound bound = best >= beta ? TTable::Lower : best > alphaAtEntry ? TTable::Exact : TTable::Upper;
        shared.table.store(key, toTable(best, ply), bestIndex, depth, bound);
    }
    return best;
}

// The root: every move searched, the first with the full window, the others
// with a null window and again with the full one when they beat alpha. A move
// that does not beat alpha gets no score and keeps its place behind the best.
int MasterSearch::Worker::searchRoot(int depth, int alpha, int beta)
{
    const Position& root = shared.root;
    rootDepth = depth;
    pvLength[0] = 0;
    ++localNodes;
    int best = -Infinite;
    for (size_t k = 0; k < rootMoves.size(); ++k) {
        RootMove& rm = rootMoves[k];
        const Position child = MoveGenerator::moved(root, rm.move);
        const quint64 childKey = TTable::key(child);
        const DrawRule::Runs childRuns = DrawRule::next(shared.rootRuns, root, rm.move, child);
        int v;
        if (k == 0) {
            v = -search(child, childKey, -beta, -alpha, depth - 1, 1, childRuns);
        } else {
            v = -search(child, childKey, -alpha - 1, -alpha, depth - 1, 1, childRuns);
            if (v > alpha && v < beta)
                v = -search(child, childKey, -beta, -alpha, depth - 1, 1, childRuns);
        }
        if (halt.load(std::memory_order_relaxed))
            return best;
        rm.score = -Infinite;
        if (v > best)
            best = v;
        if (v > alpha) {
            rm.score = v;
            alpha = v;
            updatePv(0, rm.move);
            if (v >= beta)
                break;
        }
    }
    // The best first; the others in their former order.
    std::stable_sort(rootMoves.begin(), rootMoves.end(),
                     [](const RootMove& a, const RootMove& b) { return a.score > b.score; });
    return best;
}

// Iterative deepening with aspiration windows. Helper threads start one ply
// deeper every other thread, so that they run ahead of the main one and fill
// the table where it will look next.
void MasterSearch::Worker::iterate(int maxDepth, const std::function<bool(int)>& afterIteration)
{
    int previous = 0;
    for (int depth = 1 + (id % 2); depth <= maxDepth; ++depth) {
        int delta = AspirationWindow;
        int alpha = -Infinite;
        int beta = Infinite;
        if (depth >= AspirationFrom && std::abs(previous) < Decided) {
            alpha = previous - delta;
            beta = previous + delta;
        }
        int v = 0;
        for (;;) {
            v = searchRoot(depth, alpha, beta);
            if (halt.load(std::memory_order_relaxed))
                return;
            if (v <= alpha && alpha > -Infinite) {
                beta = (alpha + beta) / 2;
                alpha = std::abs(v) >= Decided ? -Infinite : std::max(v - delta, -Infinite);
            } else if (v >= beta && beta < Infinite) {
                beta = std::abs(v) >= Decided ? Infinite : std::min(v + delta, Infinite);
            } else {
                break;
            }
            delta *= 2;
        }
        previous = v;
        completedDepth = depth;
        completedScore = v;
        completedPv.assign(pv[0], pv[0] + pvLength[0]);
        if (completedPv.empty() || !(completedPv[0] == rootMoves[0].move))
            completedPv.assign(1, rootMoves[0].move);
        if (afterIteration && !afterIteration(depth))
            return;
        // A win or a loss within the depth searched is proven: deeper
        // iterations would only find it again, an analysis without end too.
        if (id == 0 && std::abs(v) >= Decided && depth > Score::Loss - std::abs(v) + 1) {
            shared.stopAll();
            return;
        }
    }
}

MasterSearch::MasterSearch(Rules r, thinkStatistic& st) : processEvents(uiProcessEvents), rules(r), statistic(st)
{
}

MasterSearch::~MasterSearch() = default;

void MasterSearch::newGame()
{
    table.clear();
    firstOfGame = true;
}

void MasterSearch::setThreads(int n)
{
    threadCount = std::clamp(n, 1, MaxThreads);
}

int MasterSearch::chooseMove(const Game& game, Score& result, BestLine& bestLine)
{
    // Step 1. The root and its moves.
    statistic.clear();
    breakFlag = false;
    bestLine.reset();
    result.set(-Score::Loss);
    Shared shared(rules, table);
    shared.setRoot(game.position(), game.giveAway());
    shared.selective = selective;
    shared.reductions = reductions;
    shared.singular = singular;
    // The give-away game keeps the game's evaluation and its sign rule.
    shared.learned = learnedOn && !shared.giveAway ? LearnedEvaluation::builtIn(rules, shared.size) : nullptr;
    Moves moves;
    shared.generator.list(shared.root, moves);
    if (moves.isEmpty()) {
        result.set(-Score::Loss);
        statistic.stop(0);
        return -1;
    }
    for (int i = 0; i < moves.size(); ++i)
        if (!MoveGenerator::isDuplicate(moves, i)) {
            RootMove rm;
            rm.move = moves[i];
            rm.index = i;
            shared.rootMoves.push_back(rm);
        }

    // Step 2. The draw rules count on from the game's counts; the game's
    // positions that the search may come back to are those of the quiet run.
    const int at = game.cursor();
    shared.rootRuns = game.runs(at);
    for (int i = at - shared.rootRuns.quiet; i <= at; ++i)
        shared.gameKeys.push_back(TTable::key(game.position(i)));

    // Step 3. The limits: a depth, the move time and the ceiling or the game
    // clock, the node budget.
    const SearchLimits& l = limits;
    int maxDepth = MaxDepth;
    if (l.depth > 0)
        maxDepth = std::min(MaxDepth, l.depth);
    if (shared.rootMoves.size() == 1)
        maxDepth = std::min(maxDepth, 4);
    // The time of this move: planned on the game clock when there is one,
    // else on the move time and half the bank, so that over a game the
    // player uses its time per move, within the ceiling.
    const bool timed = l.timed();
    TimeManager time;
    if (l.onClock())
        time.planClock(l.clockMs, l.movesToGo, l.incrementMs, at / 2);
    else if (timed)
        time.planMoveTime(l.moveTimeMs, statistic.timeBank, l.ceilingMs);
    const qint64 abandon = !l.onClock() ? l.abandonMs()
                                        : time.hardLimit() - std::min(SearchLimits::AbandonMarginMs, time.hardLimit() / 100);
    const qint64 nodeLimit = l.nodes > 0 ? l.nodes : SearchLimits::NoLimit;
    shared.nodeLimit = nodeLimit;
    if (nodeLimit != SearchLimits::NoLimit)
        shared.checkInterval = std::clamp<qint64>(nodeLimit / (8 * threadCount), 1, CheckInterval);
    table.newSearch();

    // Step 4. The endgame tables, once they are ready. The first move of a
    // game waits for them a second at most; a search under a node budget
    // waits until they are, so that it always plays the same; one on the
    // clock an eighth of its ceiling at most.
    const int pieces = shared.root.pieceCount();
    if (useTables && pieces <= EndgameTables::defaultPieces(shared.size) + TablesMakeMargin) {
        const std::shared_ptr<EndgameTables> tables = EndgameTables::shared(rules, shared.size, shared.giveAway);
        if (pieces <= tables->pieces() + TablesReadMargin) {
            const qint64 wait = firstOfGame                             ? 1000
                                : nodeLimit != SearchLimits::NoLimit ? -1
                                : abandon != SearchLimits::NoLimit   ? std::min<qint64>(1000, abandon / 8)
                                                                       : 1000;
            const bool ready = tables->waitReady(wait, [&] {
                if (processEvents)
                    processEvents();
                return breakFlag.load();
            });
            if (ready) {
                shared.tables = tables.get();
                shared.tablePieces = tables->pieces();
            }
        }
    }
    firstOfGame = false;

    // Step 5. The threads.
    std::vector<std::unique_ptr<Worker>> workers;
    for (int i = 0; i < threadCount; ++i) {
        workers.push_back(std::make_unique<Worker>(shared, i, rules));
        workers.back()->prepare();
    }
    auto totalNodes = [&] {
        qint64 sum = 0;
        for (const auto& w : workers)
            sum += w->nodes.load(std::memory_order_relaxed);
        return sum;
    };
    Worker& main = *workers[0];
    // A node budget ends the search only once the main thread has completed
    // an iteration (one ply takes next to nothing): a move played unsearched
    // would be the first one listed. The hard time limit and BREAK end it at
    // once, for a position whose first ply alone would take minutes.
    main.check = [&] {
        if (processEvents)
            processEvents();
        if (breakFlag)
            return true;
        if (abandon != SearchLimits::NoLimit && statistic.elapsed() >= abandon) {
            statistic.limitStopped = true;
            return true;
        }
        if (main.completedDepth == 0)
            return false;
        if (shared.budgetSpent || totalNodes() >= nodeLimit) {
            statistic.limitStopped = true;
            return true;
        }
        return false;
    };
    auto afterIteration = [&](int depth) {
        main.nodes.store(main.localNodes, std::memory_order_relaxed);
        const qint64 ms = statistic.elapsed();
        const qint64 nodes = totalNodes();
        if (report)
            report({depth, main.selDepth, main.completedScore, nodes, ms,
                    QList<Move>(main.completedPv.begin(), main.completedPv.end())});
        if (shared.budgetSpent)
            return false;
        // A won or lost game whose end lies within the searched depth is settled.
        const int s = main.completedScore;
        if (std::abs(s) > Decided && Score::Loss - std::abs(s) < depth)
            return false;
        return !timed || time.startNext(ms, main.rootMoves[0].index, s);
    };
    std::vector<std::thread> helpers;
    for (int i = 1; i < threadCount; ++i)
        helpers.emplace_back([w = workers[size_t(i)].get(), maxDepth] {
            w->iterate(maxDepth, nullptr);
            w->returned = true;
        });
    if (beforeMainSearch)
        beforeMainSearch([&] { return std::all_of(workers.begin() + 1, workers.end(), [](const auto& w) { return w->returned.load(); }); });
    main.iterate(maxDepth, afterIteration);
    shared.stopAll();
    for (std::thread& t : helpers)
        t.join();
    for (auto& w : workers)
        w->nodes.store(w->localNodes, std::memory_order_relaxed);

    // Step 6. The last completed iteration decides; without one (BREAK at
    // once), the first move, which is then the line.
    if (main.completedDepth == 0)
        main.completedPv.assign(1, main.rootMoves[0].move);
    const Move chosen = main.completedPv[0];
    int index = main.rootMoves[0].index;
    for (const RootMove& rm : main.rootMoves)
        if (rm.move == chosen)
            index = rm.index;
    if (main.completedDepth > 0)
        result.set(main.completedScore);
    int score = main.completedScore;
    for (size_t i = 0; i < main.completedPv.size() && int(i) < BestLine::MaxPlies; ++i) {
        const Move& m = main.completedPv[i];
        bestLine.updateAt(squares::xy(m.from), squares::xy(m.to), score, int(i));
        score = -score;
    }
    bestLine.setTop(int(main.completedPv.size()));

    statistic.nodes = totalNodes();
    if (shared.budgetSpent)
        statistic.limitStopped = true;
    qint64 evaluations = 0;
    singularCount = 0;
    for (const auto& w : workers) {
        evaluations += w->evaluations;
        singularCount += w->singulars;
    }
    statistic.evaluations = int(std::min<qint64>(evaluations, std::numeric_limits<int>::max()));
    statistic.maxPly = main.selDepth;
    statistic.completedDepth = main.completedDepth;
    statistic.completedScore = main.completedScore;
    statistic.lastTime = int(statistic.elapsed());
    statistic.stop(int(shared.rootMoves.size()));
    return index;
}

std::function<int(const Position&)> MasterSearch::leafScore(const Position& root, bool giveAway) const
{
    auto table = std::make_shared<TTable>(1);
    auto shared = std::make_shared<Shared>(rules, *table);
    shared->setRoot(root, giveAway);
    shared->learned = learnedOn && !shared->giveAway ? LearnedEvaluation::builtIn(rules, shared->size) : nullptr;
    auto worker = std::make_shared<Worker>(*shared, 0, rules);
    worker->evaluation.prepare(shared->size, shared->gambit);
    return [table, shared, worker](const Position& p) { return worker->evaluate(p); };
}
