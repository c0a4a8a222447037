#include "engineplayer.h"

#include "bestline.h"
#include "game.h"
#include "score.h"

EnginePlayer::EnginePlayer(Rules rules, QObject* parent) : Player(parent), player(rules) {}

void EnginePlayer::startTurn(const Game& game)
{
    Score result(Score::Unsearched);
    BestLine best;
    const int chosen = player.chooseMove(game, result, best);
    emit moveChosen(chosen >= 0 && chosen < game.legalMoves().size() ? chosen : -1);
}
