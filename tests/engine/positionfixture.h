#ifndef TAVELO_POSITIONFIXTURE_H
#define TAVELO_POSITIONFIXTURE_H

#include "position.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Positions as short texts, for the tests of the engine's position.
namespace positionfixture {

// "W22 B33 WK00": colour, K for a king, column and row (0-9, then a and b).
// Every piece stands on a dark square, (x + y) even: a position has no other.
inline Position position(int size, const QString& pieces, bool whiteToMove = true)
{
    Position p;
    p.size = size;
    p.whiteToMove = whiteToMove;
    auto coord = [](QChar c) { return c.isDigit() ? c.digitValue() : c.toLatin1() - 'a' + 10; };
    for (const QString& piece : pieces.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool king = piece[1] == QLatin1Char('K');
        const int x = coord(piece[king ? 2 : 1]);
        const int y = coord(piece[king ? 3 : 2]);
        if ((x + y) % 2 != 0 || x >= size || y >= size)
            qFatal("%s: not a dark square of the board", qPrintable(piece));
        const SquareSet s = squares::at(x, y);
        (piece[0] == QLatin1Char('W') ? p.white : p.black) |= s;
        if (king)
            p.kings |= s;
    }
    return p;
}

} // namespace positionfixture

#endif
