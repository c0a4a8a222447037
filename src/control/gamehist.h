#ifndef TAVELO_GAMEHIST_H
#define TAVELO_GAMEHIST_H

#include "board.h"

#include <QList>
#include <QObject>
#include <QStringList>

// The positions of the game, oldest first, with a cursor on the one shown.
// Whole positions are kept, so stepping restores the side to move and every
// stored value without replaying a move. Playing from the middle of the line
// drops what followed: the game branches and the old continuation is lost.
class gameHist : public QObject {
    Q_OBJECT
public:
    gameHist();

    void clear();
    // player: who played the move that led to b, for a game file ("Human",
    // "Tavelo 5 sec/move"); empty for a start or when nobody is known.
    void insert(board* b, const QString& player = QString());
    bool next();
    bool prev();
    // Valid until the next insert or clear; callers copy out of it.
    board* getBoard();
    bool canPrev() const;
    bool canFwd() const;

    // Index into positions; equal to positions.size() (the end) exactly when empty.
    int current = 0;
    QList<board> positions;
    // Beside positions, one for each.
    QStringList players;
};

#endif
