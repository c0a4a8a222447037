#include "position.h"

namespace {

constexpr int CellCount = MaxBoardSize * MaxBoardSize;

// The index of each square's cell in the table, x * MaxBoardSize + y: the key
// walks the cells in that order, which is the order of the bits.
struct CellIndex {
    unsigned char of[128];
};

constexpr CellIndex cellIndex()
{
    CellIndex t{};
    for (int x = 0; x < MaxBoardSize; ++x)
        for (int y = x % 2; y < MaxBoardSize; y += 2)
            t.of[squares::bit(x, y)] = static_cast<unsigned char>(x * MaxBoardSize + y);
    return t;
}

constexpr CellIndex Cell = cellIndex();

// A rotation of 31 bits by k, as a product with 2^(k % 31) folded back; the
// bits are kept one place up, in bits 1 to 31 (see board::HKey).
constexpr quint64 rotation(int k)
{
    return quint64(1) << (k % 31);
}

inline unsigned rotateSteps(unsigned h, int k)
{
    const quint64 t = quint64(h) * rotation(k);
    return unsigned(t) + 2 * unsigned(t >> 32);
}

} // namespace

Position::Position(const board& b) : plyCount(b.plyCount), size(b.size), whiteToMove(b.whiteToMove != 0)
{
    for (int x = 0; x < size; ++x)
        for (int y = x % 2; y < size; y += 2) {
            const unsigned char c = b.cells[x][y];
            const SquareSet s = squares::at(x, y);
            if (c & CellWhite)
                white |= s;
            else if (c & CellBlack)
                black |= s;
            if ((c & CellKing) && (c & (CellWhite | CellBlack)))
                kings |= s;
        }
}

Position Position::start(int n)
{
    return Position(board(n));
}

unsigned char Position::cell(int x, int y) const
{
    if (x < 0 || y < 0 || x >= squares::MaxSize || y >= squares::MaxSize || (x + y) % 2 != 0)
        return 0;
    const SquareSet s = squares::at(x, y);
    if (!((white | black) & s))
        return 0;
    return ((white & s) ? CellWhite : CellBlack) | ((kings & s) ? CellKing : CellMan);
}

board Position::view() const
{
    board b(size);
    b.clear();
    b.whiteToMove = whiteToMove;
    b.plyCount = plyCount;
    squares::forEach(white | black, [&](int i) {
        const XY p = squares::xy(i);
        b.cells[p.x][p.y] = cell(p.x, p.y);
    });
    return b;
}

// board::HKey's rotate-with-carry over the 144 cells, visiting only the
// occupied ones: the bits rise in the order of the cells.
unsigned int Position::HKey() const
{
    unsigned h = whiteToMove ? 2u : 0u;
    unsigned rotated = 0;
    unsigned piece = 0;
    int next = 0;
    const SquareSet all = white | black;
    squares::forEach(all, [&](int bit) {
        const int i = Cell.of[bit];
        const SquareSet s = squares::one(bit);
        const unsigned code = ((white & s) ? CellWhite : CellBlack) | ((kings & s) ? CellKing : CellMan);
        rotated = rotateSteps(h, i - next + 1);
        piece = code << 1;
        h = (rotated ^ piece) + 2 * (rotated & piece & 2u);
        next = i + 1;
    });
    if (next < CellCount) {
        rotated = rotateSteps(h, CellCount - next);
        return (rotated >> 1) | ((rotated & 2u) << 30);
    }
    const unsigned carried = h < (rotated ^ piece) ? 1u : 0u;
    return (h >> 1) | ((((rotated >> 1) ^ carried) & 1u) << 31);
}
