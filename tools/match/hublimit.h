#ifndef TAVELO_HUBLIMIT_H
#define TAVELO_HUBLIMIT_H

#include <QList>
#include <QPair>
#include <QString>

struct MatchLevel;

// What an outside engine is held to for each move, as its `level` line says
// it: a time per move, a node budget or a depth.
struct HubLimit {
    enum class Kind { None, MoveTime, Nodes, Depth };

    Kind kind = Kind::None;
    qint64 amount = 0; // milliseconds, nodes or plies

    // The arguments of the `level` line: move-time=2, nodes=20000, depth=6.
    QList<QPair<QString, QString>> levelArgs() const;
    // "2 s a move", "20000 nodes", "depth 6".
    QString text() const;
    // How long one move may take before the engine counts as hung: a time per
    // move its ceiling (as the game's own players have it) and `graceMs`; a node
    // budget or a depth, whose time nothing bounds, `timeoutMs`.
    qint64 hangMs(qint64 graceMs, qint64 timeoutMs) const;

    // The limit of the same kind and amount as `level`'s, for a hub player that
    // has none of its own; Kind::None when the level has none (the infinite
    // level, another hub player without one).
    static HubLimit of(const MatchLevel& level);
};

// "hub:COMMAND" or "hub/LIMIT:COMMAND": an outside engine, its program and
// arguments split at blanks (no shell, no quotes), and its own limit written
// as the level of that kind would be (m2, mn20000 or n20000, d6).
bool parseHubLevel(const QString& text, MatchLevel& out, QString& error);

#endif
