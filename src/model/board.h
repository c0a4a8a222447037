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

// The pieces of one column as masks: bit y set when cell (x, y) holds one.
struct ColumnMasks {
    unsigned white;
    unsigned black;
    unsigned men;
    unsigned kings;
    unsigned occupied; // any piece bit, even of a cell without a colour
};

// The set bits of v, with no need of a population-count instruction.
inline int bitCount(unsigned long long v)
{
    v = v - ((v >> 1) & 0x5555555555555555ull);
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return int((v * 0x0101010101010101ull) >> 56);
}

// A position: a plain value, copied whole wherever it is kept.
class board {
public:
    explicit board(int size = 0);
    explicit board(const board* other) { *this = *other; }
    board(const board&) = default;
    board& operator=(const board&) = default;

    unsigned char* Get(const XY& p) { return &cells[p.x][p.y]; }
    const unsigned char* Get(const XY& p) const { return &cells[p.x][p.y]; }

    // A column is 12 bytes in a row: it is read whole, with no branch per square.
    ColumnMasks columnMasks(int x) const;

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

static_assert(CellMan == 1 && CellKing == 2 && CellWhite == 4 && CellBlack == 8, "the column masks read these bits");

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

inline ColumnMasks board::columnMasks(int x) const
{
    const __m128i v = columnBytes(*this, x);
    // Bit 7 of every byte after a left shift by 7 - k is bit k of that byte.
    const unsigned rows = (1u << MaxBoardSize) - 1;
    const __m128i empty = _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(CellPieceBits)), _mm_setzero_si128());
    return {unsigned(_mm_movemask_epi8(_mm_slli_epi16(v, 7 - 2))) & rows,
            unsigned(_mm_movemask_epi8(_mm_slli_epi16(v, 7 - 3))) & rows,
            unsigned(_mm_movemask_epi8(_mm_slli_epi16(v, 7 - 0))) & rows,
            unsigned(_mm_movemask_epi8(_mm_slli_epi16(v, 7 - 1))) & rows,
            ~unsigned(_mm_movemask_epi8(empty)) & rows};
}
#else
inline ColumnMasks board::columnMasks(int x) const
{
    ColumnMasks m{0, 0, 0, 0, 0};
    for (int y = 0; y < MaxBoardSize; ++y) {
        const unsigned c = cells[x][y];
        m.white |= ((c >> 2) & 1u) << y;
        m.black |= ((c >> 3) & 1u) << y;
        m.men |= (c & 1u) << y;
        m.kings |= ((c >> 1) & 1u) << y;
        m.occupied |= unsigned((c & CellPieceBits) != 0) << y;
    }
    return m;
}
#endif

#endif
