#include "levels.h"

#include "computerplayer.h"
#include "thinkstatistic.h"

#include <QThread>

#include <algorithm>

namespace {

// The easy levels think shallowly and with a large random term, so they play
// like beginners; the timed ones keep only a small term, so games still differ.
// The master player plays its best move: a range of 1 adds nothing.
const Level table[levels::Count] = {
    {"Easy 1", 0, 1, 1000, false},
    {"Easy 2", 0, 2, 400, false},
    {"2 sec/move", 2, 0, 5, false},
    {"5 sec/move", 5, 0, 5, false},
    {"10 sec/move", 10, 0, 5, false},
    {"20 sec/move", 20, 0, 5, false},
    {"1 min/move", 60, 0, 5, false},
    {"infinite (until break)", levels::InfiniteSeconds, 0, 5, false},
    {"Master (5 sec/move)", 5, 0, 1, true},
};

} // namespace

void Level::apply(thinkStatistic& st) const
{
    if (seconds > 0)
        st.setReqTime(seconds);
    else
        st.setReqDepth(plies);
    st.randRange = randRange;
}

void Level::apply(ComputerPlayer& player) const
{
    apply(player.statistic());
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
