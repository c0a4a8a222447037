#include "levels.h"

#include "computerplayer.h"

#include <QThread>

#include <algorithm>

namespace {

// The easy levels think shallowly and with a large random term, so they play
// like beginners; the timed ones keep only a small term, so games still differ.
// The master player plays its best move: a range of 1 adds nothing.
const Level table[levels::Count] = {
    {"Easy 1", SearchLimits::toDepth(1).withRandRange(1000), false},
    {"Easy 2", SearchLimits::toDepth(2).withRandRange(400), false},
    {"2 sec/move", SearchLimits::perMove(2000).withRandRange(5), false},
    {"5 sec/move", SearchLimits::perMove(5000).withRandRange(5), false},
    {"10 sec/move", SearchLimits::perMove(10000).withRandRange(5), false},
    {"20 sec/move", SearchLimits::perMove(20000).withRandRange(5), false},
    {"1 min/move", SearchLimits::perMove(60000).withRandRange(5), false},
    {"infinite (until break)", SearchLimits::infinite().withRandRange(5), false},
    {"Master (5 sec/move)", SearchLimits::perMove(5000).withRandRange(1), true},
};

} // namespace

void Level::apply(ComputerPlayer& player) const
{
    player.setLimits(limits);
    player.setEngine(master ? ComputerPlayer::Engine::Master : ComputerPlayer::Engine::Classic);
}

int levels::defaultThreads()
{
    return std::clamp(QThread::idealThreadCount(), 1, ComputerPlayer::MaxThreads);
}

const Level* levels::at(int index)
{
    if (index < 0 || index >= Count)
        return nullptr;
    return &table[index];
}
