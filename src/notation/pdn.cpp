#include "pdn.h"

#include <QFile>

#include <algorithm>

namespace pdn {

namespace {

// The game type numbers. The standard numbers International draughts 20 (10 x 10,
// White starts) and American checkers 21 (8 x 8, Black starts); any other board
// takes the extended form "type,start colour,width,height,notation,invert".
// Tavelo's squares are numeric with square 1 at the top left seen from White
// ("N2"), White starts every game Tavelo sets up, and the bottom-left corner
// is a playing square (invert 0): International rules on 8 squares are
// "20,W,8,8,N2,0", American rules on 10 squares "21,W,10,10,N2,0".
// Polish Traditional (the International game without the majority rule) has no
// number in the standard; Tavelo writes 32, the first number after the
// standard's draughts games, always in the extended form, so that no reader
// replays it under the majority rule. The give-away game is played with the
// same moves as its rule set, so it keeps the rule set's type, and the tag
// Variant "give-away" says who wins: every reader can still replay its moves.
const char* const Notation = "N2";
const char* const GiveAwayVariant = "give-away";

bool isAsciiNumber(const QString& s, int maxDigits)
{
    if (s.isEmpty() || s.size() > maxDigits)
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString escape(QString value)
{
    value.replace(u'\\', QLatin1String("\\\\"));
    value.replace(u'"', QLatin1String("\\\""));
    for (QChar& c : value)
        if (c < u' ')
            c = u' ';
    return value;
}

// The start a reader assumes when a game has no FEN tag.
board defaultStart(int size, bool whiteStarts)
{
    board b(size);
    b.whiteToMove = whiteStarts ? 1 : 0;
    return b;
}

int square(const XY& p, int size)
{
    return notation::squareNumber(p, size);
}

} // namespace

QString gameType(Rules rules, int size)
{
    const RuleSet::Pdn& pdn = ruleSet(rules).pdn;
    const int type = pdn.type;
    if (pdn.numberAlone && size == pdn.size)
        return QString::number(type);
    return QStringLiteral("%1,W,%2,%2,%3,0").arg(type).arg(size).arg(QLatin1String(Notation));
}

bool parseGameType(const QString& value, Rules& rules, int& size, bool& whiteStarts,
                   QString& error)
{
    const QStringList f = value.trimmed().split(u',');
    if (f.size() != 1 && f.size() != 6) {
        error = QStringLiteral("GameType '%1' is neither a number nor the six-part form").arg(notation::excerpt(value));
        return false;
    }
    if (!isAsciiNumber(f[0].trimmed(), 3)) {
        error = QStringLiteral("GameType '%1' does not start with a game number").arg(notation::excerpt(value));
        return false;
    }
    const int type = f[0].trimmed().toInt();
    bool known = false;
    QStringList played;
    for (int i = 0; rulesFromIndex(i, rules); ++i) {
        const RuleSet::Pdn& pdn = ruleSet(rules).pdn;
        played << QString::number(pdn.type);
        if (pdn.type == type) {
            size = pdn.size;
            whiteStarts = pdn.whiteStarts;
            known = true;
            break;
        }
    }
    if (!known) {
        std::sort(played.begin(), played.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        const QString last = played.takeLast();
        error = QStringLiteral("GameType %1 is not a game Tavelo plays (%2 or %3)")
                    .arg(type)
                    .arg(played.join(QLatin1String(", ")), last);
        return false;
    }
    if (f.size() == 1)
        return true;
    const QString colour = f[1].trimmed();
    const QString width = f[2].trimmed();
    const QString height = f[3].trimmed();
    if (colour != u"W" && colour != u"B") {
        error = QStringLiteral("GameType '%1': the start colour is W or B").arg(notation::excerpt(value));
        return false;
    }
    if (!isAsciiNumber(width, 2) || width != height || !notation::isValidSize(width.toInt())) {
        error = QStringLiteral("GameType '%1': the board is 6, 8, 10 or 12 squares a side").arg(notation::excerpt(value));
        return false;
    }
    if (f[4].trimmed() != QLatin1String(Notation) || f[5].trimmed() != u"0") {
        error = QStringLiteral("GameType '%1': Tavelo reads the numeric squares of notation %2 on a "
                               "board that is not inverted (0)")
                    .arg(value, QLatin1String(Notation));
        return false;
    }
    size = width.toInt();
    whiteStarts = colour == u"W";
    return true;
}

QString resultText(Result r, Rules rules)
{
    const bool american = rules == Rules::American;
    switch (r) {
    case Result::WhiteWins:
        return american ? QStringLiteral("1-0") : QStringLiteral("2-0");
    case Result::BlackWins:
        return american ? QStringLiteral("0-1") : QStringLiteral("0-2");
    case Result::Draw:
        return american ? QStringLiteral("1/2-1/2") : QStringLiteral("1-1");
    case Result::Unknown:
        break;
    }
    return QStringLiteral("*");
}

Result parseResult(const QString& text)
{
    if (text == u"2-0" || text == u"1-0")
        return Result::WhiteWins;
    if (text == u"0-2" || text == u"0-1")
        return Result::BlackWins;
    if (text == u"1-1" || text == u"1/2-1/2")
        return Result::Draw;
    return Result::Unknown;
}

QString moveText(const LegalMove& m, const LegalMoves& legal, int size)
{
    const int from = square(m.path.first(), size);
    const int to = square(m.path.last(), size);
    if (!m.isCapture())
        return QStringLiteral("%1-%2").arg(from).arg(to);
    // Ways round that take the same pieces are the same move: only another
    // capture of other pieces between the same squares needs the way spelt out.
    bool shared = false;
    for (const LegalMove& o : legal)
        if (o.isCapture() && square(o.path.first(), size) == from && square(o.path.last(), size) == to
            && notation::takenSquares(o, size) != notation::takenSquares(m, size))
            shared = true;
    if (!shared)
        return QStringLiteral("%1x%2").arg(from).arg(to);
    QStringList squares;
    for (const XY& p : m.path)
        squares << QString::number(square(p, size));
    return squares.join(u'x');
}

QString format(const Game& g)
{
    const Setup& s = g.setup;
    const QString type = gameType(s.rules, s.size);
    Rules r;
    int size = 0;
    bool whiteStarts = true;
    QString ignored;
    parseGameType(type, r, size, whiteStarts, ignored);

    QString out;
    auto tag = [&out](const char* name, const QString& value) {
        out += QStringLiteral("[%1 \"%2\"]\n").arg(QLatin1String(name), escape(value));
    };
    tag("Event", g.event);
    tag("Date", g.date.isValid() ? g.date.toString(QStringLiteral("yyyy.MM.dd")) : QStringLiteral("????.??.??"));
    if (g.round > 0)
        tag("Round", QString::number(g.round));
    tag("White", g.white);
    tag("Black", g.black);
    const QString result = resultText(g.result, s.rules);
    tag("Result", result);
    tag("GameType", type);
    if (!s.start.samePosition(defaultStart(s.size, whiteStarts)))
        tag("FEN", notation::formatFen(s.start));
    if (s.giveAway)
        tag("Variant", QLatin1String(GiveAwayVariant));
    out += u'\n';

    // Export lines stay within 80 columns.
    constexpr int Columns = 80;
    // A move number stays on the line of its move.
    QStringList tokens;
    int number = 1;
    bool white = s.start.whiteToMove;
    for (int i = 0; i < g.moves.size(); ++i) {
        if (white)
            tokens << QStringLiteral("%1. %2").arg(number).arg(g.moves[i]);
        else if (i == 0)
            tokens << QStringLiteral("%1... %2").arg(number).arg(g.moves[i]);
        else
            tokens << g.moves[i];
        if (!white)
            ++number;
        white = !white;
    }
    tokens << result;
    QString line;
    for (const QString& t : tokens) {
        if (!line.isEmpty() && line.size() + 1 + t.size() > Columns) {
            out += line + u'\n';
            line.clear();
        }
        if (!line.isEmpty())
            line += u' ';
        line += t;
    }
    out += line + QLatin1String("\n\n");
    return out;
}

bool appendGame(const QString& path, const Game& g, QString& error)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    const QByteArray bytes = format(g).toUtf8();
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

QString Text::tag(const QString& name) const
{
    for (const auto& t : tags)
        if (t.first == name)
            return t.second;
    return QString();
}

QString Text::tagOrUnknown(const char* name) const
{
    const QString v = tag(QLatin1String(name)).trimmed();
    return v.isEmpty() ? QStringLiteral("?") : v;
}

QString Text::givenResult() const
{
    if (!result.isEmpty() && result != u"*")
        return result;
    return tag(QStringLiteral("Result")).trimmed();
}

namespace {

bool isResult(const QString& t)
{
    static const QStringList results = {
        QStringLiteral("2-0"), QStringLiteral("0-2"), QStringLiteral("1-1"), QStringLiteral("0-0"),
        QStringLiteral("1-0"), QStringLiteral("0-1"), QStringLiteral("1/2-1/2"), QStringLiteral("*")};
    return results.contains(t);
}

// "32-28", "28x19", "26x37x48x30": squares joined all by - or all by x.
bool looksLikeMove(const QString& t)
{
    if (t.isEmpty() || !t[0].isDigit())
        return false;
    QChar sep;
    bool digitBefore = false;
    for (QChar c : t) {
        if (c >= u'0' && c <= u'9') {
            digitBefore = true;
            continue;
        }
        if ((c != u'-' && c != u'x') || !digitBefore || (!sep.isNull() && c != sep))
            return false;
        sep = c;
        digitBefore = false;
    }
    return digitBefore && !sep.isNull();
}

class Scanner {
public:
    Scanner(const QString& text, int firstLine) : s(text), line(firstLine) {}

    bool run(QList<Text>& games, QString& error)
    {
        while (i < s.size()) {
            const QChar c = s[i];
            if (c == u'\n') {
                ++line;
                ++i;
            } else if (c.isSpace()) {
                ++i;
            } else if (c == u'%' && (i == 0 || s[i - 1] == u'\n')) {
                skipLine();
            } else if (c == u';') {
                skipLine();
            } else if (c == u'[') {
                if (!cur.moves.isEmpty())
                    finish(games, QStringLiteral("*"));
                if (!readTag(error))
                    return false;
            } else if (c == u'{') {
                if (!skipComment(error))
                    return false;
            } else if (c == u'(') {
                if (!skipVariation(error))
                    return false;
            } else if (c == u'$') {
                ++i;
                while (i < s.size() && s[i].isDigit())
                    ++i;
            } else if (!readToken(games, error)) {
                return false;
            }
        }
        if (started)
            finish(games, QStringLiteral("*"));
        return true;
    }

private:
    void begin()
    {
        if (!started) {
            started = true;
            cur.line = line;
        }
    }

    void finish(QList<Text>& games, const QString& result)
    {
        begin();
        cur.result = result;
        games.append(cur);
        cur = Text();
        started = false;
    }

    void skipLine()
    {
        while (i < s.size() && s[i] != u'\n')
            ++i;
    }

    bool fail(QString& error, const QString& why, int at) const
    {
        error = QStringLiteral("line %1: %2").arg(at).arg(why);
        return false;
    }

    bool readTag(QString& error)
    {
        const int at = line;
        begin();
        ++i; // '['
        auto skipBlanks = [this] {
            while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
                ++i;
        };
        skipBlanks();
        QString name;
        while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == u'_'))
            name += s[i++];
        skipBlanks();
        if (name.isEmpty() || i >= s.size() || s[i] != u'"')
            return fail(error, QStringLiteral("a tag is [Name \"value\"]"), at);
        ++i;
        QString value;
        while (i < s.size() && s[i] != u'"' && s[i] != u'\n') {
            if (s[i] == u'\\' && i + 1 < s.size() && (s[i + 1] == u'"' || s[i + 1] == u'\\'))
                ++i;
            value += s[i++];
        }
        if (i >= s.size() || s[i] != u'"')
            return fail(error, QStringLiteral("the value of tag %1 is not closed").arg(name), at);
        ++i;
        skipBlanks();
        if (i >= s.size() || s[i] != u']')
            return fail(error, QStringLiteral("tag %1 is not closed with ]").arg(name), at);
        ++i;
        cur.tags.append({name, value});
        return true;
    }

    bool skipComment(QString& error)
    {
        const int at = line;
        while (++i < s.size() && s[i] != u'}')
            if (s[i] == u'\n')
                ++line;
        if (i >= s.size())
            return fail(error, QStringLiteral("a comment { is not closed"), at);
        ++i;
        return true;
    }

    bool skipVariation(QString& error)
    {
        const int at = line;
        int depth = 0;
        for (; i < s.size(); ++i) {
            const QChar c = s[i];
            if (c == u'\n') {
                ++line;
            } else if (c == u'(') {
                ++depth;
            } else if (c == u')') {
                if (--depth == 0) {
                    ++i;
                    return true;
                }
            } else if (c == u'{') {
                if (!skipComment(error))
                    return false;
                --i;
            }
        }
        return fail(error, QStringLiteral("a variation ( is not closed"), at);
    }

    bool readToken(QList<Text>& games, QString& error)
    {
        const int start = i;
        while (i < s.size() && !s[i].isSpace() && s[i] != u'{' && s[i] != u'(' && s[i] != u';'
               && s[i] != u'[')
            ++i;
        QString t = s.mid(start, i - start);
        // A move number, "12." or "12...", may stand alone or run into the move.
        int k = 0;
        while (k < t.size() && t[k].isDigit())
            ++k;
        if (k > 0 && k < t.size() && t[k] == u'.') {
            while (k < t.size() && t[k] == u'.')
                ++k;
            t = t.mid(k);
        }
        if (t.isEmpty() || t == QLatin1String("..."))
            return true;
        if (isResult(t)) {
            finish(games, t);
            return true;
        }
        while (t.endsWith(u'!') || t.endsWith(u'?'))
            t.chop(1);
        if (!looksLikeMove(t))
            return fail(error, QStringLiteral("'%1' is not a move").arg(notation::excerpt(s.mid(start, i - start))), line);
        begin();
        cur.moves.append(t);
        return true;
    }

    const QString& s;
    int i = 0;
    int line;
    Text cur;
    bool started = false;
};

} // namespace

bool read(const QString& text, QList<Text>& games, QString& error, int firstLine)
{
    games.clear();
    Scanner sc(text, firstLine);
    return sc.run(games, error);
}

bool setup(const Text& t, Setup& s, QString& error)
{
    const QString type = t.tag(QStringLiteral("GameType"));
    bool whiteStarts = true;
    Setup r;
    // A game without a GameType is International draughts, as the standard has it.
    if (!type.isNull() && !parseGameType(type, r.rules, r.size, whiteStarts, error))
        return false;
    const QString variant = t.tag(QStringLiteral("Variant"));
    if (!variant.isNull()) {
        if (variant != QLatin1String(GiveAwayVariant)) {
            error = QStringLiteral("Variant '%1' is not a game Tavelo plays").arg(notation::excerpt(variant));
            return false;
        }
        r.giveAway = true;
    }
    const QString fen = t.tag(QStringLiteral("FEN"));
    if (fen.isNull()) {
        r.start = defaultStart(r.size, whiteStarts);
    } else if (!notation::parseFen(fen, r.size, r.start, error)) {
        error = QStringLiteral("FEN: ") + error;
        return false;
    }
    s = r;
    return true;
}

int findMove(const QString& text, const LegalMoves& legal, int size, QString& error)
{
    const bool capture = text.contains(u'x');
    const QStringList parts = text.split(capture ? u'x' : u'-');
    QList<int> sq;
    for (const QString& p : parts) {
        if (!isAsciiNumber(p, 3) || p.toInt() < 1 || p.toInt() > notation::squareCount(size)) {
            error = QStringLiteral("square '%1' is not on the board (1-%2)").arg(notation::excerpt(p)).arg(notation::squareCount(size));
            return -1;
        }
        sq.append(p.toInt());
    }
    if (sq.size() < 2 || (!capture && sq.size() != 2)) {
        error = QStringLiteral("not a move");
        return -1;
    }
    int found = -1;
    bool ambiguous = false;
    for (int i = 0; i < legal.size(); ++i) {
        const LegalMove& m = legal[i];
        if (m.isCapture() != capture || square(m.path.first(), size) != sq.first()
            || square(m.path.last(), size) != sq.last())
            continue;
        // The squares in between, where given, are landing squares in their order.
        int k = 1;
        for (int j = 1; j + 1 < m.path.size() && k + 1 < sq.size(); ++j)
            if (square(m.path[j], size) == sq[k])
                ++k;
        if (k + 1 < sq.size())
            continue;
        // A capture whose whole way is the squares given is the move, even where a
        // longer one passes them too: "2x35" is the single jump, not 2x16x38x24x35.
        bool whole = m.path.size() == sq.size();
        for (int j = 0; whole && j < sq.size(); ++j)
            whole = square(m.path[j], size) == sq[j];
        if (whole)
            return i;
        if (found >= 0 && notation::takenSquares(legal[found], size) != notation::takenSquares(m, size))
            ambiguous = true;
        if (found < 0)
            found = i;
    }
    if (ambiguous) {
        error = QStringLiteral("ambiguous: more than one capture takes that way");
        return -1;
    }
    if (found < 0)
        error = QStringLiteral("not a legal move");
    return found;
}

} // namespace pdn
