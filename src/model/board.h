#ifndef TAVELO_BOARD_H
#define TAVELO_BOARD_H

#include "xy.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Cell bits. Code tests single bits, never whole codes: the marks travel with a piece.
enum CellBits : unsigned char {
    CellMan = 1,
    CellKing = 2,
    CellWhite = 4,
    CellBlack = 8,
    CellTaken = 16,     // jumped in the capture being built or animated; still on its square
    CellQuietMark = 32, // the man had a quiet move when moves were last listed
    CellPieceBits = 15  // what the hash key and the table compare
};

enum PieceCodes : unsigned char {
    WhiteMan = CellWhite | CellMan,
    WhiteKing = CellWhite | CellKing,
    BlackMan = CellBlack | CellMan,
    BlackKing = CellBlack | CellKing
};

constexpr int MaxBoardSize = 12;

// A position: a plain value, copied whole wherever it is kept.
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
    int StaringNumber() const;
    bool isGambit() const;
    unsigned int HKey() const;
    // The same pieces on the same squares of a board of the same size, the same
    // side to move: the marks a listing or a capture leaves are not compared.
    bool samePosition(const board& other) const;

    // Values a never-searched position carries.
    static constexpr int UnsearchedAlpha = 777;
    static constexpr int UnsearchedHorizon = -1;

    unsigned char whiteToMove = 1;
    int plyCount = 0;
    unsigned char cells[MaxBoardSize][MaxBoardSize];
    int storedScore = 0;
    int storedParentAlpha = UnsearchedAlpha;
    int storedAlpha = UnsearchedAlpha;
    int storedHorizon = UnsearchedHorizon;
    int size = 0;
};

#if defined(__SSE2__)
// Column x of b's table in the low 12 bytes of a register; the 4 bytes above
// are those that follow it, or zero after the last column. 16 bytes from a
// column's start stay inside the table except for the last column, whose 12
// bytes are read as 8 and 4.
inline __m128i columnBytes(const board& b, int x)
{
    if (x < MaxBoardSize - 1)
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.cells[x]));
    long long lo;
    int hi;
    std::memcpy(&lo, b.cells[x], 8);
    std::memcpy(&hi, b.cells[x] + 8, 4);
    return _mm_set_epi64x(hi, lo);
}
#endif

#endif
