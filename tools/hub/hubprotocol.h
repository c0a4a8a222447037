#ifndef TAVELO_HUBPROTOCOL_H
#define TAVELO_HUBPROTOCOL_H

#include "legalmove.h"
#include "searchreport.h"

#include <QList>
#include <QPair>
#include <QString>

class board;

// One line of the Hub protocol: `command name=value name "quoted value" ...`.
struct HubLine {
    QString command;
    QList<QPair<QString, QString>> args; // a bare name has an empty value

    bool has(const QString& name) const;
    QString value(const QString& name) const;
};

// Splits a line into its command and arguments. Returns false, with a short
// reason in `error`, when the line cannot be read (an unterminated quote, an
// argument without a name); an empty or blank line gives an empty command.
bool parseHubLine(const QString& text, HubLine& out, QString& error);

// The line as the engine writes it: values quoted when they hold blanks or
// would otherwise be read wrongly.
QString formatHubLine(const QString& command, const QList<QPair<QString, QString>>& args);

// `pos=` of the protocol: W or B for the side to move, then one character per
// playable square in the order of its number (w b W B e): 50 on the 10-square
// board, the protocol's own, and as many as the board has on the others.
constexpr int HubBoardSize = 10;
bool parseHubPosition(const QString& text, board& out, QString& error, int size = HubBoardSize);
QString formatHubPosition(const board& b);

// The arguments of an `info` line for a search's report of an iteration:
// depth, score in men (two decimals), nodes, nps, time in seconds and the
// line in the square numbers of a board of `size`.
QList<QPair<QString, QString>> hubInfo(const SearchReport& r, int size = HubBoardSize);

// A move as Hub writes it: `32-28`, or a capture `from x to x taken x taken ...`,
// in the square numbers of a board of `size`.
QString formatHubMove(const LegalMove& m, int size = HubBoardSize);

// The index in `list` of the move that `text` names, or -1. A capture is matched
// by its start, its end and the set of pieces it takes, whatever order they are
// written in: routes that differ only in their way through are the same move.
int findHubMove(const QString& text, const LegalMoves& list, int size = HubBoardSize);

#endif
