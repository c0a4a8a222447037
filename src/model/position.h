#ifndef TAVELO_POSITION_H
#define TAVELO_POSITION_H

#include "board.h"
#include "squareset.h"

// The position as the engine keeps it: a set of squares for each colour and
// one for the kings, the side to move, the board size and the ply. A plain
// value of a few words, copied whole to make a move. The cell table (board)
// is its view for the game, the notation and the tools.
class Position {
public:
    SquareSet white = 0;
    SquareSet black = 0;
    SquareSet kings = 0;
    int plyCount = 0;
    int size = 0;
    bool whiteToMove = true;

    Position() = default;
    explicit Position(const board& b);
    static Position start(int size);

    board view() const;
    // The cell code of (x, y), as the cell table holds it.
    unsigned char cell(int x, int y) const;

    SquareSet pieces() const { return white | black; }
    SquareSet own() const { return whiteToMove ? white : black; }
    SquareSet enemy() const { return whiteToMove ? black : white; }
    int pieceCount() const { return squares::popCount(white | black); }
    int StaringNumber() const { return (size / 2) * (size / 2 - 1) * 2; }
    // Few enough pieces left that the endgame's values apply.
    bool isGambit() const { return pieceCount() <= (StaringNumber() * 5) / 8; }
    // The key of the position: the same for the same pieces and side to move
    // on any ply, and what the transposition table is indexed by.
    unsigned int HKey() const;

    // The same pieces on the same squares, the same side to move, any ply.
    bool samePosition(const Position& o) const
    {
        return white == o.white && black == o.black && kings == o.kings && size == o.size
               && whiteToMove == o.whiteToMove;
    }
};

#endif
