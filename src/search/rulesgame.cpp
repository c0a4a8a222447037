#include "rulesgame.h"

#include "heuristic.h"

int RulesGame::writtenMoves(const Position& p, const Moves& listed)
{
    if (!generator.rules().majorityRule || listed.isEmpty() || !listed[0].isCapture())
        return listed.size();
    Moves all;
    generator.listAll(p, all);
    return all.size();
}

void RulesGame::analyse(const Position& p, heuristic& h, bool& white, bool& black, int& freedom)
{
    freedom = h.passages(p, white, black);
}
