// The alpha-beta node of the game's levels: a fail-soft negamax search with
// depth in tenths of a ply, selective extensions and reductions, and the
// transposition table.

#include "classicsearch.h"

#include "heuristic.h"
#include "treebytes.h"

#include <algorithm>

namespace {

// Events are processed on the first node and then on every EventInterval-th.
constexpr int EventInterval = 200;
// Tenths of a ply a capture position adds to its children's budget.
constexpr int CaptureExtension = 7;
// Tenths of a ply taken off a move that had no result or lost last time.
constexpr int LostReduction = 5;
constexpr int MaxReduction = 8;
// A move that fell behind the best by d points loses a tenth of a ply per
// NearReductionStep points; beyond FarReductionFrom only one per
// FarReductionStep, so a clearly weaker move is not cut off altogether.
constexpr int NearReductionStep = 60;
constexpr int FarReductionStep = 125;
constexpr int FarReductionFrom = 500;
// Moves within this many points of the best one earn it a small bonus each.
constexpr int NearBestMargin = 30;
constexpr int NearBestBonus = 7;
constexpr int NearBestMaxCount = 3;
// Plies past the horizon within which a position with two moves is searched on.
constexpr int TwoMovesPlies = 3;
// A forced move is never evaluated, and a node reaches the table only after
// its moves, so a circle of single moves (each side a king shuttling between
// two squares) would be followed until the stack runs out. A quiet position
// this deep, far beyond any real search, is evaluated instead.
constexpr int MaxSearchPly = 200;
// Below these plies the nodes keep their children between iterations.
constexpr int KeptPlies = 3;

} // namespace

// The moves of a node not yet listed; true when it has none.
bool ClassicSearch::list(Node& node, int ply)
{
    Moves listed;
    game.listMoves(node.position, listed);
    const int n = listed.size();
    // A scratch node's entries are written over: none of them has a child.
    node.entries.resize(size_t(n));
    node.stale = false;
    for (int i = 0; i < n; ++i) {
        Entry& e = node.entries[size_t(i)];
        e.move = listed[i];
        e.index = i;
        e.score = 0;
        e.reduction = 0;
    }
    // Kept positions count against the search's memory.
    if (ply <= KeptPlies)
        statistic.treeBytes += treeBytes(node.position, listed, game.writtenMoves(node.position, listed));
    return n == 0;
}

ClassicSearch::Entry* ClassicSearch::search(Node& node, int ply, Score& best, Score alpha, Score parentAlpha,
                                            BestLine& line, bool keyKnown, unsigned int key)
{
    const int H = node.horizon();

    // Step 1. The line of this node starts here. The root fixes the horizon of
    // the iteration and empties the table, which serves one iteration only.
    line.setTop(ply);
    if (ply == 0) {
        absHorizon = node.position.plyCount + H;
        table.clear();
    }

    // Step 2. The window; a negated none is still no bound.
    if (alpha.isNone())
        alpha.value = Score::None;
    if (parentAlpha.isNone())
        parentAlpha.value = Score::None;
    const int entryAlpha = alpha.value;

    // Step 3. BREAK abandons everything below the root.
    if (ply > 0 && stop) {
        best.setNone();
        return nullptr;
    }

    // Step 4. The moves. A first visit lists them; a kept position orders them
    // by the last iteration's results and reduces the weak ones. Below the kept
    // plies a list serves one visit only: each move is marked as without result
    // when the loop reaches it, none past a cut-off or in an evaluated position.
    // A quiet position below the kept plies at or past its horizon is most
    // often evaluated, which needs only the number of its moves: it is listed
    // only if it is searched after all.
    bool noMoves = false;
    bool unmarked = false;
    bool listed = true;
    int moveCount = 0;
    if (node.stale || node.entries.empty()) {
        const int quiet = ply > KeptPlies && ply >= H ? game.quietMoveCount(node.position) : -1;
        if (quiet >= 0) {
            listed = false;
            moveCount = quiet;
            noMoves = quiet == 0;
            unmarked = true;
        } else {
            noMoves = list(node, ply);
            unmarked = ply > KeptPlies;
            if (!unmarked)
                for (Entry& e : node.entries)
                    e.score = Score::None;
        }
    } else {
        // Best-first of the previous iteration: the move tried first is the
        // last one. A stable sort keeps ties in list order.
        std::stable_sort(node.entries.begin(), node.entries.end(),
                         [](const Entry& a, const Entry& b) { return a.score < b.score; });
        depthUpdate(node.entries);
    }
    if (listed)
        moveCount = int(node.entries.size());

    // Step 5. Count the node, and let BREAK in now and then.
    statistic.nodes += 1;
    statistic.maxPly = std::max(statistic.maxPly, ply);
    statistic.movesListed += moveCount;
    if (--eventLoop < 0) {
        events();
        eventLoop = EventInterval;
    }
    // The node budget or the hard time limit abandons the iteration as BREAK does.
    if (limitCheck.reached(statistic))
        stop = true;

    best.setNone();

    // Step 6. No move: lost. Later losses are better than sooner ones.
    if (noMoves) {
        best.set(ply - Score::Loss);
        if (giveAway)
            best.neg();
        return nullptr;
    }

    // Step 7. A capture sequence is always played out, its children searched
    // deeper; a quiet position may be pruned or evaluated instead of searched.
    int childBudget = node.depthTenths;
    if (listed && node.entries.front().move.isCapture())
        childBudget += CaptureExtension;
    else if (quietNodeResult(node, ply, moveCount, best, alpha, parentAlpha))
        return nullptr;
    if (!listed)
        list(node, ply);

    // Step 8. The move loop, the last listed move first. The children's line
    // is this ply's own, reused: a node reads only what its child wrote.
    if (lines.size() <= size_t(ply + 1))
        lines.resize(size_t(ply + 2));
    if (!lines[size_t(ply + 1)])
        lines[size_t(ply + 1)] = std::make_unique<BestLine>();
    BestLine& childLine = *lines[size_t(ply + 1)];
    Entry* bestMove = nullptr;
    for (int i = moveCount - 1; i >= 0; --i) {
        Entry& move = node.entries[size_t(i)];
        if (unmarked)
            move.score = Score::None;

        // Step 8.1. The child's result, from the child's point of view.
        Score cur(-Score::Loss);
        searchChild(node, move, ply, childBudget, cur, alpha, parentAlpha, childLine);

        // Step 8.2. A child without result changes nothing.
        if (cur.isNone()) {
            move.score = Score::None;
            continue;
        }

        // Step 8.3. A better move. Of equal values the move tried first stays best.
        cur.neg();
        move.score = cur.value;
        if (cur > best) {
            best = cur;
            bestMove = &move;
            line.copyFrom(&childLine, ply + 1);
            line.updateAt(squares::xy(move.move.from), squares::xy(move.move.to), move.score, ply);
        }
        if (cur > alpha)
            alpha = cur;

        if (i == 0)
            break;

        // Step 8.4. Cut-off: the move reaches beta.
        Score reply = cur;
        reply.neg();
        if (reply <= parentAlpha) {
            statistic.cutoffs += 1;
            best = cur;
            store(node.position, keyKnown, key, best.value, entryAlpha, parentAlpha.value);
            return nullptr;
        }
    }

    // Step 9. Near the horizon several good moves earn a bonus; the node goes
    // into the table.
    if (ply + 1 >= H)
        updatePoints(node, best);
    store(node.position, keyKnown, key, best.value, entryAlpha, parentAlpha.value);
    return bestMove;
}

// A node's entry in the table describes its position before any of its moves,
// with the window it was searched with; canUseHT decides from that whether a
// later visit may take the score. The table fills early in an iteration: most
// nodes then find it full and without their position, and need no key.
void ClassicSearch::store(const Position& p, bool keyKnown, unsigned int key, int score, int entryAlpha,
                          int parentAlpha)
{
    hashTable::Stored s;
    s.horizon = absHorizon;
    s.score = score;
    s.alpha = entryAlpha;
    s.parentAlpha = parentAlpha;
    if (keyKnown)
        table.insert(p, key, s);
    else if (table.mayTake(p))
        table.insert(p, p.HKey(), s);
}

// The prune and the evaluation of a quiet position: true when the node is
// settled with `best` and its moves need no search.
bool ClassicSearch::quietNodeResult(Node& node, int ply, int moveCount, Score& best, Score& alpha,
                                    Score& parentAlpha)
{
    const bool tooDeep = ply >= MaxSearchPly;
    const bool evaluable = tooDeep || canScore(node, ply, moveCount);
    int material = 0;
    if (!evaluable && senseLessSacryfice(node, alpha, parentAlpha, material)) {
        best.set(material);
        return true;
    }
    if (!evaluable)
        return false;
    heuristic h;
    bool white = false;
    bool black = false;
    int freedom = 0;
    game.analyse(node.position, h, white, black, freedom);
    const bool passage = white || black;
    int freedomScore = heuristic::FreedomWeight * freedom;
    if (!node.position.whiteToMove)
        freedomScore = -freedomScore;
    // A runaway man defers the evaluation by one ply.
    if (!tooDeep && passage && ply < node.horizon() + 1)
        return false;
    best.set(materialScore(node.position, passage ? &h : nullptr));
    best += freedomScore;
    if (giveAway)
        best.neg();
    return true;
}

// The evaluation with the level's random term, counted.
int ClassicSearch::materialScore(const Position& p, const heuristic* h)
{
    ++statistic.evaluations;
    const int value = game.materialScore(p, h);
    // A random range below 1 would divide by zero: it then adds nothing.
    const int r = int(random() & 0x7FFFFFFF);
    const int range = statistic.randRange;
    return value + (range > 0 ? r % range : 0);
}

// The search of one child: its position and node (kept ones made once for a
// kept position, the scratch node below the kept plies), its budget, and its
// result `cur`, from a decided earlier result, from the table or from its own
// search.
void ClassicSearch::searchChild(Node& node, Entry& move, int ply, int childBudget, Score& cur, const Score& alpha,
                                const Score& parentAlpha, BestLine& childLine)
{
    const bool scratchChild = ply >= KeptPlies;
    Node* child;
    if (scratchChild) {
        if (scratch.size() <= size_t(ply + 1))
            scratch.resize(size_t(ply + 2));
        if (!scratch[size_t(ply + 1)])
            scratch[size_t(ply + 1)] = std::make_unique<Node>();
        child = scratch[size_t(ply + 1)].get();
        child->position = node.position;
        game.play(child->position, move.move);
        // A first visit: no list. Nothing below the kept plies keeps a child.
        child->stale = true;
    } else {
        if (!move.child) {
            move.child = std::make_unique<Node>();
            move.child->position = node.position;
            game.play(move.child->position, move.move);
        }
        child = move.child.get();
    }
    const bool held = ply < KeptPlies && !child->entries.empty();
    child->depthTenths = childBudget - (move.reduction > 0 ? move.reduction : 0);

    const Score previous(-move.score);
    if (previous.aroundGameOver()) {
        cur.set(previous.value);
        childLine.setTop(ply + 1);
    } else {
        // A position the table certainly lacks needs no key until it is stored.
        const bool probe = table.mayHold(child->position);
        const unsigned int key = probe ? child->position.HKey() : 0;
        if (probe && canUseHT(child->position, key, parentAlpha.value, alpha.value, cur)) {
            statistic.hashHits += 1;
            childLine.setTop(ply + 1);
        } else {
            search(*child, ply + 1, cur, parentAlpha, alpha, childLine, probe, key);
        }
    }
    if (scratchChild)
        return;

    // Only the upper tree is kept between iterations; past the ceiling on the
    // search's memory, what it holds stays and nothing new is added. A root move
    // keeps its position and node, and forgets only the moves below them.
    const bool keep = ply < KeptPlies && (held || statistic.keepsTree());
    if (!keep && ply > 0)
        move.child.reset();
    else if (!keep)
        std::vector<Entry>().swap(move.child->entries);
}

bool ClassicSearch::canScore(const Node& node, int ply, int n) const
{
    const int H = node.horizon();
    if (ply < H)
        return false;
    // A forced move never ends the search.
    if (n <= 1)
        return false;
    if (ply > H + TwoMovesPlies)
        return true;
    // With two moves the position is still too sharp to judge.
    return n >= 3;
}

// Before the horizon, a quiet position whose material (as the parent sees it)
// is a whole man below what the parent already holds is not worth a search.
bool ClassicSearch::senseLessSacryfice(const Node& node, Score& alpha, Score& parentAlpha, int& material)
{
    if (parentAlpha.isNone() || parentAlpha.aroundGameOver() || alpha.aroundGameOver())
        return false;
    material = materialScore(node.position, nullptr);
    if (giveAway)
        material = -material;
    const int slack = gambit ? 1 : 0;
    if (-Score::hiPart(material) + slack < Score::hiPart(parentAlpha.value)) {
        statistic.sacrificeCuts += 1;
        return true;
    }
    return false;
}

// The entry serves only when the stored search ran with a window containing the
// current one; a stored result that reaches the child's beta is no result here.
bool ClassicSearch::canUseHT(const Position& child, unsigned int key, int childAlpha, int childParentAlpha,
                             Score& cur)
{
    unsigned int index = 0;
    if (table.find(child, key, index) != hashTable::Found)
        return false;
    const hashTable::Stored& e = table.stored(index);
    if (childParentAlpha < e.parentAlpha || childAlpha < e.alpha || absHorizon > e.horizon)
        return false;
    cur.set(e.score >= -childParentAlpha ? Score::None : e.score);
    return true;
}

// On a list sorted ascending: the further a move fell behind the best one in
// the last iteration, the shallower it is searched in this one.
void ClassicSearch::depthUpdate(std::vector<Entry>& list)
{
    if (list.empty())
        return;
    const int top = list.back().score;
    for (Entry& m : list)
        m.reduction = 0;
    if (Score(top).aroundGameOver())
        return;
    for (Entry& m : list) {
        if (m.score <= -Score::Loss) {
            m.reduction = LostReduction;
            continue;
        }
        const int d = top - m.score;
        const int r = d > FarReductionFrom ? d / FarReductionStep : d / NearReductionStep;
        m.reduction = std::min(r, MaxReduction);
    }
}

// Several good moves make a position safer than one. A node whose moves all
// went without result has no score to improve: it must stay none, or the bonus
// would turn it into a very low real score that the parent takes for a win.
void ClassicSearch::updatePoints(const Node& node, Score& best)
{
    if (best.isNone() || best.aroundGameOver() || node.entries.size() <= 2)
        return;
    int near = 0;
    for (const Entry& m : node.entries)
        if (m.score >= best.value - NearBestMargin)
            ++near;
    best += NearBestBonus * std::min(near - 1, NearBestMaxCount);
}
