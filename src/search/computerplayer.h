#ifndef TAVELO_COMPUTERPLAYER_H
#define TAVELO_COMPUTERPLAYER_H

#include "bestline.h"
#include "board.h"
#include "ruleset.h"
#include "score.h"
#include "thinkstatistic.h"

#include <functional>
#include <memory>

// The computer player of one game: its rule set, its level (the statistic's
// limits, random range and give-away flag) and its search with everything the
// search owns. Every caller that lets the computer move (the game, the match,
// DXP and the Hub) sets one up the same way.
class ComputerPlayer {
public:
    explicit ComputerPlayer(Rules rules);
    ~ComputerPlayer();
    ComputerPlayer(const ComputerPlayer&) = delete;
    ComputerPlayer& operator=(const ComputerPlayer&) = delete;

    Rules rules() const { return ruleSet; }
    void setRules(Rules rules);
    thinkStatistic& statistic() { return stats; }
    const thinkStatistic& statistic() const { return stats; }

    // The move chosen for b, as an index into MoveGenerator(rules()).describe(Position(b)),
    // or -1 when b has no move; result and line as the search left them.
    int chooseMove(const board& b, Score& result, BestLine& line);

    // BREAK: the search stops at its next node and plays what it has.
    // Safe to call from any thread and from within onEvents.
    void breakThinking();

    // Called now and then while the search runs, and once when it has chosen:
    // by default the UI seam's event processing and beep.
    std::function<void()> onEvents;
    std::function<void()> onBeep;

private:
    Rules ruleSet;
    thinkStatistic stats;
    struct Search;
    std::unique_ptr<Search> search;
};

#endif
