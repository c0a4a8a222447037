#ifndef TAVELO_SEARCHREPORT_H
#define TAVELO_SEARCHREPORT_H

#include "move.h"

#include <QList>
#include <QString>

// What a search says of itself: after each iteration it completed, and once
// more when it has chosen (`last`), then with the nodes and time of the whole
// search. Every front end formats it as it needs; nothing parses it back.
struct SearchReport {
    int depth = 0;    // plies of the iteration; 0 when none completed
    int selDepth = 0; // the deepest ply it reached
    int score = 0;    // for the side to move, a man being Score::ManValue
    qint64 nodes = 0; // of every thread
    qint64 ms = 0;    // since the search began
    QList<Move> line; // the expected line from the position searched, its move first
    bool last = false;

    // A score as the Hub protocol writes it, in men to two decimals rounded
    // half away from zero: 1235 is "1.24", -5 "-0.01", -4 "0.00".
    static QString hubScore(int score);
};

#endif
