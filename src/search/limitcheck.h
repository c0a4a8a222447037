#ifndef TAVELO_LIMITCHECK_H
#define TAVELO_LIMITCHECK_H

#include "searchlimits.h"
#include "thinkstatistic.h"

#include <QtGlobal>

// The limits the levels' search keeps to at every node: its node budget,
// exactly, and the ceiling on its time, read after every so many listed
// moves. Once one is reached it stays reached until the next search.
class LimitCheck {
public:
    // Often enough for positions whose every node lists thousands of moves,
    // rarely enough to cost nothing.
    static constexpr qint64 TimeCheckMoves = 2048;

    // A search under `limits` begins; the statistic has just been cleared.
    void start(const SearchLimits& limits);
    // True once the budget is spent or the ceiling has passed, and from then
    // on; the statistic says so in limitStopped.
    bool reached(thinkStatistic& st)
    {
        if (st.nodes < nodeLimit && st.movesListed < nextTimeCheck)
            return false;
        return check(st);
    }

private:
    bool check(thinkStatistic& st);

    qint64 nodeLimit = SearchLimits::NoLimit;
    qint64 abandonAt = SearchLimits::NoLimit;
    qint64 nextTimeCheck = TimeCheckMoves;
};

#endif
