#include "limitcheck.h"

void LimitCheck::start(const SearchLimits& limits)
{
    nodeLimit = limits.nodes > 0 ? limits.nodes : SearchLimits::NoLimit;
    abandonAt = limits.abandonMs();
    nextTimeCheck = TimeCheckMoves;
}

bool LimitCheck::check(thinkStatistic& st)
{
    if (!st.limitStopped) {
        nextTimeCheck = st.movesListed + TimeCheckMoves;
        st.limitStopped = st.nodes >= nodeLimit || (abandonAt != SearchLimits::NoLimit && st.elapsed() >= abandonAt);
    }
    // Once reached, every later question comes here and gets the same answer.
    if (st.limitStopped)
        nextTimeCheck = 0;
    return st.limitStopped;
}
