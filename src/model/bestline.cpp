#include "bestline.h"


void BestLine::reset()
{
    for (int i = 0; i < MaxPlies; ++i) {
        from[i] = XY(-1, -1);
        to[i] = XY(-1, -1);
        scores[i] = EmptyScore;
    }
    top = 0;
}

void BestLine::updateAt(const XY& f, const XY& t, int score, int i)
{
    if (i < 0 || i >= MaxPlies)
        return;
    from[i] = f;
    to[i] = t;
    scores[i] = score;
}

void BestLine::copyFrom(const BestLine* other, int i)
{
    top = other->top;
    for (int k = i < 0 ? 0 : i; k <= other->top && k < MaxPlies; ++k) {
        from[k] = other->from[k];
        to[k] = other->to[k];
        scores[k] = other->scores[k];
    }
}
