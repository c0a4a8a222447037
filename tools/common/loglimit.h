#ifndef TAVELO_LOGLIMIT_H
#define TAVELO_LOGLIMIT_H

#include "gameclock.h"

#include <QHash>
#include <QString>

#include <functional>

// A log that a peer cannot flood: of each kind of line, at most one is written
// a second. The lines held back are counted, and the count is written as
// "KIND … 12,345 more like this" when the kind's second is over.
class LogLimit {
public:
    using Sink = std::function<void(const QString&)>;

    static constexpr qint64 IntervalMs = 1000;

    // `clock` (by default the steady clock) decides when a second is over.
    explicit LogLimit(Sink sink, GameClock::Clock clock = GameClock::Clock());
    ~LogLimit();

    // `kind` names the kind of line and starts its count line, so it is a
    // fixed text of the caller's, never a peer's. Lines without a kind (one a
    // game, as the game's result is) are always written.
    void write(const QString& kind, const QString& line);
    // Writes the counts whose second is over.
    void tick();
    // Writes every count now, as at the end of a connection.
    void flush();

private:
    struct Kind {
        qint64 last = 0; // when its last line went out
        qint64 held = 0; // lines held back since
    };
    void writeCount(const QString& kind, Kind& k, qint64 now);

    Sink sink;
    GameClock::Clock now;
    QHash<QString, Kind> kinds;
};

#endif
