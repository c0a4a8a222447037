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

void ComputerPlayer::setThreads(int n)
{
    threadCount = n < 1 ? 1 : (n > MaxThreads ? MaxThreads : n);
}

void ComputerPlayer::newGame()
{
}

int ComputerPlayer::chooseMove(const QList<board>& line, Score& result, BestLine& bestLine)
{
    if (line.isEmpty())
        return -1;
    return chooseMove(line.last(), result, bestLine);
}

void ComputerPlayer::breakThinking()
{
    search->search.breakThinking();
}
