#include "gameend.h"

#include "movegen.h"
#include "position.h"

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

GameEnd GameEnd::check(Rules rules, bool giveAway, const QList<board>& line, int last)
{
    if (last < 0 || last >= line.size())
        last = int(line.size()) - 1;
    if (last < 0)
        return GameEnd();
    const board& b = line[last];
    const bool hasMove = MoveGenerator(rules).count(Position(b)) > 0;
    return at(b.whiteToMove, hasMove, giveAway, hasMove ? DrawRule::check(rules, giveAway, line, last) : DrawRule::None);
}
