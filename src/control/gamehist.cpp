#include "gamehist.h"

gameHist::gameHist() : QObject(nullptr) {}

void gameHist::clear()
{
    positions.clear();
    players.clear();
    current = 0;
}

void gameHist::insert(board* b, const QString& player)
{
    // Copy first: the caller's position may be one we are about to drop.
    const board copy(*b);
    if (!positions.isEmpty()) {
        positions.erase(positions.begin() + current + 1, positions.end());
        players.erase(players.begin() + current + 1, players.end());
    }
    positions.append(copy);
    players.append(player);
    current = int(positions.size()) - 1;
}

bool gameHist::next()
{
    if (!canFwd())
        return false;
    ++current;
    return true;
}

bool gameHist::prev()
{
    if (!canPrev())
        return false;
    --current;
    return true;
}

board* gameHist::getBoard()
{
    return positions.isEmpty() ? nullptr : &positions[current];
}

bool gameHist::canPrev() const
{
    return !positions.isEmpty() && current > 0;
}

bool gameHist::canFwd() const
{
    return !positions.isEmpty() && current < int(positions.size()) - 1;
}
