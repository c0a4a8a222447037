#ifndef TAVELO_MATCHOPTIONS_H
#define TAVELO_MATCHOPTIONS_H

#include "notation.h"

#include <QString>
#include <QStringList>

class thinkStatistic;

// A player's strength: an index of the game's level table, a fixed depth, or a
// node budget per move.
struct MatchLevel {
    static constexpr int MaxDepth = 30;
    static constexpr qint64 MaxNodes = 1000000000;

    int index = -1;   // 0..7, or -1 for a fixed depth or a node budget
    int depth = 0;    // plies, for a fixed depth
    qint64 nodes = 0; // for a node budget

    QString name() const;
    // Sets the limit and the random range as the game's settings do.
    void apply(thinkStatistic& st) const;
};

// "0".."7", "d<plies>" or "n<nodes>".
bool parseMatchLevel(const QString& text, MatchLevel& out, QString& error);

struct MatchOptions {
    Rules rules = Rules::International;
    int size = 10;
    bool giveAway = false;
    int games = 2;
    QString fenFile;
    QString pdnFile; // each game is appended here
    MatchLevel a;
    MatchLevel b;
    bool help = false;
};

// The arguments after the program's name. False with a one-line reason on bad input.
bool parseMatchArgs(const QStringList& args, MatchOptions& out, QString& error);

extern const char* const MatchUsage;

#endif
