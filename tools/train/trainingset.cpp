#include "trainingset.h"

#include "game.h"
#include "pdn.h"

#include <QFile>

namespace {

bool resultOf(const QString& text, float& points)
{
    if (text == QLatin1String("2-0") || text == QLatin1String("1-0"))
        points = 1.0f;
    else if (text == QLatin1String("0-2") || text == QLatin1String("0-1"))
        points = 0.0f;
    else if (text == QLatin1String("1-1") || text == QLatin1String("1/2-1/2"))
        points = 0.5f;
    else
        return false;
    return true;
}

} // namespace

bool TrainingSet::addText(const QString& text, QString& error)
{
    QList<pdn::Text> games;
    if (!pdn::read(text, games, error))
        return false;
    for (const pdn::Text& t : games) {
        // A game that cannot be replayed teaches nothing sure.
        Game g;
        QString why;
        float points = 0;
        if (!Game::fromPdn(t, g, why) || g.rules() != rules || g.size() != size || g.giveAway()
            || !resultOf(t.result, points)) {
            ++skippedGames;
            continue;
        }
        const int number = gameCount++;
        // Captures are compulsory: a position left by a quiet move had none.
        for (int ply = skip; ply < g.plies(); ++ply)
            if (!g.move(ply + 1).isCapture())
                all.push_back(Sample{g.position(ply), points, number});
    }
    return true;
}

bool TrainingSet::addFile(const QString& path, QString& error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return false;
    }
    if (!addText(QString::fromUtf8(f.readAll()), error)) {
        error = QStringLiteral("%1: %2").arg(path, error);
        return false;
    }
    return true;
}

bool TrainingSet::heldOut(int game, int every)
{
    quint32 h = quint32(game) * 2654435761u;
    h ^= h >> 16;
    return every > 0 && h % quint32(every) == 0;
}
