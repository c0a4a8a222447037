// The computer's move choice: iterative deepening over the alpha-beta node,
// by depth for the easy levels and by time for the timed ones.

#include "classicsearch.h"

#include "treebytes.h"
#include "uiseam.h"

#include <chrono>
#include <limits>
#include <thread>

namespace {

constexpr int OnePly = ClassicSearch::PlyTenths;
// A forced move is searched once, this deep, only for its score.
constexpr int ForcedMoveDepth = 2 * OnePly;
// The timed levels start at three plies.
constexpr int TimedFirstDepth = 3 * OnePly;
// Lead of the best root move over the second that ends the thinking early,
// and the depth from which that lead is trusted.
constexpr int FavouriteLead = 800;
constexpr int FavouriteLeadGambit = 2000;
constexpr int FavouriteMinDepth = 3 * OnePly;
constexpr int FavouriteMinDepthGambit = 5 * OnePly;
constexpr auto FavouritePause = std::chrono::milliseconds(100);

} // namespace

// What a driver keeps of its last completed iteration: the root moves in the
// order that iteration left them, with their scores, the best one's place
// among them and its line. The line is kept too, so that a broken-off
// iteration cannot leave a continuation that does not start with the move played.
struct ClassicSearch::Iteration {
    struct Kept {
        int index;
        int score;
    };
    std::vector<Kept> order;
    int best = -1;
    BestLine line;
};

ClassicSearch::ClassicSearch(SearchGame& g, thinkStatistic& st)
    : game(g), statistic(st)
{
}

ClassicSearch::~ClassicSearch() = default;

void ClassicSearch::events()
{
    if (processEvents)
        processEvents();
    else
        uiProcessEvents();
}

void ClassicSearch::chime()
{
    if (beep)
        beep();
    else
        uiBeep();
}

int ClassicSearch::chooseMove(const Position& p, Score& result, BestLine& line)
{
    line.reset();
    random.seed(unsigned(std::chrono::system_clock::now().time_since_epoch().count()));
    gambit = p.isGambit();
    game.prepare(p.size, gambit);
    statistic.clear();
    limitCheck.start(limits);
    Node root;
    root.position = p;
    Entry* m = statistic.getReqTime() < 1 ? fixDepth(root, result, line) : fixTime(root, result, line);
    // The search's own limit broke it off, not the user: nothing is left pending.
    if (statistic.limitStopped)
        stop = false;
    statistic.stop(int(root.entries.size()));
    chime();
    return m ? m->index : -1;
}

// Common start of both drivers; false when there is no legal move. The root
// list and the copy each iteration leaves count against the search's memory.
bool ClassicSearch::start(Node& root, Score& result)
{
    Moves listed;
    game.listMoves(root.position, listed);
    root.entries.resize(size_t(listed.size()));
    for (int i = 0; i < listed.size(); ++i) {
        root.entries[size_t(i)].move = listed[i];
        root.entries[size_t(i)].index = i;
    }
    statistic.nodes += 1;
    statistic.movesListed += listed.size();
    statistic.treeBytes += 2 * treeBytes(root.position, listed, game.writtenMoves(root.position, listed));
    result.set(-Score::Loss);
    return !listed.isEmpty();
}

// One iteration: a root call with an open window. Records it in `kept` and
// `result` unless BREAK came or it produced no move; returns whether it counts.
bool ClassicSearch::runIteration(Node& root, Score& cur, Score& result, Iteration& kept)
{
    const Score none(Score::None);
    BestLine line;
    cur.set(-Score::Loss);
    Entry* m = search(root, 0, cur, none, none, line, false, 0);
    if (stop || !m)
        return false;
    kept.best = int(m - root.entries.data());
    kept.order.clear();
    for (const Entry& e : root.entries)
        kept.order.push_back({e.index, e.score});
    kept.line = line;
    result = cur;
    statistic.completedDepth = root.horizon();
    statistic.completedScore = cur.value;
    return true;
}

// Plays the first listed move, a legal one, and says why nothing better came.
ClassicSearch::Entry* ClassicSearch::refuse(Node& root)
{
    uiWarning(QStringLiteral("AbstractEngine::getBestMove"),
              QStringLiteral("%1 moves: too many to search, the first is played").arg(root.entries.size()));
    return &root.entries.front();
}

// The last completed iteration decides: the root moves go back to its order
// and scores, so the move returned and the score belong together even when a
// later iteration was broken off after reordering them.
ClassicSearch::Entry* ClassicSearch::finish(Node& root, Iteration& kept, BestLine& line)
{
    if (kept.best < 0)
        return root.entries.empty() ? nullptr : &root.entries.front();
    std::vector<Entry> restored(kept.order.size());
    for (size_t k = 0; k < kept.order.size(); ++k) {
        for (Entry& e : root.entries)
            if (e.index == kept.order[k].index) {
                restored[k] = std::move(e);
                break;
            }
        restored[k].score = kept.order[k].score;
    }
    root.entries = std::move(restored);
    stop = false;
    line = kept.line;
    return &root.entries[size_t(kept.best)];
}

ClassicSearch::Entry* ClassicSearch::fixTime(Node& root, Score& result, BestLine& line)
{
    if (!start(root, result))
        return nullptr;
    const int n = int(root.entries.size());

    // A forced move needs no deliberation, only a score.
    if (n == 1) {
        root.depthTenths = ForcedMoveDepth;
        stop = false;
        const Score none(Score::None);
        result.set(-Score::Loss);
        search(root, 0, result, none, none, line, false, 0);
        if (!stop) {
            statistic.completedDepth = root.horizon();
            statistic.completedScore = result.value;
        }
        return &root.entries.front();
    }
    if (statistic.treeBytes > statistic.treeCeiling)
        return refuse(root);

    stop = false;
    Iteration kept;
    Score cur(-Score::Loss);
    const int firstDepth = limits.fromOnePly ? OnePly : TimedFirstDepth;
    for (root.depthTenths = firstDepth;; root.depthTenths += OnePly) {
        if (!runIteration(root, cur, result, kept)) {
            // The bank is charged for the broken iteration too.
            if (stop)
                statistic.iterationAbandoned();
            break;
        }
        if (!statistic.canTry(n))
            break;
        if (cur.aroundGameOver())
            break;
        if (favouriteMove(root)) {
            chime();
            events();
            std::this_thread::sleep_for(FavouritePause);
            break;
        }
    }
    return finish(root, kept, line);
}

ClassicSearch::Entry* ClassicSearch::fixDepth(Node& root, Score& result, BestLine& line)
{
    if (!start(root, result))
        return nullptr;
    if (statistic.treeBytes > statistic.treeCeiling)
        return refuse(root);
    stop = false;
    Iteration kept;
    Score cur(-Score::Loss);
    for (root.depthTenths = OnePly;; root.depthTenths += OnePly) {
        if (!runIteration(root, cur, result, kept))
            break;
        if (cur.aroundGameOver())
            break;
        if (root.horizon() >= statistic.getReqDepth())
            break;
    }
    return finish(root, kept, line);
}

// Whether the best root move leads the second by more than the threshold.
bool ClassicSearch::favouriteMove(const Node& root) const
{
    const int threshold = gambit ? FavouriteLeadGambit : FavouriteLead;
    if (gambit && root.depthTenths < FavouriteMinDepthGambit)
        return false;
    if (root.depthTenths < FavouriteMinDepth)
        return false;
    if (root.entries.size() < 2)
        return false;
    int first = std::numeric_limits<int>::min();
    int second = first;
    for (const Entry& m : root.entries) {
        if (m.score > first) {
            second = first;
            first = m.score;
        } else if (m.score > second) {
            second = m.score;
        }
    }
    return first - second > threshold;
}
