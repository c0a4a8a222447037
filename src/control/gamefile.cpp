#include "gamefile.h"

#include "game.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// "game 2 (Event, White - Black)": which game of the file a message is about.
QString gameName(const pdn::Text& t, int index)
{
    return QStringLiteral("game %1 (%2, %3 - %4)")
        .arg(index + 1)
        .arg(t.tagOrUnknown("Event"), t.tagOrUnknown("White"), t.tagOrUnknown("Black"));
}

} // namespace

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
    QString result = t.givenResult();
    if (result.isEmpty())
        result = QStringLiteral("*");
    return QStringLiteral("%1. %2, %3 - %4, %5")
        .arg(index + 1)
        .arg(t.tagOrUnknown("Event"), t.tagOrUnknown("White"), t.tagOrUnknown("Black"), result);
}

bool GameFile::load(const QString& path, const QList<pdn::Text>& games, int index, Game& out, QString& error)
{
    if (index < 0 || index >= games.size()) {
        error = QStringLiteral("%1 has no game %2").arg(shown(path)).arg(index + 1);
        return false;
    }
    const pdn::Text& t = games[index];
    Game g;
    QString why;
    if (!Game::fromPdn(t, g, why)) {
        error = shown(path) + QStringLiteral(", ") + gameName(t, index) + QStringLiteral(": ") + why;
        return false;
    }
    out = g;
    return true;
}
