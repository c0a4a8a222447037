#include "levels.h"

#include "thinkstatistic.h"

namespace {

// The easy levels think shallowly and with a large random term, so they play
// like beginners; the timed ones keep only a small term, so games still differ.
const Level table[levels::Count] = {
    {"Easy 1", 0, 1, 1000},
    {"Easy 2", 0, 2, 400},
    {"2 sec/move", 2, 0, 5},
    {"5 sec/move", 5, 0, 5},
    {"10 sec/move", 10, 0, 5},
    {"20 sec/move", 20, 0, 5},
    {"1 min/move", 60, 0, 5},
    {"infinite (until break)", levels::InfiniteSeconds, 0, 5},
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

const Level* levels::at(int index)
{
    if (index < 0 || index >= Count)
        return nullptr;
    return &table[index];
}
