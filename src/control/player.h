#ifndef TAVELO_PLAYER_H
#define TAVELO_PLAYER_H

#include <QObject>

class Game;

// One side's player, whoever it is: given the turn at the position a game
// shows, it answers with the move it chose, at once or later. The controller
// does not care whether a person at the board or the computer chose it.
class Player : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The turn begins at game.position(); moveChosen follows.
    virtual void startTurn(const Game& game) = 0;
    // The turn is taken away before a move came: nothing more may come of it.
    virtual void cancelTurn() {}

signals:
    // An index into the game's legal moves, or -1 when none was found.
    void moveChosen(int index);
};

#endif
