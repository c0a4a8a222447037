#ifndef TAVELO_GAMERESULT_H
#define TAVELO_GAMERESULT_H

#include "drawrule.h"
#include "gameend.h"

#include <QString>

// How a game ended, or that it has not: who won (or a draw) and why. The
// game, its files and its front ends all keep this one value; PDN's result
// strings are made from its outcome in pdn::resultText.
class GameResult {
public:
    // Unknown: the game goes on, or nobody says how it ended (PDN's "*").
    enum class Outcome { WhiteWins, BlackWins, Draw, Unknown };
    enum class Reason {
        None,          // it goes on
        NoMove,        // the side to move had none: lost, or won the give-away game
        DrawRule,      // rule() says which
        Time,          // the loser ran out of time, or took too long over a move
        IllegalMove,   // the loser played one
        Disconnection, // a side went away: its engine crashed, or the connection dropped
        Aborted,       // a fault stopped the game: it is kept unfinished
        Announced,     // a player said how it ended (DXP's GAMEEND)
        Recorded,      // a file says so, and not why
    };

    GameResult() = default;
    GameResult(Outcome outcome, Reason reason, DrawRule::Kind rule = DrawRule::None)
        : how(outcome), why(reason), drawRule(rule)
    {
    }
    // What the rules say of a position: a side without a move, a draw rule, or nothing.
    static GameResult of(const GameEnd& end);
    // A win for one side.
    static GameResult win(bool white, Reason reason);

    Outcome outcome() const { return how; }
    Reason reason() const { return why; }
    // The draw rule of a game the rules drew.
    DrawRule::Kind rule() const { return drawRule; }
    bool decided() const { return how != Outcome::Unknown; }

    // As the Game Over box says it: "White wins", "Black wins", "Draw" or the
    // draw rule's line ("Draw: ..."); empty when the game is not decided.
    QString text() const;

    bool operator==(const GameResult& o) const
    {
        return how == o.how && why == o.why && drawRule == o.drawRule;
    }

private:
    Outcome how = Outcome::Unknown;
    Reason why = Reason::None;
    DrawRule::Kind drawRule = DrawRule::None;
};

#endif
