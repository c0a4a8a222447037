#include "polengine.h"

PolEngine::PolEngine(board* b, int depth, thinkStatistic* st, int n) : IntEngine(b, depth, st, n)
{
}

AbstractEngine* PolEngine::selfClone(board* b, int depth, thinkStatistic* st, int n)
{
    return new PolEngine(b, depth, st, n);
}

// Polish Traditional rules have no majority rule: every complete capture stays.
void PolEngine::FillCaptureMoves()
{
    listCaptures();
}
