#include "hublimit.h"

#include "matchoptions.h"
#include "notation.h"
#include "searchlimits.h"

#include <QRegularExpression>

QList<QPair<QString, QString>> HubLimit::levelArgs() const
{
    switch (kind) {
    case Kind::MoveTime:
        return {{QStringLiteral("move-time"), QString::number(double(amount) / 1000.0, 'f', 3)}};
    case Kind::Nodes:
        return {{QStringLiteral("nodes"), QString::number(amount)}};
    case Kind::Depth:
        return {{QStringLiteral("depth"), QString::number(amount)}};
    case Kind::None:
        break;
    }
    return {};
}

QString HubLimit::text() const
{
    switch (kind) {
    case Kind::MoveTime:
        return QStringLiteral("%1 s a move").arg(double(amount) / 1000.0);
    case Kind::Nodes:
        return QStringLiteral("%1 nodes").arg(amount);
    case Kind::Depth:
        return QStringLiteral("depth %1").arg(amount);
    case Kind::None:
        break;
    }
    return QStringLiteral("no limit");
}

qint64 HubLimit::hangMs(qint64 graceMs, qint64 timeoutMs) const
{
    if (kind == Kind::MoveTime)
        return amount * SearchLimits::CeilingFactor + graceMs;
    return timeoutMs;
}

HubLimit HubLimit::of(const MatchLevel& level)
{
    HubLimit l;
    if (level.isHub())
        return level.hubOwnLimit ? level.hubLimit : l;
    const SearchLimits limits = level.limits();
    if (limits.nodes > 0) {
        l.kind = Kind::Nodes;
        l.amount = limits.nodes;
    } else if (limits.timed()) {
        l.kind = Kind::MoveTime;
        l.amount = limits.moveTimeMs;
    } else if (limits.depth > 0) {
        l.kind = Kind::Depth;
        l.amount = limits.depth;
    }
    return l;
}

bool parseHubLevel(const QString& text, MatchLevel& out, QString& error)
{
    static const QRegularExpression form(QStringLiteral("^hub(?:/([^:]*))?:(.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) {
        error = QStringLiteral("level '%1': a hub player is hub:COMMAND or hub/LIMIT:COMMAND").arg(notation::excerpt(text));
        return false;
    }
    MatchLevel level;
    level.hubCommand = m.captured(2).split(QRegularExpression(QStringLiteral("[ \\t]+")), Qt::SkipEmptyParts);
    if (level.hubCommand.isEmpty()) {
        error = QStringLiteral("level '%1': a hub player needs the command of its engine").arg(notation::excerpt(text));
        return false;
    }
    if (m.hasCaptured(1)) {
        MatchLevel limit;
        QString why;
        const bool read = parseMatchLevel(m.captured(1), limit, why);
        if (!read || limit.index >= 0 || limit.tables || limit.isHub()) {
            error = QStringLiteral("level '%1': a hub player's limit is m<seconds>, n<nodes> or d<plies>").arg(notation::excerpt(text));
            return false;
        }
        level.hubLimit = HubLimit::of(limit);
        level.hubOwnLimit = true;
    }
    out = level;
    return true;
}
