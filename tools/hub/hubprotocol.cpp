#include "hubprotocol.h"

#include "board.h"
#include "legalmove.h"
#include "notation.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

bool HubLine::has(const QString& name) const
{
    for (const auto& a : args)
        if (a.first == name)
            return true;
    return false;
}

QString HubLine::value(const QString& name) const
{
    for (const auto& a : args)
        if (a.first == name)
            return a.second;
    return QString();
}

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

} // namespace

// Step by step: skip blanks, read a word up to a blank or '=', then, after '=',
// either a quoted value up to the closing quote or a bare value up to a blank.
bool parseHubLine(const QString& text, HubLine& out, QString& error)
{
    out = HubLine();
    const int n = text.size();
    int i = 0;
    bool first = true;
    while (true) {
        while (i < n && isBlank(text[i]))
            ++i;
        if (i >= n)
            break;
        if (text[i] == u'"' || text[i] == u'=') {
            error = first ? QStringLiteral("a line must start with a command name")
                          : QStringLiteral("an argument has no name");
            return false;
        }
        const int start = i;
        while (i < n && !isBlank(text[i]) && text[i] != u'=' && text[i] != u'"')
            ++i;
        const QString name = text.mid(start, i - start);
        if (i < n && text[i] == u'"') {
            error = QStringLiteral("a quote inside the word '%1'").arg(notation::excerpt(name));
            return false;
        }
        if (first) {
            if (i < n && text[i] == u'=') {
                error = QStringLiteral("the command '%1' cannot take a value").arg(notation::excerpt(name));
                return false;
            }
            out.command = name;
            first = false;
            continue;
        }
        QString value;
        if (i < n && text[i] == u'=') {
            ++i;
            if (i < n && text[i] == u'"') {
                const int close = text.indexOf(u'"', i + 1);
                if (close < 0) {
                    error = QStringLiteral("the value of '%1' has no closing quote").arg(notation::excerpt(name));
                    return false;
                }
                value = text.mid(i + 1, close - i - 1);
                i = close + 1;
                if (i < n && !isBlank(text[i])) {
                    error = QStringLiteral("no blank after the value of '%1'").arg(notation::excerpt(name));
                    return false;
                }
            } else {
                const int vstart = i;
                while (i < n && !isBlank(text[i]))
                    ++i;
                value = text.mid(vstart, i - vstart);
                if (value.contains(u'"')) {
                    error = QStringLiteral("a quote inside the value of '%1'").arg(notation::excerpt(name));
                    return false;
                }
            }
        }
        out.args.append({name, value});
    }
    return true;
}

QString formatHubLine(const QString& command, const QList<QPair<QString, QString>>& args)
{
    QString line = command;
    for (const auto& a : args) {
        line += u' ';
        line += a.first;
        QString v = a.second;
        // The protocol has no escape: a quote inside a value cannot travel.
        v.replace(u'"', u'\'');
        const bool quote = v.isEmpty() || std::any_of(v.begin(), v.end(), isBlank) || v.contains(u'=');
        line += u'=';
        line += quote ? u'"' + v + u'"' : v;
    }
    return line;
}

bool parseHubPosition(const QString& text, board& out, QString& error, int size)
{
    const int squares = notation::squareCount(size);
    if (text.size() != squares + 1) {
        error = QStringLiteral("a position has %1 characters, not %2").arg(squares + 1).arg(text.size());
        return false;
    }
    board b(size);
    b.clear();
    b.plyCount = 0;
    const QChar side = text[0];
    if (side == u'W' || side == u'w')
        b.whiteToMove = 1;
    else if (side == u'B' || side == u'b')
        b.whiteToMove = 0;
    else {
        error = QStringLiteral("a position starts with W or B, not '%1'").arg(notation::excerpt(side));
        return false;
    }
    for (int s = 1; s <= squares; ++s) {
        unsigned char code = 0;
        switch (text[s].unicode()) {
        case 'w': code = WhiteMan; break;
        case 'b': code = BlackMan; break;
        case 'W': code = WhiteKing; break;
        case 'B': code = BlackKing; break;
        case 'e': code = 0; break;
        default:
            error = QStringLiteral("square %1 is '%2', not one of w b W B e").arg(s).arg(text[s]);
            return false;
        }
        XY p;
        notation::squareXY(s, size, p);
        *b.Get(p) = code;
    }
    out = b;
    return true;
}

QString formatHubPosition(const board& b)
{
    QString s(b.whiteToMove ? u'W' : u'B');
    const int squares = notation::squareCount(b.size);
    for (int n = 1; n <= squares; ++n) {
        XY p;
        notation::squareXY(n, b.size, p);
        const unsigned char c = *b.Get(p);
        if (c & CellWhite)
            s += (c & CellKing) ? u'W' : u'w';
        else if (c & CellBlack)
            s += (c & CellKing) ? u'B' : u'b';
        else
            s += u'e';
    }
    return s;
}

QList<QPair<QString, QString>> hubInfo(const SearchReport& r, int size)
{
    QList<QPair<QString, QString>> args{{QStringLiteral("depth"), QString::number(r.depth)},
                                        {QStringLiteral("score"), SearchReport::hubScore(r.score)},
                                        {QStringLiteral("nodes"), QString::number(r.nodes)},
                                        {QStringLiteral("nps"), QString::number(r.ms > 0 ? r.nodes * 1000 / r.ms : 0)},
                                        {QStringLiteral("time"), QString::number(double(r.ms) / 1000.0, 'f', 3)}};
    QStringList pv;
    for (const Move& m : r.line)
        pv << QStringLiteral("%1%2%3")
                  .arg(notation::squareNumber(squares::xy(m.from), size))
                  .arg(QChar(m.isCapture() ? u'x' : u'-'))
                  .arg(notation::squareNumber(squares::xy(m.to), size));
    if (!pv.isEmpty())
        args.append({QStringLiteral("pv"), pv.join(u' ')});
    return args;
}

QString formatHubMove(const LegalMove& m, int size)
{
    const int from = notation::squareNumber(m.path.first(), size);
    const int to = notation::squareNumber(m.path.last(), size);
    if (m.taken.isEmpty())
        return QStringLiteral("%1-%2").arg(from).arg(to);
    QString s = QStringLiteral("%1x%2").arg(from).arg(to);
    for (const XY& t : m.taken)
        s += QStringLiteral("x%1").arg(notation::squareNumber(t, size));
    return s;
}

int findHubMove(const QString& text, const LegalMoves& list, int size)
{
    const bool capture = text.contains(u'x');
    const QStringList parts = text.split(capture ? u'x' : u'-');
    if (parts.size() < 2 || (!capture && parts.size() != 2))
        return -1;
    QList<int> squares;
    for (const QString& p : parts) {
        bool ok = false;
        const int s = p.toInt(&ok);
        if (!ok || s < 1 || s > notation::squareCount(size))
            return -1;
        squares.append(s);
    }
    const QSet<int> taken(squares.begin() + 2, squares.end());
    if (taken.size() != squares.size() - 2)
        return -1;
    for (int i = 0; i < list.size(); ++i) {
        const LegalMove& m = list[i];
        if (m.taken.isEmpty() == capture)
            continue;
        if (notation::squareNumber(m.path.first(), size) != squares[0]
            || notation::squareNumber(m.path.last(), size) != squares[1])
            continue;
        if (capture) {
            // Start and end alone name the first capture between them.
            if (!taken.isEmpty() && notation::takenSquares(m, size) != taken)
                continue;
        }
        return i;
    }
    return -1;
}
