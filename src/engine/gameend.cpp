#include "gameend.h"

GameEnd GameEnd::at(bool whiteToMove, bool hasMove, bool giveAway, DrawRule::Kind draw)
{
    GameEnd end;
    if (!hasMove) {
        end.kind = NoMove;
        // The side to move has lost, unless losing everything is the aim.
        end.whiteWins = !whiteToMove != giveAway;
        return end;
    }
    end.draw = draw;
    if (draw != DrawRule::None)
        end.kind = Drawn;
    return end;
}
