// The engine object with its move list, and the computer player on top of it:
// a fail-soft negamax alpha-beta search with depth in tenths of a ply, and the
// iterative-deepening drivers above it.

#include "abstractengine.h"

#include "hashtable.h"
#include "heuristic.h"
#include "squaresvalue.h"
#include "thinkstatistic.h"
#include "uiseam.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <utility>
#include <unistd.h>

bool AbstractEngine::breakThinking = false;
bool AbstractEngine::isGambit = false;
int AbstractEngine::eventLoop = 0;
int AbstractEngine::absHorizon = -1;
SquaresValue* AbstractEngine::pSQV = nullptr;
hashTable* AbstractEngine::pHT = nullptr;
const XY AbstractEngine::jmpInter[4] = {XY(1, 1), XY(1, -1), XY(-1, -1), XY(-1, 1)};
const XY AbstractEngine::jmpEnd[4] = {XY(2, 2), XY(2, -2), XY(-2, -2), XY(-2, 2)};

AbstractEngine::AbstractEngine(board* b, int depth, thinkStatistic* st, int n)
    : depthTenths(depth), position(b), size(n), statistic(st)
{
}

AbstractEngine::~AbstractEngine()
{
    freeChildren();
}

void AbstractEngine::freeChildren()
{
    // Through the data pointer: indexing a QList checks for sharing at every step.
    LegalMove* moves = moveList.data();
    const qsizetype n = moveList.size();
    // Most lists, and every list of a perft or of the search's deeper plies,
    // have no child at all: one branch-free look at every move tells.
    quintptr any = 0;
    for (qsizetype i = 0; i < n; ++i)
        any |= quintptr(moves[i].childEngine) | quintptr(moves[i].childBoard);
    if (!any)
        return;
    for (qsizetype i = n - 1; i >= 0; --i) {
        LegalMove& m = moves[i];
        if (!m.childEngine && !m.childBoard)
            continue;
        delete m.childEngine;
        delete m.childBoard;
        m.childEngine = nullptr;
        m.childBoard = nullptr;
    }
}

LegalMove* AbstractEngine::getLegalMove(int i)
{
    if (i < 0 || i >= moveList.size())
        return nullptr;
    return &moveList[i];
}

bool AbstractEngine::isCapture() const
{
    return !moveList.isEmpty() && !moveList.first().taken.isEmpty();
}

namespace {

// Events are processed on the first node and then on every EventInterval-th.
constexpr int EventInterval = 200;
// Tenths of a ply a capture position adds to its children's budget.
constexpr int CaptureExtension = 7;
// Tenths of a ply taken off a move that had no result or lost last time.
constexpr int LostReduction = 5;
constexpr int MaxReduction = 8;
// Moves within this many points of the best one earn it a small bonus each.
constexpr int NearBestMargin = 30;
constexpr int NearBestBonus = 7;
constexpr int NearBestMaxCount = 3;
// Lead of the best root move over the second that ends the thinking early.
constexpr int FavouriteLead = 800;
constexpr int FavouriteLeadGambit = 2000;
constexpr int FavouritePause = 100000; // microseconds
// A forced move is never evaluated, and a node reaches the table only after
// its moves, so a circle of single moves (each side a king shuttling between
// two squares) would be followed until the stack runs out. A quiet position
// this deep, far beyond any real search, is evaluated instead.
constexpr int MaxSearchPly = 200;

bool giveAwayOn(const thinkStatistic* st)
{
    return st && st->giveAway;
}

// A node's entry in the table describes its position before any of its moves,
// with the window it was searched with; canUseHT decides from that whether a
// later visit may take the score.
void storeNode(hashTable* table, board* b, int score, int entryAlpha, int parentAlpha)
{
    b->storedHorizon = AbstractEngine::absHorizon;
    b->storedScore = score;
    b->storedAlpha = entryAlpha;
    b->storedParentAlpha = parentAlpha;
    table->insert(b);
}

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
    const int horizon = depthTenths / 10;

    // The line of this node starts here.
    line.setTop(ply);

    // The table serves one iteration only.
    if (ply == 0) {
        absHorizon = position->plyCount + horizon;
        pHT->clear();
    }

    // A negated none is still no bound.
    if (alpha.isNone())
        alpha.value = Score::None;
    if (parentAlpha.isNone())
        parentAlpha.value = Score::None;
    const int entryAlpha = alpha.value;

    // BREAK abandons everything below the root.
    if (ply > 0 && breakThinking) {
        best.setNone(-1);
        return nullptr;
    }

    // A first visit lists the moves; a kept position orders them by the
    // last iteration's results and reduces the weak ones.
    bool noMoves = false;
    if (moveList.isEmpty()) {
        noMoves = FillMoveList();
        randMoveList();
    } else {
        sortByScore(moveList);
        depthUpdate(&moveList);
    }
    const int moveCount = moveList.size();

    statistic->nodes += 1;
    statistic->maxPly = std::max(statistic->maxPly, ply);
    statistic->movesListed += moveCount;

    // Let BREAK in now and then.
    if (--eventLoop < 0) {
        uiProcessEvents();
        eventLoop = EventInterval;
    }

    best.setNone(horizon);

    // No move, lost; later losses are better than sooner ones.
    if (noMoves) {
        best.set(ply - Score::Loss, horizon);
        if (giveAwayOn(statistic))
            best.neg();
        return nullptr;
    }

    // A capture sequence is always played out, its children searched 7 tenths
    // of a ply deeper; a quiet position may be pruned or evaluated.
    int childBudget = depthTenths;
    if (moveList.first().isCapture()) {
        childBudget += CaptureExtension;
    } else {
        const bool tooDeep = ply >= MaxSearchPly;
        const bool evaluable = tooDeep || canScore(ply);
        int material = 0;
        if (!evaluable && senseLessSacryfice(alpha, parentAlpha, material)) {
            best.set(material, position->plyCount);
            return nullptr;
        }
        if (evaluable) {
            heuristic h;
            int freedomScore = 0;
            bool passage = false;
            heuristic* hp = doHeuristic(&h, freedomScore, passage);
            if (tooDeep || canScore(ply, passage)) {
                best.set(materialScore(hp), position->plyCount);
                best += freedomScore;
                if (giveAwayOn(statistic))
                    best.neg();
                return nullptr;
            }
        }
    }

    // Last listed move first.
    BestLine childLine;
    LegalMove* bestMove = nullptr;
    for (int i = moveCount - 1; i >= 0; --i) {
        LegalMove& move = moveList[i];

        // The child position and its clone, made once per kept position.
        if (!move.childBoard) {
            move.childBoard = new board(*position);
            makeMove(move.childBoard, &move);
        }
        if (!move.childEngine)
            move.childEngine = selfClone(move.childBoard, childBudget, statistic, size);

        move.childEngine->depthTenths = childBudget - (move.reduction > 0 ? move.reduction : 0);

        // A decided result is final; a usable table entry saves the search.
        Score cur(-Score::Loss, -1);
        const Score previous(-move.score, 0);
        if (previous.aroundGameOver()) {
            cur.set(previous.value, horizon);
            childLine.setTop(ply + 1);
        } else if (canUseHT(move.childBoard, parentAlpha.value, alpha.value)) {
            statistic->hashHits += 1;
            cur.set(move.childBoard->storedScore, move.childBoard->storedHorizon);
            childLine.setTop(ply + 1);
        } else {
            move.childEngine->getBestMove(ply + 1, cur, parentAlpha, alpha, childLine);
        }

        // Only the upper tree is kept between iterations.
        if (ply > 2) {
            delete move.childEngine;
            delete move.childBoard;
            move.childEngine = nullptr;
            move.childBoard = nullptr;
        }

        if (cur.isNone()) {
            move.score = Score::None;
            continue;
        }

        // Of equal values the move tried first stays best.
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

        // The move reaches beta.
        Score reply = cur;
        reply.neg();
        if (reply <= parentAlpha) {
            statistic->cutoffs += 1;
            best = cur;
            storeNode(pHT, position, best.value, entryAlpha, parentAlpha.value);
            return nullptr;
        }
    }

    if (ply + 1 >= horizon)
        updatePoints(best);
    storeNode(pHT, position, best.value, entryAlpha, parentAlpha.value);
    return bestMove;
}

bool AbstractEngine::canScore(int ply)
{
    const int horizon = depthTenths / 10;
    if (ply < horizon)
        return false;
    // A forced move never ends the search.
    if (moveList.size() <= 1)
        return false;
    if (ply > horizon + 3)
        return true;
    // With two moves the position is still too sharp to judge.
    return moveList.size() >= 3;
}

bool AbstractEngine::canScore(int ply, bool passage)
{
    // A runaway man defers the evaluation by one ply.
    return !passage || ply >= depthTenths / 10 + 1;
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
    freedomScore = 20 * h->freedom();
    if (!position->whiteToMove)
        freedomScore = -freedomScore;
    return passage ? h : nullptr;
}

// The entry serves only when the stored search ran with a window containing the
// current one; a stored result that reaches the child's beta is no result here.
bool AbstractEngine::canUseHT(board* child, int childAlpha, int childParentAlpha)
{
    unsigned int index = 0;
    if (pHT->find(child, index) != hashTable::Found)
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
        const int r = d > 500 ? d / 125 : d / 60;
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

// ---------------------------------------------------------------------------
// Move choice

LegalMove* AbstractEngine::getBestMove(Score& result, BestLine& line)
{
    line.reset();
    pHT->clear();
    srand(time(nullptr));
    const int reqTime = statistic->getReqTime();
    isGambit = position->isGambit();
    if (pSQV)
        pSQV->reFill(size, isGambit);
    statistic->clear();
    LegalMove* m = reqTime < 1 ? getBestMoveFixDepth(result, line)
                               : getBestMoveFixTime(result, line);
    statistic->stop(moveList.size());
    uiBeep();
    return m;
}

namespace {

// What a driver keeps of its last completed iteration: the root list as that
// iteration left it (sharing the child positions), the index of its best move
// in that list and its line. The line is kept too, so that a broken-off
// iteration cannot leave a continuation that does not start with the move played.
struct Iteration {
    MoveList list;
    int best = -1;
    BestLine line;
};

// Common start of both drivers; returns false when there is no legal move.
bool startDriver(AbstractEngine* e, Score& result)
{
    const bool noMoves = e->FillMoveList();
    e->statistic->nodes += 1;
    e->statistic->movesListed += e->moveList.size();
    result.set(-Score::Loss, -1);
    if (noMoves) {
        result.set(-Score::Loss, 0);
        return false;
    }
    return true;
}

// One iteration: a root call with an open window. Records it in `kept` and
// `result` unless BREAK came or it produced no move; returns whether it counts.
bool runIteration(AbstractEngine* e, Score& cur, Score& result, Iteration& kept)
{
    const Score none(Score::None, -1);
    BestLine line;
    cur.set(-Score::Loss, -1);
    LegalMove* m = e->getBestMove(0, cur, none, none, line);
    if (AbstractEngine::breakThinking || !m)
        return false;
    kept.best = int(m - e->moveList.constData());
    kept.list = e->moveList;
    kept.line = line;
    result = cur;
    return true;
}

// The last completed iteration decides: its list becomes the root list again,
// so the move returned and the score belong together even when a later
// iteration was broken off after reordering the list.
LegalMove* finishDriver(AbstractEngine* e, Iteration& kept, BestLine& line)
{
    if (kept.best >= 0) {
        e->moveList = std::move(kept.list);
        AbstractEngine::breakThinking = false;
        line = kept.line;
        return &e->moveList[kept.best];
    }
    return e->getLegalMove(0);
}

} // namespace

LegalMove* AbstractEngine::getBestMoveFixTime(Score& result, BestLine& line)
{
    if (!startDriver(this, result))
        return nullptr;
    const int n = moveList.size();
    depthTenths = 20;

    // A forced move needs no deliberation, only a score.
    if (n == 1) {
        breakThinking = false;
        const Score none(Score::None, -1);
        result.set(-Score::Loss, -1);
        getBestMove(0, result, none, none, line);
        return &moveList[0];
    }

    breakThinking = false;
    Iteration kept;
    Score cur(-Score::Loss, -1);
    for (;;) {
        depthTenths += 10;
        if (!runIteration(this, cur, result, kept))
            break;
        if (!statistic->canTry(n))
            break;
        if (cur.aroundGameOver())
            break;
        if (FavouriteMove(&moveList)) {
            uiBeep();
            uiProcessEvents();
            usleep(FavouritePause);
            break;
        }
    }
    return finishDriver(this, kept, line);
}

LegalMove* AbstractEngine::getBestMoveFixDepth(Score& result, BestLine& line)
{
    if (!startDriver(this, result))
        return nullptr;
    depthTenths = 0;
    breakThinking = false;
    Iteration kept;
    Score cur(-Score::Loss, -1);
    do {
        depthTenths += 10;
        if (!runIteration(this, cur, result, kept))
            break;
        if (cur.aroundGameOver())
            break;
    } while (depthTenths / 10 < statistic->getReqDepth());
    return finishDriver(this, kept, line);
}

// Whether the best root move leads the second by more than the threshold.
// Only the two highest scores matter, so no sorted copy of the list is needed.
bool AbstractEngine::FavouriteMove(const MoveList* list)
{
    const int threshold = isGambit ? FavouriteLeadGambit : FavouriteLead;
    if (isGambit && depthTenths < 50)
        return false;
    if (depthTenths < 30)
        return false;
    if (list->size() < 2)
        return false;
    int first = std::numeric_limits<int>::min();
    int second = first;
    for (const LegalMove& m : *list) {
        if (m.score > first) {
            second = first;
            first = m.score;
        } else if (m.score > second) {
            second = m.score;
        }
    }
    return first - second > threshold;
}
