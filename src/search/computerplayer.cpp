#include "computerplayer.h"

#include "abstractengine.h"
#include "enginefactory.h"
#include "hashtable.h"
#include "squaresvalue.h"
#include "uiseam.h"

struct ComputerPlayer::Search {
    SquaresValue squaresValue{10, false};
};

ComputerPlayer::ComputerPlayer(Rules rules) : ruleSet(rules), search(std::make_unique<Search>())
{
}

ComputerPlayer::~ComputerPlayer() = default;

int ComputerPlayer::chooseMove(const board& b, Score& result, BestLine& line)
{
    board position = b;
    XY::B_SIZE = b.size;
    std::unique_ptr<AbstractEngine> e(createEngine(ruleSet, &position, 1, &stats, b.size));
    e->setSQV(&search->squaresValue);
    AbstractEngine::pHT = &HT;
    const LegalMove* m = e->getBestMove(result, line);
    if (!m)
        return -1;
    // The search leaves its root list ordered by score: the index is that of
    // the same move in the listing.
    board listed = b;
    std::unique_ptr<AbstractEngine> fresh(createEngine(ruleSet, &listed, 1, &stats, b.size));
    fresh->FillMoveList();
    for (int i = 0; i < fresh->moveList.size(); ++i)
        if (fresh->moveList[i].path == m->path && fresh->moveList[i].taken == m->taken)
            return i;
    return -1;
}

void ComputerPlayer::breakThinking()
{
    AbstractEngine::breakThinking = true;
}
