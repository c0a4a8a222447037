#ifndef TAVELO_BOARD_H
#define TAVELO_BOARD_H

#include "xy.h"

// Cell bits. Code tests single bits, never whole codes: the marks travel with a piece.
enum CellBits : unsigned char {
    CellMan = 1,
    CellKing = 2,
    CellWhite = 4,
    CellBlack = 8,
    CellTaken = 16,     // jumped in the capture being animated; still on its square
    CellPieceBits = 15  // the piece, without the mark
};

enum PieceCodes : unsigned char {
    WhiteMan = CellWhite | CellMan,
    WhiteKing = CellWhite | CellKing,
    BlackMan = CellBlack | CellMan,
    BlackKing = CellBlack | CellKing
};

constexpr int MaxBoardSize = 12;

// The cell table of a position: the view the game, the notation and the
// tools read and write; the engine works on Position. A plain value, copied
// whole wherever it is kept.
class board {
public:
    explicit board(int size = 0);
    explicit board(const board* other) { *this = *other; }
    board(const board&) = default;
    board& operator=(const board&) = default;

    unsigned char* Get(const XY& p) { return &cells[p.x][p.y]; }
    const unsigned char* Get(const XY& p) const { return &cells[p.x][p.y]; }

    void startPos(int size);
    void clear();
    void countPieces(int& white, int& black) const;
    // The same pieces on the same squares of a board of the same size, the same
    // side to move: the taken marks an animation leaves are not compared.
    bool samePosition(const board& other) const;

    unsigned char whiteToMove = 1;
    int plyCount = 0;
    unsigned char cells[MaxBoardSize][MaxBoardSize];
    int size = 0;
};

#endif
