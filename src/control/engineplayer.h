#ifndef TAVELO_ENGINEPLAYER_H
#define TAVELO_ENGINEPLAYER_H

#include "computerplayer.h"
#include "player.h"
#include "ruleset.h"

// The computer at the board. Its turn is a search on the user-interface
// thread, which processes pending events as it goes, so that BREAK can reach
// it; the chosen move follows when the search is over.
class EnginePlayer : public Player {
    Q_OBJECT
public:
    explicit EnginePlayer(Rules rules, QObject* parent = nullptr);

    void startTurn(const Game& game) override;

    // Its level, rules, threads and give-away flag.
    ComputerPlayer& engine() { return player; }
    const ComputerPlayer& engine() const { return player; }
    // BREAK: the search stops at its next node and plays what it has.
    void breakThinking() { player.breakThinking(); }

private:
    ComputerPlayer player;
};

#endif
