#ifndef TAVELO_ENGINEFIXTURE_H
#define TAVELO_ENGINEFIXTURE_H

#include "board.h"
#include "legalmove.h"
#include "movegen.h"
#include "position.h"

#include <QString>
#include <QtGlobal>
#include <QStringList>

// Positions and move lists as short texts, so the generator tests read as tables.
namespace fixture {

// A coordinate digit: 0-9, then a and b for 10 and 11.
inline int coord(QChar c)
{
    return c.isDigit() ? c.digitValue() : c.toLatin1() - 'a' + 10;
}

inline QChar coordChar(int v)
{
    return v < 10 ? QChar('0' + v) : QChar('a' + v - 10);
}

// "W22 B33 WK00": colour, K for a king, column and row. Empty table otherwise.
inline board position(int size, const QString& pieces, bool whiteToMove = true)
{
    board b(size);
    b.clear();
    b.whiteToMove = whiteToMove ? 1 : 0;
    for (const QString& p : pieces.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool white = p[0] == QLatin1Char('W');
        const bool king = p[1] == QLatin1Char('K');
        const int at = king ? 2 : 1;
        const int x = coord(p[at]);
        const int y = coord(p[at + 1]);
        b.cells[x][y] = (white ? CellWhite : CellBlack) | (king ? CellKing : CellMan);
    }
    return b;
}

inline QString square(const XY& p)
{
    return QString(coordChar(p.x)) + coordChar(p.y);
}

// "22-44-66x33,55": the path joined by "-", then the taken squares.
inline QString text(const LegalMove& m)
{
    QStringList path;
    for (const XY& p : m.path)
        path << square(p);
    QString s = path.join(QLatin1Char('-'));
    if (!m.taken.isEmpty()) {
        QStringList taken;
        for (const XY& p : m.taken)
            taken << square(p);
        s += QLatin1Char('x') + taken.join(QLatin1Char(','));
    }
    return s;
}

inline QString text(const LegalMoves& list)
{
    QStringList all;
    for (const LegalMove& m : list)
        all << text(m);
    return all.join(QLatin1Char(' '));
}

// The moves of b with their paths, as the game is shown them. The engine's
// position has only the dark squares ((x + y) even): a piece elsewhere would
// silently be left out.
inline LegalMoves describe(Rules rules, const board& b)
{
    for (int x = 0; x < MaxBoardSize; ++x)
        for (int y = (x + 1) % 2; y < MaxBoardSize; y += 2)
            if (b.cells[x][y] & CellPieceBits)
                qFatal("a piece on the light square %d%d", x, y);
    return MoveGenerator(rules).describe(Position(b));
}

} // namespace fixture

#endif
