#ifndef TAVELO_MATCHOPTIONS_H
#define TAVELO_MATCHOPTIONS_H

#include "hublimit.h"
#include "notation.h"
#include "searchlimits.h"

#include <QString>
#include <QStringList>

class ComputerPlayer;

// A player's strength: an index of the game's level table, a fixed depth, or a
// node budget per move of the levels' search; or the master player with a time
// or a node budget per move; or an outside engine over the Hub protocol.
struct MatchLevel {
    static constexpr int MaxDepth = 30;
    static constexpr qint64 MaxNodes = 1000000000;
    static constexpr qint64 MaxMasterMs = 86400000;

    int index = -1;   // a level of the table, or -1 for the other kinds
    int depth = 0;    // plies, for a fixed depth
    qint64 nodes = 0; // for a node budget
    bool master = false;
    qint64 moveMs = 0; // the master player's time per move, when it has no node budget
    bool tables = false; // whether the master player reads the endgame tables
    bool gameEvaluation = false; // the master player with the game's evaluation, not its learned one
    // An outside engine, when not empty: its program and arguments, and what
    // it is held to (its own limit, or the other player's).
    QStringList hubCommand;
    HubLimit hubLimit;
    bool hubOwnLimit = false;

    bool isHub() const { return !hubCommand.isEmpty(); }

    QString name() const;
    // What its computer player is held to: the level's limits, or its own
    // depth, node budget or time per move, with its random range.
    SearchLimits limits() const;
    // Those limits, the engine that plays, and the master player's threads.
    void apply(ComputerPlayer& player, int threads) const;
    bool playsMaster() const;
};

// "0".."8", "d<plies>", "n<nodes>", "m<seconds>" (decimals allowed) or "mn<nodes>";
// "mt<seconds>" and "mtn<nodes>" with the endgame tables, "mg<seconds>" and
// "mgn<nodes>" with the game's evaluation; "hub:COMMAND" and
// "hub/LIMIT:COMMAND" (hublimit.h).
bool parseMatchLevel(const QString& text, MatchLevel& out, QString& error);

struct MatchOptions {
    Rules rules = Rules::International;
    int size = 10;
    bool giveAway = false;
    int games = 2;
    QString fenFile;
    QString pdnFile; // each game is appended here
    int jobs = 1;    // games played at once
    int threads = 1; // of each master player, and of each hub player that has threads
    // A hub player's engine hangs when a move takes longer than its limit
    // allows (a time per move: its ceiling and the grace; a node budget or a
    // depth: the timeout), and the timeout bounds its handshake too.
    qint64 hubGraceMs = 5000;
    qint64 hubTimeoutMs = 60000;
    // --sprt ELO0 ELO1: the match stops once the test decides.
    bool sprt = false;
    double elo0 = 0;
    double elo1 = 0;
    MatchLevel a;
    MatchLevel b;
    bool help = false;
};

// The arguments after the program's name. False with a one-line reason on bad input.
bool parseMatchArgs(const QStringList& args, MatchOptions& out, QString& error);

extern const char* const MatchUsage;

#endif
