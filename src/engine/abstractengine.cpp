// The engine object with its move list. The computer player's search on top
// of it lives in src/search (alphabeta.cpp, movechoice.cpp).

#include "abstractengine.h"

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
    // Through the data pointer: indexing a QList checks for sharing at every
    // step. The look needs no write access, so it does not detach either.
    const qsizetype n = moveList.size();
    // Most lists, and every list of a perft or of the search's deeper plies,
    // have no child at all: one branch-free look at every move tells.
    quintptr any = 0;
    const LegalMove* seen = moveList.constData();
    for (qsizetype i = 0; i < n; ++i)
        any |= quintptr(seen[i].childEngine) | quintptr(seen[i].childBoard);
    if (!any)
        return;
    LegalMove* moves = moveList.data();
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
