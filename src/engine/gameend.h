#ifndef TAVELO_GAMEEND_H
#define TAVELO_GAMEEND_H

#include "drawrule.h"

// Whether the game is over at a position, and how: the side to move without
// a move has lost (won, in the give-away game); otherwise the draw rules
// that the game counts; otherwise the game goes on. Every game ends here
// (Game::end).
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
};

#endif
