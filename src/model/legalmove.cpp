#include "legalmove.h"

int LegalMove::comparePart(const XYArray* entered, XY& next) const
{
    const int m = entered->size();
    const int n = path.size();
    if (m > n)
        return 0;
    for (int i = 0; i < m; ++i)
        if ((*entered)[i] != path[i])
            return 0;
    if (m == n)
        return 2;
    next = path[m];
    return 1;
}
