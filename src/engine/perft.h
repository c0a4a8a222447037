#ifndef TAVELO_PERFT_H
#define TAVELO_PERFT_H

#include "abstractengine.h"
#include "board.h"
#include "thinkstatistic.h"

#include <QtGlobal>

#include <memory>
#include <vector>

// Counts the leaves of the move tree exactly as the engine lists it: one clone
// of the engine and one position per ply, each reused for every node of its
// ply, so counting allocates nothing once the lists have grown. The last ply is
// counted from the length of its list.
class Perft {
public:
    // The root engine's rule set is used; its position is copied, not changed.
    Perft(AbstractEngine* root, const board& start, int maxDepth, bool unique);

    // Leaves at depth plies below the start (1 at depth 0).
    quint64 count(int depth) { return depth <= 0 ? 1 : node(0, depth); }

    // The count below each move of the start position, in list order.
    struct Branch {
        LegalMove move;
        quint64 leaves;
    };
    std::vector<Branch> divide(int depth);

    // A capture with the start square, end square and set of taken pieces of an
    // earlier one in the list: the published tables that drop duplicates count it once.
    static bool isDuplicate(const MoveList& list, int i);

private:
    quint64 node(int ply, int depth);

    bool unique;
    thinkStatistic statistic;
    std::vector<board> boards;
    std::vector<std::unique_ptr<AbstractEngine>> engines;
};

#endif
