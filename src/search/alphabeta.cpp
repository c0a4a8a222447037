// The alpha-beta node of the computer player: a fail-soft negamax search with
// depth in tenths of a ply, selective extensions and reductions, and the
// transposition table. Every position below the root is searched by a clone
// of the engine bound to the position after the move.

#include "abstractengine.h"

#include "hashtable.h"
#include "heuristic.h"
#include "thinkstatistic.h"
#include "treebytes.h"
#include "uiseam.h"

#include <algorithm>
#include <memory>
#include <utility>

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
// Points per unit of the mobility difference that the passage analysis counts.
constexpr int FreedomWeight = 20;
// Plies past the horizon within which a position with two moves is searched on.
constexpr int TwoMovesPlies = 3;
// A forced move is never evaluated, and a node reaches the table only after
// its moves, so a circle of single moves (each side a king shuttling between
// two squares) would be followed until the stack runs out. A quiet position
// this deep, far beyond any real search, is evaluated instead.
constexpr int MaxSearchPly = 200;
// Below these plies the nodes keep their children between iterations.
constexpr int KeptPlies = 3;

bool giveAwayOn(const thinkStatistic* st)
{
    return st && st->giveAway;
}

// A node's entry in the table describes its position before any of its moves,
// with the window it was searched with; canUseHT decides from that whether a
// later visit may take the score. The table fills early in an iteration: most
// nodes then find it full and without their position, and need no key.
void storeNode(hashTable* table, board* b, bool keyKnown, unsigned int key, int score, int entryAlpha,
               int parentAlpha)
{
    b->storedHorizon = AbstractEngine::absHorizon;
    b->storedScore = score;
    b->storedAlpha = entryAlpha;
    b->storedParentAlpha = parentAlpha;
    if (keyKnown)
        table->insert(b, key);
    else if (table->mayTake(b))
        table->insert(b, b->HKey());
}

// The line a node hands its children starts as a new one. Copied from this
// one it costs a block copy, where building it sets every entry one by one.
const BestLine NewLine;

// Kept lists are searched best-first of the previous iteration: the move tried
// first is the last one. A stable sort keeps ties in list order, so a search
// with no random term is reproducible.
void sortByScore(MoveList& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const LegalMove& a, const LegalMove& b) { return a.score < b.score; });
}

} // namespace

LegalMove* AbstractEngine::getBestMove(int ply, Score& best, Score alpha, Score parentAlpha,
                                       BestLine& line)
{
    const int H = horizon();

    // Step 1. The line of this node starts here. The root fixes the horizon of
    // the iteration and empties the table, which serves one iteration only.
    line.setTop(ply);
    const bool keyKnown = positionKeyKnown;
    positionKeyKnown = false;
    if (ply == 0) {
        absHorizon = position->plyCount + H;
        pHT->clear();
    }

    // Step 2. The window; a negated none is still no bound.
    if (alpha.isNone())
        alpha.value = Score::None;
    if (parentAlpha.isNone())
        parentAlpha.value = Score::None;
    const int entryAlpha = alpha.value;

    // Step 3. BREAK abandons everything below the root.
    if (ply > 0 && breakThinking) {
        best.setNone(-1);
        return nullptr;
    }

    // Step 4. The moves. A first visit lists them; a kept position orders them
    // by the last iteration's results and reduces the weak ones. Below the kept
    // plies a list serves one visit only: each move is marked as without result
    // when the loop reaches it, none past a cut-off or in an evaluated position.
    bool noMoves = false;
    bool unmarked = false;
    if (moveList.isEmpty()) {
        noMoves = FillMoveList();
        unmarked = ply > KeptPlies;
        if (!unmarked) {
            randMoveList();
            statistic->treeBytes += treeBytes(moveList);
        }
    } else {
        sortByScore(moveList);
        depthUpdate(&moveList);
    }
    const int moveCount = moveList.size();

    // Step 5. Count the node, and let BREAK in now and then.
    statistic->nodes += 1;
    statistic->maxPly = std::max(statistic->maxPly, ply);
    statistic->movesListed += moveCount;
    if (--eventLoop < 0) {
        uiProcessEvents();
        eventLoop = EventInterval;
    }
    // The node budget or the hard time limit abandons the iteration as BREAK does.
    if (statistic->limitReached())
        breakThinking = true;

    best.setNone(H);

    // Step 6. No move: lost. Later losses are better than sooner ones.
    if (noMoves) {
        best.set(ply - Score::Loss, H);
        if (giveAwayOn(statistic))
            best.neg();
        return nullptr;
    }

    // Step 7. A capture sequence is always played out, its children searched
    // deeper; a quiet position may be pruned or evaluated instead of searched.
    int childBudget = depthTenths;
    if (moveList.first().isCapture())
        childBudget += CaptureExtension;
    else if (quietNodeResult(ply, best, alpha, parentAlpha))
        return nullptr;

    // Step 8. The move loop, the last listed move first.
    BestLine childLine = NewLine;
    LegalMove* bestMove = nullptr;
    for (int i = moveCount - 1; i >= 0; --i) {
        LegalMove& move = moveList[i];
        if (unmarked)
            move.score = Score::None;

        // Step 8.1. The child's result, from the child's point of view.
        Score cur(-Score::Loss, -1);
        searchChild(move, ply, childBudget, cur, alpha, parentAlpha, childLine);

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
            line.updateAt(&move, ply);
        }
        if (cur > alpha)
            alpha = cur;

        if (i == 0)
            break;

        // Step 8.4. Cut-off: the move reaches beta.
        Score reply = cur;
        reply.neg();
        if (reply <= parentAlpha) {
            statistic->cutoffs += 1;
            best = cur;
            storeNode(pHT, position, keyKnown, positionKey, best.value, entryAlpha, parentAlpha.value);
            return nullptr;
        }
    }

    // Step 9. Near the horizon several good moves earn a bonus; the node goes
    // into the table.
    if (ply + 1 >= H)
        updatePoints(best);
    storeNode(pHT, position, keyKnown, positionKey, best.value, entryAlpha, parentAlpha.value);
    return bestMove;
}

// The prune and the evaluation of a quiet position: true when the node is
// settled with `best` and its moves need no search.
bool AbstractEngine::quietNodeResult(int ply, Score& best, Score& alpha, Score& parentAlpha)
{
    const bool tooDeep = ply >= MaxSearchPly;
    const bool evaluable = tooDeep || canScore(ply);
    int material = 0;
    if (!evaluable && senseLessSacryfice(alpha, parentAlpha, material)) {
        best.set(material, position->plyCount);
        return true;
    }
    if (!evaluable)
        return false;
    heuristic h;
    int freedomScore = 0;
    bool passage = false;
    heuristic* hp = doHeuristic(&h, freedomScore, passage);
    if (!tooDeep && !canScore(ply, passage))
        return false;
    best.set(materialScore(hp), position->plyCount);
    best += freedomScore;
    if (giveAwayOn(statistic))
        best.neg();
    return true;
}

// The search of one child: its position and clone (kept ones made once for a
// kept position, the scratch pair below the kept plies), its budget, and its
// result `cur`, from a decided earlier result, from the table or from its own
// search.
void AbstractEngine::searchChild(LegalMove& move, int ply, int childBudget, Score& cur,
                                 const Score& alpha, const Score& parentAlpha, BestLine& childLine)
{
    const bool scratch = ply >= KeptPlies;
    board* child;
    AbstractEngine* engine;
    if (scratch) {
        if (!scratchEngine) {
            scratchBoard = std::make_unique<board>(*position);
            scratchEngine.reset(selfClone(scratchBoard.get(), childBudget, statistic, size));
        }
        child = scratchBoard.get();
        engine = scratchEngine.get();
        *child = *position;
        makeMove(child, &move);
        // A first visit for the clone: no list, as a new clone has. It only
        // ever searches below the kept plies, where no move keeps a child:
        // emptying its list frees nothing.
        engine->moveList.clear();
        engine->statistic = statistic;
        engine->size = size;
    } else {
        if (!move.childBoard) {
            move.childBoard = new board(*position);
            makeMove(move.childBoard, &move);
        }
        if (!move.childEngine)
            move.childEngine = selfClone(move.childBoard, childBudget, statistic, size);
        child = move.childBoard;
        engine = move.childEngine;
    }
    const bool held = ply < KeptPlies && !engine->moveList.isEmpty();
    engine->depthTenths = childBudget - (move.reduction > 0 ? move.reduction : 0);

    const Score previous(-move.score, 0);
    if (previous.aroundGameOver()) {
        cur.set(previous.value, horizon());
        childLine.setTop(ply + 1);
    } else {
        // A position the table certainly lacks needs no key until it is stored.
        const bool probe = pHT->mayHold(child);
        const unsigned int key = probe ? child->HKey() : 0;
        if (probe && canUseHT(child, key, parentAlpha.value, alpha.value)) {
            statistic->hashHits += 1;
            cur.set(child->storedScore, child->storedHorizon);
            childLine.setTop(ply + 1);
        } else {
            if (probe)
                engine->setPositionKey(key);
            if (!scratch) {
                engine->scratchBoard = std::move(scratchBoard);
                engine->scratchEngine = std::move(scratchEngine);
            }
            engine->getBestMove(ply + 1, cur, parentAlpha, alpha, childLine);
            if (!scratch) {
                scratchBoard = std::move(engine->scratchBoard);
                scratchEngine = std::move(engine->scratchEngine);
            }
        }
    }
    if (scratch)
        return;

    // Only the upper tree is kept between iterations; past the ceiling on the
    // search's memory, what it holds stays and nothing new is added. A root move
    // keeps its position and clone, which the driver's copy of the root list
    // shares, and forgets only the moves below them.
    const bool keep = ply < KeptPlies && (held || statistic->keepsTree());
    if (!keep && ply > 0) {
        delete move.childEngine;
        delete move.childBoard;
        move.childEngine = nullptr;
        move.childBoard = nullptr;
    } else if (!keep) {
        move.childEngine->freeChildren();
        move.childEngine->moveList = MoveList();
    }
}

bool AbstractEngine::canScore(int ply)
{
    const int H = horizon();
    if (ply < H)
        return false;
    // A forced move never ends the search.
    if (moveList.size() <= 1)
        return false;
    if (ply > H + TwoMovesPlies)
        return true;
    // With two moves the position is still too sharp to judge.
    return moveList.size() >= 3;
}

bool AbstractEngine::canScore(int ply, bool passage)
{
    // A runaway man defers the evaluation by one ply.
    return !passage || ply >= horizon() + 1;
}

// Before the horizon, a quiet position whose material (as the parent sees it)
// is a whole man below what the parent already holds is not worth a search.
bool AbstractEngine::senseLessSacryfice(Score& alpha, Score& parentAlpha, int& material)
{
    if (parentAlpha.isNone() || parentAlpha.aroundGameOver() || alpha.aroundGameOver())
        return false;
    material = materialScore(nullptr);
    if (giveAwayOn(statistic))
        material = -material;
    const int slack = isGambit ? 1 : 0;
    if (-Score::hiPart(material) + slack < Score::hiPart(parentAlpha.value)) {
        statistic->sacrificeCuts += 1;
        return true;
    }
    return false;
}

heuristic* AbstractEngine::doHeuristic(heuristic* h, int& freedomScore, bool& passage)
{
    h->analyse(position);
    bool white = false;
    bool black = false;
    passage = h->canPass(white, black);
    if (white)
        h->findPassage(CellWhite);
    if (black)
        h->findPassage(CellBlack);
    freedomScore = FreedomWeight * h->freedom();
    if (!position->whiteToMove)
        freedomScore = -freedomScore;
    return passage ? h : nullptr;
}

// The entry serves only when the stored search ran with a window containing the
// current one; a stored result that reaches the child's beta is no result here.
bool AbstractEngine::canUseHT(board* child, int childAlpha, int childParentAlpha)
{
    return pHT->mayHold(child) && canUseHT(child, child->HKey(), childAlpha, childParentAlpha);
}

bool AbstractEngine::canUseHT(board* child, unsigned int childKey, int childAlpha, int childParentAlpha)
{
    unsigned int index = 0;
    if (pHT->find(child, childKey, index) != hashTable::Found)
        return false;
    const board* e = pHT->getBoard(int(index));
    if (childParentAlpha < e->storedParentAlpha || childAlpha < e->storedAlpha
        || absHorizon > e->storedHorizon)
        return false;
    child->storedScore = e->storedScore;
    child->storedHorizon = e->storedHorizon;
    child->storedParentAlpha = e->storedParentAlpha;
    child->storedAlpha = e->storedAlpha;
    if (e->storedScore >= -childParentAlpha)
        child->storedScore = Score::None;
    return true;
}

void AbstractEngine::randMoveList()
{
    for (LegalMove& m : moveList)
        m.score = Score::None;
}

// On a list sorted ascending: the further a move fell behind the best one in
// the last iteration, the shallower it is searched in this one.
void AbstractEngine::depthUpdate(MoveList* list)
{
    if (list->isEmpty())
        return;
    const int top = list->last().score;
    for (LegalMove& m : *list)
        m.reduction = 0;
    if (Score(top, 0).aroundGameOver())
        return;
    for (LegalMove& m : *list) {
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
void AbstractEngine::updatePoints(Score& best)
{
    if (best.isNone() || best.aroundGameOver() || moveList.size() <= 2)
        return;
    int near = 0;
    for (const LegalMove& m : std::as_const(moveList))
        if (m.score >= best.value - NearBestMargin)
            ++near;
    best += NearBestBonus * std::min(near - 1, NearBestMaxCount);
}
