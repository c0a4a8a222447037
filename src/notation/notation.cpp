#include "notation.h"

#include <QStringList>

namespace notation {

bool isValidSize(int size)
{
    return size == 6 || size == 8 || size == 10 || size == 12;
}

int squareCount(int size)
{
    return size * size / 2;
}

int squareNumber(const XY& p, int size)
{
    if (p.x < 0 || p.y < 0 || p.x >= size || p.y >= size || (p.x + p.y) % 2 != 0)
        return 0;
    const int row = size - 1 - p.y; // rows counted from the top
    return row * (size / 2) + p.x / 2 + 1;
}

QSet<int> takenSquares(const LegalMove& m, int size)
{
    QSet<int> s;
    for (const XY& t : m.taken)
        s.insert(squareNumber(t, size));
    return s;
}

bool squareXY(int number, int size, XY& p)
{
    if (number < 1 || number > squareCount(size))
        return false;
    const int i = number - 1;
    const int perRow = size / 2;
    p.y = size - 1 - i / perRow;
    p.x = 2 * (i % perRow) + (p.y % 2);
    return true;
}

QString moveText(const LegalMove& m, int size)
{
    QString s;
    if (m.taken.isEmpty()) {
        s = QString::number(squareNumber(m.path.first(), size)) + QLatin1Char('-')
            + QString::number(squareNumber(m.path.last(), size));
        return s;
    }
    for (int i = 0; i < m.path.size(); ++i) {
        if (i > 0)
            s += QLatin1Char('x');
        s += QString::number(squareNumber(m.path[i], size));
    }
    s += QLatin1Char(' ');
    for (int i = 0; i < m.taken.size(); ++i) {
        if (i > 0)
            s += QLatin1Char(',');
        s += QString::number(squareNumber(m.taken[i], size));
    }
    return s;
}

namespace {

bool parseNumber(const QString& text, int& n)
{
    if (text.isEmpty() || text.size() > 4)
        return false;
    // ASCII only: isDigit() also takes digits of other scripts, which toInt() cannot read.
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    n = text.toInt();
    return true;
}

// One colour's list: "K1,2,3-20" after the colour letter.
bool parseSquares(const QString& list, unsigned char colour, int size, board& b, QString& error)
{
    if (list.trimmed().isEmpty())
        return true;
    const int last = squareCount(size);
    for (QString item : list.split(QLatin1Char(','))) {
        item = item.trimmed();
        bool king = false;
        if (item.startsWith(QLatin1Char('K'))) {
            king = true;
            item = item.mid(1).trimmed();
        }
        int from = 0;
        int to = 0;
        const int dash = item.indexOf(QLatin1Char('-'));
        if (dash < 0 ? !parseNumber(item, from)
                     : !parseNumber(item.left(dash).trimmed(), from)
                           || !parseNumber(item.mid(dash + 1).trimmed(), to)) {
            error = QStringLiteral("malformed FEN: bad square '%1'").arg(excerpt(item));
            return false;
        }
        if (dash < 0)
            to = from;
        if (to < from) {
            error = QStringLiteral("malformed FEN: empty range '%1'").arg(excerpt(item));
            return false;
        }
        for (int n = from; n <= to; ++n) {
            XY p;
            if (!squareXY(n, size, p)) {
                error = QStringLiteral("square %1 out of range (1-%2)").arg(n).arg(last);
                return false;
            }
            if (*b.Get(p) != 0) {
                error = QStringLiteral("square %1 listed twice").arg(n);
                return false;
            }
            *b.Get(p) = colour | (king ? CellKing : CellMan);
        }
    }
    return true;
}

} // namespace

bool parseFen(const QString& fen, int size, board& b, QString& error)
{
    if (!isValidSize(size)) {
        error = QStringLiteral("board size %1 not one of 6, 8, 10, 12").arg(size);
        return false;
    }
    QString text = fen.trimmed();
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    const QStringList parts = text.split(QLatin1Char(':'));
    const QString side = parts.first().trimmed();
    if (side != QLatin1String("W") && side != QLatin1String("B")) {
        error = QStringLiteral("malformed FEN: side to move must be W or B, not '%1'").arg(excerpt(side));
        return false;
    }
    if (parts.size() > 3) {
        error = QStringLiteral("malformed FEN: more than two colour lists");
        return false;
    }
    board result(0);
    result.size = size;
    result.clear();
    result.whiteToMove = side == QLatin1String("W") ? 1 : 0;
    result.plyCount = 0;
    bool seen[2] = {false, false};
    for (int i = 1; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        const bool white = part.startsWith(QLatin1Char('W'));
        if (!white && !part.startsWith(QLatin1Char('B'))) {
            error = QStringLiteral("malformed FEN: colour list '%1' must start with W or B").arg(excerpt(part));
            return false;
        }
        if (seen[white]) {
            error = QStringLiteral("malformed FEN: %1 listed twice").arg(white ? "White" : "Black");
            return false;
        }
        seen[white] = true;
        if (!parseSquares(part.mid(1), white ? CellWhite : CellBlack, size, result, error))
            return false;
    }
    b = result;
    return true;
}

QString formatFen(const board& b)
{
    QString s = QLatin1String(b.whiteToMove ? "W" : "B");
    const int last = squareCount(b.size);
    for (const unsigned char colour : {CellWhite, CellBlack}) {
        s += QLatin1String(colour == CellWhite ? ":W" : ":B");
        QStringList items;
        for (int n = 1; n <= last; ++n) {
            XY p;
            squareXY(n, b.size, p);
            const int c = *b.Get(p);
            if (!(c & colour))
                continue;
            if (c & CellKing) {
                items << QStringLiteral("K%1").arg(n);
                continue;
            }
            // A run of men on consecutive numbers becomes a range.
            int end = n;
            for (XY q; end < last && squareXY(end + 1, b.size, q) && (*b.Get(q) & colour)
                 && (*b.Get(q) & CellMan);)
                ++end;
            items << (end > n ? QStringLiteral("%1-%2").arg(n).arg(end) : QString::number(n));
            n = end;
        }
        s += items.join(QLatin1Char(','));
    }
    return s;
}

QString excerpt(const QString& text)
{
    return text.size() <= MaxExcerpt ? text : text.left(MaxExcerpt) + QStringLiteral("\u2026");
}

bool parseRules(const QString& name, Rules& rules)
{
    Rules r;
    for (int i = 0; rulesFromIndex(i, r); ++i)
        if (name == QLatin1String(ruleSet(r).name)) {
            rules = r;
            return true;
        }
    return false;
}

QString rulesName(Rules rules)
{
    return QLatin1String(ruleSet(rules).name);
}

} // namespace notation
