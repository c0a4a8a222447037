#ifndef TAVELO_LOCKEDPOSITION_H
#define TAVELO_LOCKEDPOSITION_H

#include "board.h"

// A board of `size` squares full of pieces, White's half and Black's, that can
// neither move nor take, but for one king a side in a pen of two squares in
// its own corner: under every rule set each side's only move steps its king to
// the other square of its pen, so the start comes back every fourth ply and a
// game from it is drawn by the repetition at ply 8.
inline board lockedPosition(int size)
{
    board b(size);
    b.clear();
    b.whiteToMove = 1;
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y)
            if ((x + y) % 2 == 0)
                b.cells[x][y] = y < size / 2 ? WhiteMan : BlackMan;
    b.cells[size - 1][1] = WhiteKing;
    b.cells[size - 2][0] = 0;
    b.cells[0][size - 2] = BlackKing;
    b.cells[1][size - 1] = 0;
    return b;
}

#endif
