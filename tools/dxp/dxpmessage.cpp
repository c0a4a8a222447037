#include "dxpmessage.h"

#include <algorithm>

namespace {

constexpr int ReqLength = 43;        // GAMEREQ from the start position
constexpr int ReqSetUpLength = 94;   // GAMEREQ with a position
constexpr int AccLength = 34;
constexpr int MoveLength = 11;       // MOVE without its taken squares
constexpr int EndLength = 3;
constexpr int BackReqLength = 5;
constexpr int BackAccLength = 2;

bool printable(char c)
{
    return c >= ' ' && c <= '~';
}

QByteArray number(int value, int width)
{
    int max = 1;
    for (int i = 0; i < width; ++i)
        max *= 10;
    return QByteArray::number(std::clamp(value, 0, max - 1)).rightJustified(width, '0');
}

QByteArray padded(const QByteArray& name)
{
    QByteArray s = name.left(DxpMessage::NameWidth);
    for (char& c : s)
        if (!printable(c))
            c = '?';
    return s.leftJustified(DxpMessage::NameWidth, ' ');
}

char colour(bool white)
{
    return white ? 'W' : 'Z';
}

// The field at `at` of `width` digits, or -1.
int digits(const QByteArray& b, int at, int width)
{
    if (at + width > b.size())
        return -1;
    int v = 0;
    for (int i = at; i < at + width; ++i) {
        if (b[i] < '0' || b[i] > '9')
            return -1;
        v = v * 10 + (b[i] - '0');
    }
    return v;
}

bool readColour(char c, bool& white)
{
    if (c != 'W' && c != 'Z')
        return false;
    white = c == 'W';
    return true;
}

bool fail(QString& error, const QString& why)
{
    error = why;
    return false;
}

bool parseRequest(const QByteArray& b, DxpMessage& m, QString& error)
{
    m.version = digits(b, 1, 2);
    if (m.version < 0)
        return fail(error, QStringLiteral("GAMEREQ: the version is not two digits"));
    // Another version may lay its fields out otherwise: it is refused, not read.
    if (m.version != DxpMessage::Version)
        return true;
    if (b.size() != ReqLength && b.size() != ReqSetUpLength)
        return fail(error, QStringLiteral("GAMEREQ: %1 bytes, not %2 or %3").arg(b.size()).arg(ReqLength).arg(ReqSetUpLength));
    m.name = b.mid(3, DxpMessage::NameWidth);
    while (m.name.endsWith(' '))
        m.name.chop(1);
    if (!readColour(b[35], m.whiteFollower))
        return fail(error, QStringLiteral("GAMEREQ: the follower's colour is W or Z"));
    m.minutes = digits(b, 36, 3);
    m.moves = digits(b, 39, 3);
    if (m.minutes < 0 || m.moves < 0)
        return fail(error, QStringLiteral("GAMEREQ: the minutes and the moves are three digits each"));
    if (b[42] == 'A') {
        if (b.size() != ReqLength)
            return fail(error, QStringLiteral("GAMEREQ: nothing follows A, the start position"));
        m.setUp = false;
        return true;
    }
    if (b[42] != 'B' || b.size() != ReqSetUpLength)
        return fail(error, QStringLiteral("GAMEREQ: the position is A, or B with the colour to move and 50 squares"));
    m.setUp = true;
    if (!readColour(b[43], m.whiteToMove))
        return fail(error, QStringLiteral("GAMEREQ: the colour to move is W or Z"));
    m.squares = b.mid(44, DxpMessage::Squares);
    for (int i = 0; i < m.squares.size(); ++i)
        if (!QByteArray("ewzWZ").contains(m.squares[i]))
            return fail(error, QStringLiteral("GAMEREQ: square %1 is '%2', not one of e, w, z, W, Z")
                                   .arg(i + 1)
                                   .arg(QLatin1Char(m.squares[i])));
    return true;
}

bool parseMove(const QByteArray& b, DxpMessage& m, QString& error)
{
    if (b.size() < MoveLength)
        return fail(error, QStringLiteral("MOVE: %1 bytes, fewer than %2").arg(b.size()).arg(MoveLength));
    m.seconds = digits(b, 1, 4);
    m.from = digits(b, 5, 2);
    m.to = digits(b, 7, 2);
    const int n = digits(b, 9, 2);
    if (m.seconds < 0 || m.from < 0 || m.to < 0 || n < 0)
        return fail(error, QStringLiteral("MOVE: the time is four digits, the squares and the count two"));
    if (m.from < 1 || m.from > DxpMessage::Squares || m.to < 1 || m.to > DxpMessage::Squares)
        return fail(error, QStringLiteral("MOVE: square %1 is not on the board (1-50)")
                               .arg(m.from < 1 || m.from > DxpMessage::Squares ? m.from : m.to));
    if (n > DxpMessage::MaxTaken)
        return fail(error, QStringLiteral("MOVE: %1 pieces taken, more than %2").arg(n).arg(DxpMessage::MaxTaken));
    if (b.size() != MoveLength + 2 * n)
        return fail(error, QStringLiteral("MOVE: %1 bytes for %2 pieces taken, not %3")
                               .arg(b.size())
                               .arg(n)
                               .arg(MoveLength + 2 * n));
    m.taken.clear();
    for (int i = 0; i < n; ++i) {
        const int s = digits(b, MoveLength + 2 * i, 2);
        if (s < 1 || s > DxpMessage::Squares)
            return fail(error, QStringLiteral("MOVE: taken square '%1' is not on the board (1-50)")
                                   .arg(QString::fromLatin1(b.mid(MoveLength + 2 * i, 2))));
        if (m.taken.contains(s))
            return fail(error, QStringLiteral("MOVE: square %1 taken twice").arg(s));
        m.taken.append(s);
    }
    return true;
}

} // namespace

DxpMessage DxpMessage::gameReq(const QByteArray& name, bool whiteFollower, int minutes, int moves)
{
    DxpMessage m;
    m.type = GameReq;
    m.name = name;
    m.whiteFollower = whiteFollower;
    m.minutes = minutes;
    m.moves = moves;
    return m;
}

DxpMessage DxpMessage::gameAcc(const QByteArray& name, int code)
{
    DxpMessage m;
    m.type = GameAcc;
    m.name = name;
    m.code = code;
    return m;
}

DxpMessage DxpMessage::move(int seconds, int from, int to, const QList<int>& taken)
{
    DxpMessage m;
    m.type = Move;
    m.seconds = seconds;
    m.from = from;
    m.to = to;
    m.taken = taken;
    return m;
}

DxpMessage DxpMessage::gameEnd(int reason, int stop)
{
    DxpMessage m;
    m.type = GameEnd;
    m.reason = reason;
    m.stop = stop;
    return m;
}

DxpMessage DxpMessage::chat(const QByteArray& text)
{
    DxpMessage m;
    m.type = Chat;
    m.text = text;
    return m;
}

DxpMessage DxpMessage::backAcc(int code)
{
    DxpMessage m;
    m.type = BackAcc;
    m.code = code;
    return m;
}

QByteArray encodeDxp(const DxpMessage& m)
{
    QByteArray b(1, char(m.type));
    switch (m.type) {
    case DxpMessage::GameReq:
        b += number(DxpMessage::Version, 2) + padded(m.name) + colour(m.whiteFollower) + number(m.minutes, 3)
             + number(m.moves, 3);
        if (!m.setUp) {
            b += 'A';
        } else {
            b += 'B';
            b += colour(m.whiteToMove);
            for (int i = 0; i < DxpMessage::Squares; ++i) {
                const char c = i < m.squares.size() ? m.squares[i] : 'e';
                b += QByteArray("ewzWZ").contains(c) ? c : 'e';
            }
        }
        break;
    case DxpMessage::GameAcc:
        b += padded(m.name) + number(m.code, 1);
        break;
    case DxpMessage::Move: {
        const int n = std::min<int>(m.taken.size(), DxpMessage::MaxTaken);
        b += number(m.seconds, 4) + number(m.from, 2) + number(m.to, 2) + number(n, 2);
        for (int i = 0; i < n; ++i)
            b += number(m.taken[i], 2);
        break;
    }
    case DxpMessage::GameEnd:
        b += number(m.reason, 1) + number(m.stop, 1);
        break;
    case DxpMessage::Chat:
        for (char c : m.text.left(DxpDecoder::MaxMessage - 1))
            b += printable(c) ? c : '?';
        break;
    case DxpMessage::BackReq:
        b += number(m.moveNumber, 3) + colour(m.whiteToMove);
        break;
    case DxpMessage::BackAcc:
        b += number(m.code, 1);
        break;
    }
    b += '\0';
    return b;
}

bool parseDxp(const QByteArray& b, DxpMessage& m, QString& error)
{
    m = DxpMessage();
    if (b.isEmpty())
        return fail(error, QStringLiteral("an empty message"));
    const char type = b[0];
    if (type != DxpMessage::Chat)
        for (char c : b)
            if (!printable(c))
                return fail(error, QStringLiteral("a byte %1 that is not printable ASCII").arg(int(uchar(c))));
    switch (type) {
    case DxpMessage::GameReq:
        m.type = DxpMessage::GameReq;
        return parseRequest(b, m, error);
    case DxpMessage::GameAcc:
        m.type = DxpMessage::GameAcc;
        if (b.size() != AccLength)
            return fail(error, QStringLiteral("GAMEACC: %1 bytes, not %2").arg(b.size()).arg(AccLength));
        m.name = b.mid(1, DxpMessage::NameWidth);
        while (m.name.endsWith(' '))
            m.name.chop(1);
        m.code = digits(b, 33, 1);
        if (m.code < 0)
            return fail(error, QStringLiteral("GAMEACC: the acceptance code is a digit"));
        return true;
    case DxpMessage::Move:
        m.type = DxpMessage::Move;
        return parseMove(b, m, error);
    case DxpMessage::GameEnd:
        m.type = DxpMessage::GameEnd;
        if (b.size() != EndLength)
            return fail(error, QStringLiteral("GAMEEND: %1 bytes, not %2").arg(b.size()).arg(EndLength));
        m.reason = digits(b, 1, 1);
        m.stop = digits(b, 2, 1);
        if (m.reason < 0 || m.reason > DxpMessage::IWin || m.stop < 0 || m.stop > 1)
            return fail(error, QStringLiteral("GAMEEND: the reason is 0 to 3, the stop code 0 or 1"));
        return true;
    case DxpMessage::Chat:
        m.type = DxpMessage::Chat;
        m.text = b.mid(1);
        return true;
    case DxpMessage::BackReq:
        m.type = DxpMessage::BackReq;
        if (b.size() != BackReqLength)
            return fail(error, QStringLiteral("BACKREQ: %1 bytes, not %2").arg(b.size()).arg(BackReqLength));
        m.moveNumber = digits(b, 1, 3);
        if (m.moveNumber < 0 || !readColour(b[4], m.whiteToMove))
            return fail(error, QStringLiteral("BACKREQ: a move number of three digits and W or Z"));
        return true;
    case DxpMessage::BackAcc:
        m.type = DxpMessage::BackAcc;
        if (b.size() != BackAccLength)
            return fail(error, QStringLiteral("BACKACC: %1 bytes, not %2").arg(b.size()).arg(BackAccLength));
        m.code = digits(b, 1, 1);
        if (m.code < 0)
            return fail(error, QStringLiteral("BACKACC: the code is a digit"));
        return true;
    default:
        break;
    }
    return fail(error, QStringLiteral("unknown message type '%1'").arg(printableDxp(b.left(1))));
}

void DxpDecoder::feed(const QByteArray& bytes)
{
    buffer += bytes;
}

DxpDecoder::Status DxpDecoder::next(DxpMessage& m, QString& error)
{
    while (discarding) {
        const int end = buffer.indexOf('\0');
        if (end < 0) {
            buffer.clear();
            return NeedMore;
        }
        buffer.remove(0, end + 1);
        discarding = false;
    }
    const int end = buffer.indexOf('\0');
    if (end < 0) {
        if (buffer.size() <= MaxMessage)
            return NeedMore;
        buffer.clear();
        discarding = true;
        error = QStringLiteral("a message longer than %1 bytes").arg(MaxMessage);
        return Error;
    }
    const QByteArray body = buffer.left(end);
    buffer.remove(0, end + 1);
    if (body.size() > MaxMessage) {
        error = QStringLiteral("a message longer than %1 bytes").arg(MaxMessage);
        return Error;
    }
    return parseDxp(body, m, error) ? Message : Error;
}

void DxpDecoder::clear()
{
    buffer.clear();
    discarding = false;
}

QString printableDxp(const QByteArray& bytes)
{
    QString s;
    s.reserve(bytes.size());
    for (char c : bytes)
        s += printable(c) ? QLatin1Char(c) : QLatin1Char('?');
    return s;
}
