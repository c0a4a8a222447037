#ifndef TAVELO_PERFTOPTIONS_H
#define TAVELO_PERFTOPTIONS_H

#include "notation.h"

#include <QString>
#include <QStringList>

constexpr qint64 DefaultSearchLimitMs = 60000;
constexpr qint64 MaxSearchLimitSeconds = 86400;

// The command line of tavelo-perft. Every option is read here and nowhere else:
// a new option is a field below and one branch in parsePerftOptions.
struct PerftOptions {
    Rules rules = Rules::International;
    int size = 0; // 0: the rule set's usual size
    QString fen;  // empty: the starting position
    bool unique = false;
    bool divide = false;
    bool moves = false;
    bool eval = false;
    int depth = -1; // -1: not given (allowed only with --moves, --eval or --search)
    int search = -1; // plies of a fixed-depth search of the position; -1: none
    bool giveAway = false;
    // --search stops at this limit too (--search-limit S), and plays the last depth it completed.
    qint64 searchLimitMs = DefaultSearchLimitMs;
    QString pdnFile; // games to replay and check, instead of counting
};

constexpr int MaxPerftDepth = 40;

// Reads args (without the program name). On failure error is a one-line
// message naming what is wrong.
bool parsePerftOptions(const QStringList& args, PerftOptions& options, QString& error);

QString perftUsage();

#endif
