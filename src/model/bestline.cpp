#include "bestline.h"

#include "legalmove.h"

void BestLine::reset()
{
    for (int i = 0; i < MaxPlies; ++i) {
        from[i] = XY(-1, -1);
        to[i] = XY(-1, -1);
        scores[i] = EmptyScore;
    }
    top = 0;
}

void BestLine::updateAt(const LegalMove* m, int i)
{
    if (i < 0 || i >= MaxPlies)
        return;
    from[i] = m->path.first();
    to[i] = m->path.last();
    scores[i] = m->score;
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
