#ifndef TAVELO_REFERENCEKEY_H
#define TAVELO_REFERENCEKEY_H

#include "board.h"

// The position key as defined, cell by cell: a rotate-with-carry over the
// piece bits of all 144 cells of the table, the side to move first. The
// engine computes it from its sets (Position::HKey); this is what it must give.
inline unsigned referenceKey(const board& b)
{
    unsigned h = b.whiteToMove ? 1u : 0u;
    for (int x = 0; x < MaxBoardSize; ++x)
        for (int y = 0; y < MaxBoardSize; ++y) {
            h = (h << 1) ^ (b.cells[x][y] & CellPieceBits);
            if (h & 0x80000000u)
                h += 1;
        }
    return h;
}

#endif
