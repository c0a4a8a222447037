#include "positioncheck.h"

#include "notation.h"

QString checkStartPosition(const board& b)
{
    const int last = notation::squareCount(b.size);
    for (int n = 1; n <= last; ++n) {
        XY p;
        notation::squareXY(n, b.size, p);
        const unsigned char c = *b.Get(p);
        // A man on the row where it is crowned would have been crowned.
        if ((c & CellMan) && (c & CellWhite) && p.y == b.size - 1)
            return QStringLiteral("a white man on square %1, where it would be a king").arg(n);
        if ((c & CellMan) && (c & CellBlack) && p.y == 0)
            return QStringLiteral("a black man on square %1, where it would be a king").arg(n);
    }
    return QString();
}
