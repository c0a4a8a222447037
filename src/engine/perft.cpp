#include "perft.h"

Perft::Perft(AbstractEngine* root, const board& start, int maxDepth, bool unique)
    : unique(unique), boards(maxDepth + 1, start)
{
    for (int i = 0; i <= maxDepth; ++i)
        engines.emplace_back(root->selfClone(&boards[i], 1, &statistic, root->size));
}

std::vector<Perft::Branch> Perft::divide(int depth)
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

bool Perft::isDuplicate(const MoveList& list, int i)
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

quint64 Perft::node(int ply, int depth)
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
