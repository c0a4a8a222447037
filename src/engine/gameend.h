#ifndef TAVELO_GAMEEND_H
#define TAVELO_GAMEEND_H

#include "board.h"
#include "drawrule.h"
#include "ruleset.h"

#include <QList>

// Whether the game is over at a position, and how: the side to move without
// a move has lost (won, in the give-away game); otherwise the draw rules read
// the line of positions that led to it; otherwise the game goes on. The game,
// the match and DXP all end their games here.
struct GameEnd {
    enum Kind { Playing = 0, NoMove, Drawn };

    Kind kind = Playing;
    // Who won a game ended by NoMove.
    bool whiteWins = false;
    // The rule that drew a game ended by Drawn.
    DrawRule::Kind draw = DrawRule::None;

    bool over() const { return kind != Playing; }

    // The end at a position whose side to move has a move or not, and which
    // the draw rules end by `draw` (None: they do not).
    static GameEnd at(bool whiteToMove, bool hasMove, bool giveAway, DrawRule::Kind draw);
    // The end at line[last] (the last position when last < 0), oldest first,
    // one ply apart; an empty line goes on.
    static GameEnd check(Rules rules, bool giveAway, const QList<board>& line, int last = -1);
};

#endif
