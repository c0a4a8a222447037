#ifndef TAVELO_HUMANPLAYER_H
#define TAVELO_HUMANPLAYER_H

#include "player.h"
#include "xyarray.h"

#include <QList>

class Game;

// The person at the board, entering a move square by square: each press is
// matched against the legal moves' paths, the squares that may come next are
// offered, and the first move whose whole path was entered is chosen. When a
// capture is compulsory, the pieces that can take are offered as the turn
// begins. The board shows the offers; the marks come and go by the signals.
class HumanPlayer : public Player {
    Q_OBJECT
public:
    using Player::Player;

    void startTurn(const Game& game) override;
    // The entry and the offers go.
    void cancelTurn() override;

    // A press on the square (x, y) during the turn.
    void press(int x, int y);
    // An entry begun and given up: the squares go, the offers stay listed.
    void clearEntry() { entered.clear(); }
    // Every mark was cleared: nothing is offered on the board any longer.
    void marksGone() { shown.clear(); }

    const XYArray& enteredSquares() const { return entered; }

signals:
    void marksCleared();
    void squaresOffered(const QList<XY>& squares);
    void offersWithdrawn(const QList<XY>& squares);

private:
    void clearMarks();
    void offerChoices();
    void withdrawChoices();

    const Game* game = nullptr;
    XYArray entered;
    // The squares last offered; the board may have cleared them since.
    XYArray choices;
    // The squares the board shows offered, as the entry's marks left them.
    QList<XY> shown;
};

#endif
