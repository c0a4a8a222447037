#ifndef TAVELO_TREEBYTES_H
#define TAVELO_TREEBYTES_H

#include "abstractengine.h"

#include <QtGlobal>

// What one listed position costs while the search keeps it: the list's moves,
// the squares of long paths that do not fit inside a move, the board and the
// engine. An estimate, but a deterministic one: the same search keeps the same tree.
inline qint64 treeBytes(const MoveList& list)
{
    // The board, the engine and the list's block, each with the allocator's own share.
    constexpr qint64 PerBlock = 32;
    constexpr qint64 PerPosition = sizeof(board) + sizeof(AbstractEngine) + 3 * PerBlock;
    qint64 bytes = PerPosition + qint64(list.capacity()) * qint64(sizeof(LegalMove));
    // Only a long capture outgrows the room inside a move.
    if (!list.isEmpty() && list.first().isCapture())
        for (const LegalMove& m : list) {
            if (m.path.size() > XYArray::InlineCapacity)
                bytes += qint64(m.path.size()) * qint64(sizeof(XY)) + PerBlock;
            if (m.taken.size() > XYArray::InlineCapacity)
                bytes += qint64(m.taken.size()) * qint64(sizeof(XY)) + PerBlock;
        }
    return bytes;
}

#endif
