#ifndef TAVELO_LEGALMOVE_H
#define TAVELO_LEGALMOVE_H

#include "xyarray.h"

#include <QList>

// One legal move as the game shows and writes it: the squares the piece stands
// on (start first) and the squares it takes, in the order it takes them. The
// engine lists compact moves (Move); MoveGenerator::describe gives these.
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

    XYArray path;
    XYArray taken;
};

using LegalMoves = QList<LegalMove>;

#endif
