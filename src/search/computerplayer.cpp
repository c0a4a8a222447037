#include "computerplayer.h"

#include "classicsearch.h"
#include "rulesgame.h"

struct ComputerPlayer::Search {
    Search(Rules rules, thinkStatistic& st) : game(rules), search(game, st) {}
    RulesGame game;
    ClassicSearch search;
};

ComputerPlayer::ComputerPlayer(Rules rules) : ruleSet(rules), search(std::make_unique<Search>(rules, stats))
{
}

ComputerPlayer::~ComputerPlayer() = default;

void ComputerPlayer::setRules(Rules rules)
{
    if (rules == ruleSet)
        return;
    ruleSet = rules;
    search = std::make_unique<Search>(rules, stats);
}

int ComputerPlayer::chooseMove(const board& b, Score& result, BestLine& line)
{
    ClassicSearch& s = search->search;
    s.processEvents = onEvents;
    s.beep = onBeep;
    return s.chooseMove(Position(b), result, line);
}

void ComputerPlayer::breakThinking()
{
    search->search.breakThinking();
}
