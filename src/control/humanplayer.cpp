#include "humanplayer.h"

#include "game.h"

void HumanPlayer::startTurn(const Game& g)
{
    game = &g;
    entered.clear();
    // Offers of an abandoned entry must not survive into the next one.
    withdrawChoices();
    // A compulsory capture: the pieces that can take are offered like any
    // other squares, and the first press clears them with the rest.
    const LegalMoves& moves = g.legalMoves();
    if (moves.isEmpty() || !moves.first().isCapture())
        return;
    for (const LegalMove& m : moves) {
        const XY& from = m.path.first();
        bool listed = false;
        for (const XY& sq : choices)
            listed = listed || sq == from;
        if (!listed)
            choices.append(from);
    }
    offerChoices();
}

void HumanPlayer::cancelTurn()
{
    withdrawChoices();
    entered.clear();
}

void HumanPlayer::press(int x, int y)
{
    if (!game)
        return;
    // Off the board: possible after a size change until the next resize.
    const int n = game->size();
    if (x < 0 || y < 0 || x >= n || y >= n)
        return;
    const XY sq(x, y);
    // A press on a piece starts a new entry, unless the square is offered.
    if (!shown.contains(sq) && game->position().cell(x, y) != 0)
        entered.clear();
    entered.append(sq);

    // Match the entry against the listed paths, in list order.
    const LegalMoves& moves = game->legalMoves();
    int matched = -1;
    int result = 0;
    choices.clear();
    for (int i = 0; i < moves.size(); ++i) {
        XY next(0, 0);
        result = moves[i].comparePart(&entered, next);
        if (result == 1) {
            matched = i;
            choices.append(next);
        } else if (result == 2) {
            matched = i;
            choices.clear();
            break;
        }
    }
    clearMarks();
    offerChoices();

    // The first move whose whole path was entered is played at once.
    if (result == 2) {
        clearMarks();
        entered.clear();
        emit moveChosen(matched);
        return;
    }
    if (matched == -1) {
        entered.clear();
        clearMarks();
    }
}

void HumanPlayer::clearMarks()
{
    shown.clear();
    emit marksCleared();
}

void HumanPlayer::offerChoices()
{
    if (choices.isEmpty())
        return;
    const QList<XY> squares(choices.begin(), choices.end());
    shown += squares;
    emit squaresOffered(squares);
}

void HumanPlayer::withdrawChoices()
{
    if (!choices.isEmpty()) {
        const QList<XY> squares(choices.begin(), choices.end());
        for (const XY& sq : squares)
            shown.removeAll(sq);
        emit offersWithdrawn(squares);
    }
    choices.clear();
}
