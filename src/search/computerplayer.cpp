#include "computerplayer.h"

#include "classicsearch.h"
#include "game.h"
#include "mastersearch.h"
#include "movegen.h"
#include "rulesgame.h"
#include "ttable.h"
#include "uiseam.h"

#include <algorithm>

// The master player's search is made when it first plays: its table is large,
// and most players never use it.
struct ComputerPlayer::Search {
    Search(Rules rules, thinkStatistic& st) : game(rules), search(game, st), rules(rules), statistic(st) {}
    MasterSearch& masterSearch(int threads, int megabytes)
    {
        if (!master)
            master = std::make_unique<MasterSearch>(rules, statistic);
        master->setThreads(threads);
        if (master->tableSize() != megabytes)
            master->setTableSize(megabytes);
        return *master;
    }
    RulesGame game;
    ClassicSearch search;
    Rules rules;
    thinkStatistic& statistic;
    std::unique_ptr<MasterSearch> master;
};

ComputerPlayer::ComputerPlayer(Rules rules)
    : ruleSet(rules), tableMegabytes(TTable::DefaultMegabytes), search(std::make_unique<Search>(rules, stats))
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

void ComputerPlayer::setThreads(int n)
{
    threadCount = std::clamp(n, 1, MaxThreads);
}

void ComputerPlayer::setTableSize(int megabytes)
{
    tableMegabytes = std::clamp(megabytes, 1, TTable::MaxMegabytes);
}

void ComputerPlayer::setLimits(const SearchLimits& l)
{
    limit = l;
    stats.setLevel(l);
}

bool ComputerPlayer::timeStopped() const
{
    return stats.limitStopped && limit.ceilingMs != SearchLimits::NoLimit && stats.elapsed() >= limit.abandonMs();
}

void ComputerPlayer::newGame()
{
    stats.newGame();
    if (search->master)
        search->master->newGame();
}

int ComputerPlayer::chooseMove(const Game& game, Score& result, BestLine& line)
{
    setRules(game.rules());
    if (kind == Engine::Classic) {
        ClassicSearch& s = search->search;
        s.processEvents = onEvents;
        s.beep = onBeep;
        s.setLimits(limit);
        s.setGiveAway(game.giveAway());
        return s.chooseMove(game.position(), result, line);
    }
    MasterSearch& m = search->masterSearch(threadCount, tableMegabytes);
    m.processEvents = onEvents ? onEvents : std::function<void()>(uiProcessEvents);
    SearchReport lastReport;
    if (onReport)
        m.report = [&](const SearchReport& r) {
            lastReport = r;
            onReport(r);
        };
    m.setEndgameTables(tables);
    m.setLearnedEvaluation(learned);
    m.setLimits(limit);
    const int chosen = m.chooseMove(game, result, line);
    m.report = nullptr;
    if (onReport) {
        // The last iteration's line and score, the whole search's counts; a
        // search that completed none plays the move its line begins with.
        SearchReport end = lastReport;
        end.depth = stats.completedDepth;
        end.selDepth = stats.maxPly;
        end.score = stats.completedScore;
        end.nodes = stats.nodes;
        end.ms = stats.lastTime;
        end.last = true;
        if (end.depth == 0) {
            end.line.clear();
            if (chosen >= 0 && chosen < game.legalMoves().size())
                end.line.append(MoveGenerator::compact(game.legalMoves()[chosen]));
        }
        onReport(end);
    }
    // As the levels' search does once it has chosen.
    if (onBeep)
        onBeep();
    else
        uiBeep();
    return chosen;
}

void ComputerPlayer::breakThinking()
{
    search->search.breakThinking();
    if (search->master)
        search->master->breakThinking();
}
