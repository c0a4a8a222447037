#include "engineplayer.h"

#include "bestline.h"
#include "board.h"
#include "game.h"
#include "score.h"

#include <QList>

EnginePlayer::EnginePlayer(Rules rules, QObject* parent) : Player(parent), player(rules) {}

void EnginePlayer::startTurn(const Game& game)
{
    // The game so far up to the position shown: the draw rules of the master
    // player count what led here.
    QList<board> line;
    line.reserve(game.cursor() + 1);
    for (int i = 0; i <= game.cursor(); ++i)
        line.append(game.position(i).view());
    Score result(Score::Unsearched);
    BestLine best;
    const int chosen = player.chooseMove(line, result, best);
    emit moveChosen(chosen >= 0 && chosen < game.legalMoves().size() ? chosen : -1);
}
