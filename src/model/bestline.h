#ifndef TAVELO_BESTLINE_H
#define TAVELO_BESTLINE_H

#include "xy.h"


// The principal variation, one entry per ply. Deeper plies than the line holds
// are not recorded: the first MaxPlies entries stay exactly as the search left them.
class BestLine {
public:
    static constexpr int MaxPlies = 30;
    static constexpr int EmptyScore = 7777;

    BestLine() { reset(); }

    void reset();
    // A line that goes deeper than MaxPlies ends at its last recorded entry.
    void setTop(int t) { top = t < MaxPlies ? t : MaxPlies; }
    void updateAt(const XY& from, const XY& to, int score, int i);
    void copyFrom(const BestLine* other, int i);

    XY from[MaxPlies];
    XY to[MaxPlies];
    int scores[MaxPlies];
    int top = 0;
};

#endif
