#ifndef TAVELO_OPENINGMAKER_H
#define TAVELO_OPENINGMAKER_H

#include "position.h"
#include "ruleset.h"

#include <QSet>
#include <QString>
#include <QStringList>

// Openings for self-play and for matches: a few random moves from the start,
// kept only when a short search of the master player finds the position about
// even. Each candidate draws from a generator seeded by its own number, so the
// list is the same whatever the number of threads.
class OpeningMaker {
public:
    struct Options {
        Rules rules = Rules::International;
        int size = 10;
        int minPlies = 6;
        int maxPlies = 6;
        int count = 100;
        quint64 seed = 1;
        qint64 nodes = 20000; // the short search's budget
        int margin = 100;     // the most a kept position may score, in points (a man is 1000)
        int threads = 1;
        QSet<QString> exclude; // FEN texts not to give
    };

    explicit OpeningMaker(const Options& o) : opt(o) {}

    // Up to `count` distinct FEN texts, in the order of their candidates;
    // fewer when the candidates run out (a small board has few openings).
    QStringList make() const;

    // The position after candidate n's random moves, false when it ran into a
    // position without a move. captures tells whether any move took a piece.
    bool candidate(quint64 n, Position& p, bool& captures) const;
    // The short search's score of p for the side to move.
    int searchScore(const Position& p) const;

private:
    struct Searcher;
    Options opt;
};

#endif
