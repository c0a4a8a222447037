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

// A rotation of 31 bits by k, as a product with 2^(k % 31) folded back: a
// shift by a variable count is slow on common processors, a product from a
// table is not. The bits are kept one place up, in bits 1 to 31 (see HKey).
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

static_assert(CellMan == 1 && CellKing == 2 && CellWhite == 4 && CellBlack == 8, "the codes HKey makes");

inline unsigned rotateSteps(unsigned h, int k)
{
    const quint64 t = quint64(h) * Rotate.by[k];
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

// The key is a rotate-with-carry over the piece bits v of all 144 cells of the
// table, cell x * 12 + y in turn, starting from 1 when White is to move: each
// cell makes h = (h << 1) ^ v, plus one when that sets bit 31.
//
// Over an empty cell (v = 0) the step moves bit 30 both to bit 31 and to bit
// 0: the low 31 bits rotate by one and bit 31 becomes a copy of bit 0. With v
// even (a king) the plus one only sets bit 0 as well, so the step is the empty
// one followed by ^ v; with v odd (a man) bit 0 is set already and the one
// carries: ^ v, then + 2. So a run of k empty cells and the piece after it is
// one rotation by k + 1 of the low 31 bits, then ^ v and, for a man whose
// rotation brought a set bit 0, + 2. The next rotation drops bit 31 again:
// only the last step's bit 31 reaches the key. Between steps the low 31 bits
// are kept one place up, in bits 1 to 31, where what carries past them falls
// out of the word by itself. Only the occupied squares are visited, a word of
// the sets at a time.
unsigned int Position::HKey() const
{
    unsigned h = whiteToMove ? 2u : 0u;
    unsigned rotated = 0;
    unsigned piece = 0;
    int next = 0;
    auto visit = [&](quint64 occupied, quint64 whites, quint64 crowned, int base) {
        for (; occupied; occupied &= occupied - 1) {
            const int b = __builtin_ctzll(occupied);
            const int i = Cell.of[base + b];
            // CellWhite (4) or CellBlack (8), and CellKing (2) or CellMan (1).
            const unsigned code = (8u >> ((whites >> b) & 1)) | (1u << ((crowned >> b) & 1));
            rotated = rotateSteps(h, i - next + 1);
            piece = code << 1;
            h = (rotated ^ piece) + 2 * (rotated & piece & 2u);
            next = i + 1;
        }
    };
    const SquareSet all = white | black;
    visit(quint64(all), quint64(white), quint64(kings), 0);
    visit(quint64(all >> 64), quint64(white >> 64), quint64(kings >> 64), 64);
    if (next < CellCount) {
        rotated = rotateSteps(h, CellCount - next);
        return (rotated >> 1) | ((rotated & 2u) << 30);
    }
    // The last step's bit 31: the copy of its rotated bit 0, flipped by what
    // carried past the 31 bits.
    const unsigned carried = h < (rotated ^ piece) ? 1u : 0u;
    return (h >> 1) | ((((rotated >> 1) ^ carried) & 1u) << 31);
}
