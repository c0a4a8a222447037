#ifndef TAVELO_LEGALMOVE_H
#define TAVELO_LEGALMOVE_H

#include "xyarray.h"

class AbstractEngine;
class board;

// One legal move: the squares the piece stands on (start first) and the squares
// it takes. The search keeps its result and the subtree below it here too; the
// two child pointers belong to the engine whose list holds the move, never to
// the move itself, so copies share them.
class LegalMove {
public:
    LegalMove() = default;
    LegalMove(const XY& from, const XY& to) : path(from, to) {}
    LegalMove(const LegalMove&) = default;
    LegalMove& operator=(const LegalMove&) = default;
    ~LegalMove() = default;

    void insPath(const XY& p, int i) { path.setAt(i, p); }
    void insTaken(const XY& p, int i) { taken.setAt(i, p); }

    // 0: entered is no prefix of the path; 1: a proper prefix, next is the square
    // that continues it; 2: entered is the whole path.
    int comparePart(const XYArray* entered, XY& next) const;

    bool isCapture() const { return !taken.isEmpty(); }

    bool operator<(const LegalMove& o) const { return score < o.score; }
    bool operator<=(const LegalMove& o) const { return score <= o.score; }
    bool operator>(const LegalMove& o) const { return score > o.score; }

    int score = 0;
    int reduction = 0;
    XYArray path;
    XYArray taken;
    AbstractEngine* childEngine = nullptr;
    board* childBoard = nullptr;
};

#endif
