#include "board.h"

#include <QtAlgorithms>

#include <cstring>
#include <iterator>

board::board(int n)
{
    size = n;
    startPos(n);
    plyCount = 0;
}

void board::startPos(int n)
{
    whiteToMove = 1;
    plyCount = 0;
    size = n;
    clear();
    const int rows = n / 2 - 1;
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < rows; ++y)
            if ((x + y) % 2 == 0)
                cells[x][y] = WhiteMan;
        for (int y = n - rows; y < n; ++y)
            if ((x + y) % 2 == 0)
                cells[x][y] = BlackMan;
    }
}

void board::clear()
{
    std::memset(cells, 0, sizeof cells);
}

void board::countPieces(int& white, int& black) const
{
    white = black = 0;
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) {
            if (cells[x][y] & CellWhite)
                ++white;
            if (cells[x][y] & CellBlack)
                ++black;
        }
}

int board::StaringNumber() const
{
    return (size / 2) * (size / 2 - 1) * 2;
}

bool board::isGambit() const
{
    int occupied = 0;
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y)
            if (cells[x][y] != 0)
                ++occupied;
    return occupied <= (StaringNumber() * 5) / 8;
}

bool board::samePosition(const board& other) const
{
    if (size != other.size || bool(whiteToMove) != bool(other.whiteToMove))
        return false;
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y)
            if ((cells[x][y] & CellPieceBits) != (other.cells[x][y] & CellPieceBits))
                return false;
    return true;
}

namespace {

// The key's step over a cell with piece bits v is h = (h << 1) ^ v, plus one
// when that sets bit 31. Over an empty cell (v = 0) the step moves bit 30 both
// to bit 31 and to bit 0: the low 31 bits rotate by one and bit 31 becomes a
// copy of bit 0. With v even (a king) the plus one only sets bit 0 as well, so
// the step is the empty one followed by ^ v; with v odd (a man) bit 0 is set
// already and the one carries: ^ v, then + 2.
//
// So a run of k empty cells and the piece after it is one rotation by k + 1 of
// the low 31 bits, bit 31 copied from bit 0, then ^ v and, for a man whose
// rotation brought a set bit 0, + 2. The next rotation drops bit 31 again:
// only the last step's bit 31 reaches the key. Between steps the low 31 bits
// are kept one place up, in bits 1 to 31, where what carries past them falls
// out of the word by itself.
constexpr int CellCount = MaxBoardSize * MaxBoardSize;

// A rotation of 31 bits by r is a product with 2^r folded back: the bits
// pushed past bit 30 come round to the bottom. A shift by a variable count is
// slow on common processors; a product from a table is not. Rotate[k] is
// 2^(k % 31) for every run length k.
struct Rotations {
    quint64 by[CellCount + 1];
};

constexpr Rotations rotations()
{
    Rotations t{};
    for (int k = 0; k <= CellCount; ++k)
        t.by[k] = quint64(1) << (k % 31);
    return t;
}

constexpr Rotations Rotate = rotations();

// The 31 bits, kept in bits 1 to 31 of h, after k >= 1 empty steps: the bits
// moved past bit 31 come back from the high word.
inline unsigned rotateSteps(unsigned h, int k)
{
    const quint64 t = quint64(h) * Rotate.by[k];
    return unsigned(t) + 2 * unsigned(t >> 32);
}

// The occupied cells, bit i for the cell at byte i of the cell table. One loop
// over few long words ends less often at an unforeseen point than one per column.
struct Occupied {
    quint64 words[(CellCount + 63) / 64];
};

static_assert(sizeof(board::cells) == CellCount, "the cell table is one block");

#if defined(__SSE2__)
inline quint64 occupied16(const unsigned char* cells, int block)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + 16 * block));
    const __m128i empty = _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(CellPieceBits)), _mm_setzero_si128());
    return quint64(~unsigned(_mm_movemask_epi8(empty)) & 0xFFFFu);
}

inline Occupied occupiedCells(const unsigned char* cells)
{
    static_assert(CellCount == 9 * 16, "nine blocks of 16 cells");
    return {{occupied16(cells, 0) | occupied16(cells, 1) << 16 | occupied16(cells, 2) << 32
                 | occupied16(cells, 3) << 48,
             occupied16(cells, 4) | occupied16(cells, 5) << 16 | occupied16(cells, 6) << 32
                 | occupied16(cells, 7) << 48,
             occupied16(cells, 8)}};
}
#else
inline Occupied occupiedCells(const unsigned char* cells)
{
    Occupied o{};
    for (int i = 0; i < CellCount; ++i)
        o.words[i / 64] |= quint64((cells[i] & CellPieceBits) != 0) << (i % 64);
    return o;
}
#endif

} // namespace

// A rotate-with-carry over all 144 cells, column by column: cheap, and the same
// for every board size. Only the occupied cells are visited; each run of empty
// cells before one is folded into its step.
unsigned int board::HKey() const
{
    const unsigned char* c = &cells[0][0];
    const Occupied occupied = occupiedCells(c);
    unsigned h = whiteToMove ? 2u : 0u;
    unsigned rotated = 0; // of the last step, and its piece bits one place up
    unsigned piece = 0;
    int next = 0; // the index of the first cell not yet in the key
    for (int w = 0; w < int(std::size(occupied.words)); ++w) {
        quint64 bits = occupied.words[w];
        while (bits) {
            const int i = 64 * w + qCountTrailingZeroBits(bits);
            bits &= bits - 1;
            rotated = rotateSteps(h, i - next + 1);
            piece = unsigned(c[i] & CellPieceBits) << 1;
            h = (rotated ^ piece) + 2 * (rotated & piece & 2u);
            next = i + 1;
        }
    }
    if (next < CellCount) {
        rotated = rotateSteps(h, CellCount - next);
        return (rotated >> 1) | ((rotated & 2u) << 30);
    }
    // The last step's bit 31: the copy of its rotated bit 0, flipped by what
    // carried past the 31 bits.
    const unsigned carried = h < (rotated ^ piece) ? 1u : 0u;
    return (h >> 1) | ((((rotated >> 1) ^ carried) & 1u) << 31);
}
