// The computer's move choice: iterative deepening over the alpha-beta node,
// by depth for the easy levels and by time for the timed ones.

#include "abstractengine.h"

#include "hashtable.h"
#include "squaresvalue.h"
#include "thinkstatistic.h"
#include "treebytes.h"
#include "uiseam.h"

#include <cstdlib>
#include <ctime>
#include <limits>
#include <utility>
#include <unistd.h>

namespace {

constexpr int OnePly = AbstractEngine::PlyTenths;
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
constexpr int FavouritePause = 100000; // microseconds

// What a driver keeps of its last completed iteration: the root list as that
// iteration left it (sharing the child positions), the index of its best move
// in that list and its line. The line is kept too, so that a broken-off
// iteration cannot leave a continuation that does not start with the move played.
struct Iteration {
    MoveList list;
    int best = -1;
    BestLine line;
};

// Common start of both drivers; returns false when there is no legal move. The
// root list and the copy each iteration leaves count against the search's memory.
bool startDriver(AbstractEngine* e, Score& result)
{
    const bool noMoves = e->FillMoveList();
    e->statistic->nodes += 1;
    e->statistic->movesListed += e->moveList.size();
    e->statistic->treeBytes += 2 * treeBytes(e->moveList);
    result.set(-Score::Loss, -1);
    if (noMoves) {
        result.set(-Score::Loss, 0);
        return false;
    }
    return true;
}

// A root list whose copy alone would take half the search's memory leaves no
// room for a tree worth the name: such a position is not searched at all.
bool tooManyMoves(const AbstractEngine* e)
{
    return e->statistic->treeBytes > e->statistic->treeCeiling;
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
    e->statistic->completedDepth = e->horizon();
    e->statistic->completedScore = cur.value;
    return true;
}

// Plays the first listed move, a legal one, and says why nothing better came.
LegalMove* refuseSearch(AbstractEngine* e)
{
    uiWarning(QStringLiteral("AbstractEngine::getBestMove"),
              QStringLiteral("%1 moves: too many to search, the first is played").arg(e->moveList.size()));
    return e->getLegalMove(0);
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
    // The search's own limit broke it off, not the user: nothing is left pending.
    if (statistic->limitStopped)
        breakThinking = false;
    statistic->stop(moveList.size());
    uiBeep();
    return m;
}

LegalMove* AbstractEngine::getBestMoveFixTime(Score& result, BestLine& line)
{
    if (!startDriver(this, result))
        return nullptr;
    const int n = moveList.size();

    // A forced move needs no deliberation, only a score.
    if (n == 1) {
        depthTenths = ForcedMoveDepth;
        breakThinking = false;
        const Score none(Score::None, -1);
        result.set(-Score::Loss, -1);
        getBestMove(0, result, none, none, line);
        if (!breakThinking) {
            statistic->completedDepth = horizon();
            statistic->completedScore = result.value;
        }
        return &moveList[0];
    }
    if (tooManyMoves(this))
        return refuseSearch(this);

    breakThinking = false;
    Iteration kept;
    Score cur(-Score::Loss, -1);
    const int firstDepth = statistic->deepensFromOnePly() ? OnePly : TimedFirstDepth;
    for (depthTenths = firstDepth;; depthTenths += OnePly) {
        if (!runIteration(this, cur, result, kept)) {
            // The bank is charged for the broken iteration too.
            if (breakThinking)
                statistic->iterationAbandoned();
            break;
        }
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
    if (tooManyMoves(this))
        return refuseSearch(this);
    breakThinking = false;
    Iteration kept;
    Score cur(-Score::Loss, -1);
    for (depthTenths = OnePly;; depthTenths += OnePly) {
        if (!runIteration(this, cur, result, kept))
            break;
        if (cur.aroundGameOver())
            break;
        if (horizon() >= statistic->getReqDepth())
            break;
    }
    return finishDriver(this, kept, line);
}

// Whether the best root move leads the second by more than the threshold.
// Only the two highest scores matter, so no sorted copy of the list is needed.
bool AbstractEngine::FavouriteMove(const MoveList* list)
{
    const int threshold = isGambit ? FavouriteLeadGambit : FavouriteLead;
    if (isGambit && depthTenths < FavouriteMinDepthGambit)
        return false;
    if (depthTenths < FavouriteMinDepth)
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
