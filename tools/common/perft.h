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
    Perft(AbstractEngine* root, const board& start, int maxDepth, bool unique)
        : unique(unique), boards(maxDepth + 1, start)
    {
        for (int i = 0; i <= maxDepth; ++i)
            engines.emplace_back(root->selfClone(&boards[i], 1, &statistic, root->size));
    }

    // Leaves at depth plies below the start (1 at depth 0).
    quint64 count(int depth) { return depth <= 0 ? 1 : node(0, depth); }

    // The count below each move of the start position, in list order.
    struct Branch {
        LegalMove move;
        quint64 leaves;
    };
    std::vector<Branch> divide(int depth)
    {
        std::vector<Branch> result;
        AbstractEngine* e = engines[0].get();
        e->FillMoveList();
        const MoveList list = e->moveList;
        for (int i = 0; i < list.size(); ++i) {
            if (unique && isDuplicate(list, i))
                continue;
            quint64 n = 1;
            if (depth > 1) {
                boards[1] = boards[0];
                LegalMove m = list[i];
                e->makeMove(&boards[1], &m);
                n = node(1, depth - 1);
            }
            result.push_back({list[i], n});
        }
        return result;
    }

    // A capture with the start square, end square and set of taken pieces of an
    // earlier one in the list: the published tables that drop duplicates count it once.
    static bool isDuplicate(const MoveList& list, int i)
    {
        const LegalMove& m = list[i];
        if (m.taken.isEmpty())
            return false;
        for (int j = 0; j < i; ++j) {
            const LegalMove& o = list[j];
            if (o.taken.size() != m.taken.size() || o.path.first() != m.path.first()
                || o.path.last() != m.path.last())
                continue;
            bool same = true;
            for (const XY& t : m.taken) {
                bool in = false;
                for (const XY& u : o.taken)
                    in = in || u == t;
                if (!in) {
                    same = false;
                    break;
                }
            }
            if (same)
                return true;
        }
        return false;
    }

private:
    quint64 node(int ply, int depth)
    {
        AbstractEngine* e = engines[ply].get();
        e->FillMoveList();
        const int n = e->moveList.size();
        const bool dedupe = unique && e->isCapture();
        if (depth == 1) {
            if (!dedupe)
                return quint64(n);
            quint64 leaves = 0;
            for (int i = 0; i < n; ++i)
                leaves += isDuplicate(e->moveList, i) ? 0 : 1;
            return leaves;
        }
        LegalMove* moves = e->moveList.data();
        board& next = boards[ply + 1];
        quint64 leaves = 0;
        for (int i = 0; i < n; ++i) {
            if (dedupe && isDuplicate(e->moveList, i))
                continue;
            next = boards[ply];
            e->makeMove(&next, &moves[i]);
            leaves += node(ply + 1, depth - 1);
        }
        return leaves;
    }

    bool unique;
    thinkStatistic statistic;
    std::vector<board> boards;
    std::vector<std::unique_ptr<AbstractEngine>> engines;
};

#endif
