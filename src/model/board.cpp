#include "board.h"

#include <QtAlgorithms>

#include <cstring>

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
// rotation brought a set bit 0, + 2.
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

// k >= 1 empty steps.
inline unsigned rotateSteps(unsigned h, int k)
{
    const quint64 t = quint64(h & 0x7FFFFFFFu) * Rotate.by[k];
    const unsigned rotated = unsigned(t & 0x7FFFFFFFu) | unsigned(t >> 31);
    return rotated | ((rotated & 1u) << 31);
}

inline unsigned pieceStep(unsigned h, int emptyBefore, unsigned v)
{
    const unsigned s = rotateSteps(h, emptyBefore + 1);
    return (s ^ v) + ((s & v & 1u) << 1);
}

} // namespace

// A rotate-with-carry over all 144 cells, column by column: cheap, and the same
// for every board size. Only the occupied cells are visited; each run of empty
// cells before one is folded into its step.
unsigned int board::HKey() const
{
    unsigned int h = whiteToMove ? 1u : 0u;
    int next = 0; // the index, x * MaxBoardSize + y, of the first cell not yet in the key
    for (int x = 0; x < MaxBoardSize; ++x) {
        unsigned occupied = columnMasks(x).occupied;
        while (occupied) {
            const int y = qCountTrailingZeroBits(occupied);
            occupied &= occupied - 1;
            const int i = x * MaxBoardSize + y;
            h = pieceStep(h, i - next, cells[x][y] & CellPieceBits);
            next = i + 1;
        }
    }
    if (next < CellCount)
        h = rotateSteps(h, CellCount - next);
    return h;
}
