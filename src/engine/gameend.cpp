#include "gameend.h"

#include "movegen.h"
#include "position.h"

QString GameEnd::text() const
{
    switch (kind) {
    case NoMove: return whiteWins ? QStringLiteral("White wins") : QStringLiteral("Black wins");
    case Drawn: return DrawRule::resultText(draw);
    case Playing: break;
    }
    return QString();
}

GameEnd GameEnd::check(Rules rules, bool giveAway, const QList<board>& line, int last)
{
    GameEnd end;
    if (last < 0 || last >= line.size())
        last = int(line.size()) - 1;
    if (last < 0)
        return end;
    const board& b = line[last];
    if (MoveGenerator(rules).count(Position(b)) == 0) {
        end.kind = NoMove;
        // The side to move has lost, unless losing everything is the aim.
        end.whiteWins = !b.whiteToMove != giveAway;
        return end;
    }
    end.draw = DrawRule::check(rules, giveAway, line, last);
    if (end.draw != DrawRule::None)
        end.kind = Drawn;
    return end;
}
