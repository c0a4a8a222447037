#include "gamefile.h"

#include "gameend.h"
#include "movegen.h"
#include "position.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

const char* const OwnEvent = "Tavelo";
// PDN's word for a tag nobody filled in.
const char* const Unknown = "?";

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString tagOr(const pdn::Text& t, const char* name)
{
    const QString v = t.tag(QLatin1String(name)).trimmed();
    return v.isEmpty() ? QLatin1String(Unknown) : v;
}

// The game's own termination marker, else its Result tag.
pdn::Result resultOf(const pdn::Text& t)
{
    QString r = t.result;
    if (r.isEmpty() || r == u"*")
        r = t.tag(QStringLiteral("Result")).trimmed();
    return pdn::parseResult(r);
}

// "game 2 (Event, White - Black)": which game of the file a message is about.
QString gameName(const pdn::Text& t, int index)
{
    return QStringLiteral("game %1 (%2, %3 - %4)")
        .arg(index + 1)
        .arg(tagOr(t, "Event"), tagOr(t, "White"), tagOr(t, "Black"));
}

// Whether `after` follows `before` by the move; marks aside.
bool leadsTo(const board& before, const LegalMove& m, const board& after)
{
    return MoveGenerator::played(before, m).samePosition(after);
}

} // namespace

void GameFile::newGame()
{
    *this = GameFile();
    event = QLatin1String(OwnEvent);
    date = QDate::currentDate();
}

void GameFile::opened(const pdn::Text& t, const Loaded& g)
{
    *this = GameFile();
    event = tagOr(t, "Event");
    date = QDate::fromString(t.tag(QStringLiteral("Date")).trimmed(), QStringLiteral("yyyy.MM.dd"));
    bool numeric = false;
    const int r = t.tag(QStringLiteral("Round")).trimmed().toInt(&numeric);
    round = numeric && r > 0 ? r : 0;
    names[0] = tagOr(t, "White");
    names[1] = tagOr(t, "Black");
    fileLength = int(g.positions.size());
    fileLast = g.positions.last();
    fileResult = resultOf(t);
}

QStringList GameFile::players(const pdn::Text& t, const Loaded& g)
{
    const QString white = tagOr(t, "White");
    const QString black = tagOr(t, "Black");
    QStringList out{QString()};
    for (int i = 0; i + 1 < g.positions.size(); ++i)
        out << (g.positions[i].whiteToMove ? white : black);
    return out;
}

bool GameFile::record(Rules rules, bool giveAway, const QList<board>& line, const QStringList& players,
                      const QString& whiteNow, const QString& blackNow, pdn::Game& out, QString& error) const
{
    if (line.isEmpty()) {
        error = QStringLiteral("there is no game to save");
        return false;
    }
    const int size = line.first().size;
    const MoveGenerator generator(rules);
    pdn::Game g;
    g.event = event.isEmpty() ? QLatin1String(OwnEvent) : event;
    g.date = date;
    g.round = round;
    g.setup.rules = rules;
    g.setup.size = size;
    g.setup.giveAway = giveAway;
    g.setup.start = line.first();

    QString last[2];
    for (int i = 0; i + 1 < line.size(); ++i) {
        const LegalMoves legal = generator.describe(Position(line[i]));
        int found = -1;
        for (int j = 0; j < legal.size() && found < 0; ++j)
            if (leadsTo(line[i], legal[j], line[i + 1]))
                found = j;
        if (found < 0) {
            const int number = 1 + (i + (line.first().whiteToMove ? 0 : 1)) / 2;
            error = QStringLiteral("move %1 (%2) is not a legal move of the rules now chosen")
                        .arg(number)
                        .arg(line[i].whiteToMove ? QStringLiteral("White") : QStringLiteral("Black"));
            return false;
        }
        g.moves << pdn::moveText(legal[found], legal, size);
        const QString player = i + 1 < players.size() ? players[i + 1] : QString();
        if (!player.isEmpty())
            last[line[i].whiteToMove ? 0 : 1] = player;
    }
    const QString now[2] = {whiteNow, blackNow};
    for (int side = 0; side < 2; ++side) {
        const QString name = !last[side].isEmpty() ? last[side] : !names[side].isEmpty() ? names[side] : now[side];
        (side == 0 ? g.white : g.black) = name;
    }

    const GameEnd end = GameEnd::check(rules, giveAway, line);
    if (end.kind == GameEnd::NoMove) {
        g.result = end.whiteWins ? pdn::Result::WhiteWins : pdn::Result::BlackWins;
    } else if (end.kind == GameEnd::Drawn) {
        g.result = pdn::Result::Draw;
    } else if (fileLength == line.size() && fileLast.samePosition(line.last())) {
        g.result = fileResult;
    }
    out = g;
    return true;
}

bool GameFile::write(const QString& path, const pdn::Game& g, QString& error)
{
    // Written aside and put in place at the end: a failed save leaves the old file whole.
    QSaveFile f(path);
    const QByteArray bytes = pdn::format(g).toUtf8();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text) || f.write(bytes) != bytes.size() || !f.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(shown(path), f.errorString());
        return false;
    }
    return true;
}

bool GameFile::readGames(const QString& path, QList<pdn::Text>& games, QString& error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(shown(path), f.errorString());
        return false;
    }
    if (f.size() > MaxFileBytes) {
        error = QStringLiteral("cannot read %1: it is larger than %2 MB").arg(shown(path)).arg(MaxFileBytes >> 20);
        return false;
    }
    const QByteArray bytes = f.read(MaxFileBytes + 1);
    if (f.error() != QFileDevice::NoError || bytes.size() > MaxFileBytes) {
        error = QStringLiteral("cannot read %1: %2").arg(shown(path), f.errorString());
        return false;
    }
    // Older files are often in Latin-1, which is read as such when it is not UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    QString why;
    if (!pdn::read(text, games, why)) {
        error = QStringLiteral("%1 is not PDN: %2").arg(shown(path), why);
        return false;
    }
    if (games.isEmpty()) {
        error = QStringLiteral("%1 holds no game").arg(shown(path));
        return false;
    }
    return true;
}

QString GameFile::listLine(const pdn::Text& t, int index)
{
    QString result = t.result;
    if (result.isEmpty() || result == u"*")
        result = t.tag(QStringLiteral("Result")).trimmed();
    if (result.isEmpty())
        result = QStringLiteral("*");
    return QStringLiteral("%1. %2, %3 - %4, %5")
        .arg(index + 1)
        .arg(tagOr(t, "Event"), tagOr(t, "White"), tagOr(t, "Black"), result);
}

bool GameFile::load(const QString& path, const QList<pdn::Text>& games, int index, Loaded& out, QString& error)
{
    if (index < 0 || index >= games.size()) {
        error = QStringLiteral("%1 has no game %2").arg(shown(path)).arg(index + 1);
        return false;
    }
    const pdn::Text& t = games[index];
    const QString where = shown(path) + QStringLiteral(", ") + gameName(t, index);
    Loaded g;
    QString why;
    if (!pdn::setup(t, g.setup, why)) {
        error = where + QStringLiteral(": ") + why;
        return false;
    }
    board b = g.setup.start;
    b.plyCount = 0;
    g.positions.append(b);
    const MoveGenerator generator(g.setup.rules);
    int number = 1;
    for (const QString& text : t.moves) {
        const bool white = b.whiteToMove;
        const LegalMoves legal = generator.describe(Position(b));
        const int i = pdn::findMove(text, legal, g.setup.size, why);
        if (i < 0) {
            error = QStringLiteral("%1: move %2 (%3) %4: %5")
                        .arg(where)
                        .arg(number)
                        .arg(white ? QStringLiteral("White") : QStringLiteral("Black"), text, why);
            return false;
        }
        b = MoveGenerator::played(b, legal[i]);
        g.positions.append(b);
        if (!white)
            ++number;
    }
    out = g;
    return true;
}
