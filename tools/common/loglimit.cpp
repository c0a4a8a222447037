#include "loglimit.h"

#include "thinkstatistic.h"

#include <QLocale>

LogLimit::LogLimit(Sink s, GameClock::Clock c)
    : sink(std::move(s)), now(c ? std::move(c) : GameClock::Clock(thinkStatistic::steadyMs))
{
}

LogLimit::~LogLimit()
{
    flush();
}

void LogLimit::writeCount(const QString& kind, Kind& k, qint64 t)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    sink(QStringLiteral("%1 \u2026 %2 more like this").arg(kind, english.toString(k.held)));
    k.held = 0;
    k.last = t;
}

void LogLimit::write(const QString& kind, const QString& line)
{
    if (kind.isEmpty()) {
        sink(line);
        return;
    }
    const qint64 t = now();
    auto it = kinds.find(kind);
    if (it == kinds.end()) {
        kinds.insert(kind, Kind{t, 0});
        sink(line);
        return;
    }
    if (t - it->last < IntervalMs) {
        ++it->held;
        return;
    }
    if (it->held > 0)
        writeCount(kind, *it, t);
    it->last = t;
    sink(line);
}

void LogLimit::tick()
{
    const qint64 t = now();
    for (auto it = kinds.begin(); it != kinds.end(); ++it)
        if (it->held > 0 && t - it->last >= IntervalMs)
            writeCount(it.key(), *it, t);
}

void LogLimit::flush()
{
    const qint64 t = now();
    for (auto it = kinds.begin(); it != kinds.end(); ++it)
        if (it->held > 0)
            writeCount(it.key(), *it, t);
}
