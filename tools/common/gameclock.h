#ifndef TAVELO_GAMECLOCK_H
#define TAVELO_GAMECLOCK_H

#include <QtGlobal>

#include <functional>

// One player's clock under a game's time control: `total` milliseconds for every
// `moves` moves (0: for the rest of the game), and `inc` added after each move.
// It charges what a move really took; the search plans each move on what is
// left (SearchLimits::gameClock).
class GameClock {
public:
    // A monotonic millisecond reading; replaceable so tests need not sleep.
    using Clock = std::function<qint64()>;

    explicit GameClock(Clock now = Clock());

    // A new control; the clock starts full, as for a new game.
    void setControl(qint64 totalMs, int moves, qint64 incMs);
    // The clock full again and the control's moves to go anew.
    void newGame();

    qint64 remaining() const { return left; }
    int movesToGo() const { return toGo; }
    qint64 total() const { return totalMs; }
    int controlMoves() const { return moves; }
    qint64 increment() const { return incMs; }

    // Times one move, from now.
    void startMove();
    // Charges the time since startMove and returns it.
    qint64 finishMove();
    // Charges a move of `spentMs`: the time comes off the clock (never below
    // zero), the increment goes on, and when the control's moves are played the
    // next period's time is added.
    void charge(qint64 spentMs);

private:
    Clock now;
    qint64 totalMs = 0;
    int moves = 0;
    qint64 incMs = 0;
    qint64 left = 0;
    int toGo = 0;
    qint64 moveStart = 0;
};

#endif
