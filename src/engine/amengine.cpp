#include "amengine.h"

#include "squaresvalue.h"
#include "thinkstatistic.h"
#include "uiseam.h"

#include <cstdlib>

namespace {

inline bool onBoard(int x, int y)
{
    return unsigned(x) < unsigned(XY::B_SIZE) && unsigned(y) < unsigned(XY::B_SIZE);
}

constexpr int MaxLevel = 25;
constexpr int KingValue = 1900;
constexpr int FurtherKingValue = 1800;
constexpr int ManValue = 1000;
constexpr int ProtectionValue = 5;
constexpr int KingCentreBonus = 10;
constexpr int KingInnerBonus = 10;
constexpr int KingEdgePenalty = 100;

// Forward for White are directions 0 and 3, for Black 1 and 2.
constexpr int WhiteForward[2] = {0, 3};
constexpr int BlackForward[2] = {1, 2};

} // namespace

AmEngine::AmEngine(board* b, int depth, thinkStatistic* st, int n) : PolEngine(b, depth, st, n)
{
}

AbstractEngine* AmEngine::selfClone(board* b, int depth, thinkStatistic* st, int n)
{
    return new AmEngine(b, depth, st, n);
}

// The men step as in the International game.
void AmEngine::genNManMove(XY from, int code, MoveList* list, board* b)
{
    IntEngine::genNManMove(from, code, list, b);
}

// A short king steps one square in any of the four directions.
void AmEngine::genNKingMove(XY from, int, MoveList* list, board* b)
{
    for (const XY& step : jmpInter) {
        const XY to(from.x + step.x, from.y + step.y);
        if (onBoard(to.x, to.y) && b->cells[to.x][to.y] == 0)
            list->emplaceBack(from, to);
    }
}

// Men jump forward only; a man that lands on its crowning row has no forward
// jump left, so its move ends there.
void AmEngine::genCapManMove(XY from, board* b, int level, LegalMove* m)
{
    if (level > MaxLevel) {
        uiWarning("AmEngine::genCapManMove", "level too high");
        return;
    }
    const unsigned char piece = *b->Get(from);
    const int enemy = b->whiteToMove ? CellBlack : CellWhite;
    const int* dirs = b->whiteToMove ? WhiteForward : BlackForward;
    bool found = false;
    for (int i = 0; i < 2; ++i) {
        const int d = dirs[i];
        const XY land(from.x + jmpEnd[d].x, from.y + jmpEnd[d].y);
        if (!onBoard(land.x, land.y) || b->cells[land.x][land.y] != 0)
            continue;
        const XY over(from.x + jmpInter[d].x, from.y + jmpInter[d].y);
        const int victim = b->cells[over.x][over.y];
        if (!(victim & enemy) || (victim & CellTaken))
            continue;
        m->insPath(land, level);
        m->insTaken(over, level - 1);
        board next = *b;
        next.cells[from.x][from.y] = 0;
        next.cells[over.x][over.y] |= CellTaken;
        next.cells[land.x][land.y] = piece;
        found = true;
        genCapManMove(land, &next, level + 1, m);
    }
    if (!found && level > 1)
        moveList.append(*m);
}

// The short king jumps like a man, in all four directions.
bool AmEngine::genCapKingMove(XY from, board* b, int level, LegalMove* m)
{
    if (level > MaxLevel) {
        uiWarning("AmEngine::genCapKingMove", "level too high");
        return false;
    }
    const unsigned char piece = *b->Get(from);
    const int enemy = b->whiteToMove ? CellBlack : CellWhite;
    bool found = false;
    for (int d = 0; d < 4; ++d) {
        const XY land(from.x + jmpEnd[d].x, from.y + jmpEnd[d].y);
        if (!onBoard(land.x, land.y) || b->cells[land.x][land.y] != 0)
            continue;
        const XY over(from.x + jmpInter[d].x, from.y + jmpInter[d].y);
        const int victim = b->cells[over.x][over.y];
        if (!(victim & enemy) || (victim & CellTaken))
            continue;
        m->insPath(land, level);
        m->insTaken(over, level - 1);
        board next = *b;
        next.cells[from.x][from.y] = 0;
        next.cells[over.x][over.y] |= CellTaken;
        next.cells[land.x][land.y] = piece;
        found = true;
        genCapKingMove(land, &next, level + 1, m);
    }
    if (!found && level > 1)
        moveList.append(*m);
    return found;
}

// As the International evaluation, without passage bonus, with the American
// king values and a king's wish for the centre and dislike of the edge.
int AmEngine::materialScore(heuristic*)
{
    const int n = size;
    const SquaresValue& sqv = *pSQV;
    const int m = sqv.size;
    const int N = XY::B_SIZE;
    const int q = N / 2 - 2;
    ++statistic->evaluations;
    int total = 0;
    int kings[2] = {0, 0};
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) {
            const int c = position->cells[x][y];
            if (!(c & (CellWhite | CellBlack)))
                continue;
            const bool white = c & CellWhite;
            int v;
            int s = 0;
            if (c & CellKing) {
                v = kings[white] == 0 ? KingValue : FurtherKingValue;
                ++kings[white];
                if (x >= q && x < N - q && y >= q && y < N - q)
                    v += KingCentreBonus;
                if (x > 0 && x < N - 1 && y > 0 && y < N - 1)
                    v += KingInnerBonus;
                else
                    v -= KingEdgePenalty;
            } else {
                v = ManValue;
                s = white ? sqv.table[x][y] : sqv.table[m - 1 - x][m - 1 - y];
            }
            XY p(x, y);
            const int s0 = SafeDiag(p, 0);
            const int s1 = SafeDiag(p, 1);
            v += ProtectionValue * s0 + ProtectionValue * s1;
            if (s0 > 0 && s1 > 0)
                v += ProtectionValue;
            v += s;
            total += white ? v : -v;
        }
    if (!position->whiteToMove)
        total = -total;
    const int r = std::rand();
    const int range = statistic->randRange;
    return total + (range > 0 ? r % range : 0);
}
