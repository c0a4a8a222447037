#ifndef TAVELO_PERFT_H
#define TAVELO_PERFT_H

#include "legalmove.h"
#include "movegen.h"
#include "position.h"

#include <QtGlobal>

#include <vector>

// Counts the leaves of the move tree exactly as the engine lists it; the last
// ply is counted from the length of its list.
class Perft {
public:
    Perft(Rules rules, const Position& start, bool unique);

    // Leaves at depth plies below the start (1 at depth 0).
    quint64 count(int depth) const { return generator.perft(start, depth, unique); }

    // The count below each move of the start position, in list order.
    struct Branch {
        LegalMove move;
        quint64 leaves;
    };
    std::vector<Branch> divide(int depth) const;

private:
    MoveGenerator generator;
    Position start;
    bool unique;
};

#endif
