#include "amengine.h"

#include "heuristic.h"
#include "score.h"
#include "thinkstatistic.h"

#include <QtAlgorithms>

namespace {

inline bool onBoard(int x, int y)
{
    return unsigned(x) < unsigned(XY::B_SIZE) && unsigned(y) < unsigned(XY::B_SIZE);
}

constexpr int MaxLevel = 25;
constexpr int KingValue = 1900;
constexpr int FurtherKingValue = 1800;
constexpr int KingCentreBonus = 10;
constexpr int KingInnerBonus = 10;
constexpr int KingEdgePenalty = 100;

// Men jump forward only: directions 0 and 3 for White, 1 and 2 for Black.
constexpr int WhiteForward = (1 << 0) | (1 << 3);
constexpr int BlackForward = (1 << 1) | (1 << 2);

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
    if (level > MaxLevel)
        return levelTooHigh("AmEngine::genCapManMove");
    const int dirs = shortJumps(from, b, b->whiteToMove ? WhiteForward : BlackForward);
    if (dirs != 0)
        jumpOn(from, b, level, m, dirs, false);
    else if (level > 1)
        recordCapture(m); // the sequence ends here
}

// The short king jumps like a man, in all four directions.
bool AmEngine::genCapKingMove(XY from, board* b, int level, LegalMove* m)
{
    if (level > MaxLevel) {
        levelTooHigh("AmEngine::genCapKingMove");
        return false;
    }
    const int dirs = shortJumps(from, b, AllDirections);
    if (dirs == 0) {
        if (level > 1)
            recordCapture(m);
        return false;
    }
    jumpOn(from, b, level, m, dirs, true);
    return true;
}

// As the International evaluation, without passage bonus, with the American
// king values and a king's wish for the centre and dislike of the edge.
int AmEngine::materialScore(heuristic*)
{
    const int n = size;
    const int N = XY::B_SIZE;
    const int q = N / 2 - 2;
    ++statistic->evaluations;
    const Pieces pieces(position, n);
    int total = 0;
    for (int c = 0; c < 2; ++c) {
        const bool white = c == 0;
        const CellSet men = pieces.all[c] & ~pieces.kings[c];
        const int count = men.count();
        int v = protectionTotal(pieces.all[c], pieces.inside) + Score::ManValue * count + squaresValue(men, count, c);
        int kings = 0;
        pieces.kings[c].forEach([&](int i) {
            const int x = CellSet::column(i);
            const int y = CellSet::row(i);
            v += kings++ == 0 ? KingValue : FurtherKingValue;
            if (x >= q && x < N - q && y >= q && y < N - q)
                v += KingCentreBonus;
            if (x > 0 && x < N - 1 && y > 0 && y < N - 1)
                v += KingInnerBonus;
            else
                v -= KingEdgePenalty;
        });
        total += white ? v : -v;
    }
    if (!position->whiteToMove)
        total = -total;
    return total + randomTerm();
}
