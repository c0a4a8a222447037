#include "heuristic.h"

#include "position.h"

#include <algorithm>

namespace {

// The cells one diagonal step from the squares, in every direction.
CellVector around(const CellVector& s)
{
    return s.shifted<CellSet::UpRight>() | s.shifted<CellSet::DownRight>() | s.shifted<CellSet::DownLeft>()
           | s.shifted<CellSet::UpLeft>();
}

// The squares off every edge of a board of n: no piece can jump onto a square
// on the edge from both sides, so those are never controlled.
constexpr CellSet innerSquares(int n)
{
    if (n < 2)
        return CellSet{};
    CellSet s = CellSet::rect(n - 1, n - 1);
    for (quint64& w : s.w)
        w &= ~0x0001000100010001ull; // row 0
    s.w[0] &= ~0xFFFFull;            // column 0
    return s;
}

// For every size, made once.
constexpr CellSet Inner[MaxBoardSize + 1] = {
    innerSquares(0), innerSquares(1), innerSquares(2),   innerSquares(3),   innerSquares(4),
    innerSquares(5), innerSquares(6), innerSquares(7),   innerSquares(8),   innerSquares(9),
    innerSquares(10), innerSquares(11), innerSquares(12)};

// A square set and a cell set hold a column in the same order, a square set
// its six dark squares in six bits (13 bits for a pair of columns), a cell set
// all the rows in 16. The conversions move all the columns of a word of the
// cell set at once: each column's bits in the low bits of its 16, spread over
// every other row or gathered from it, the odd columns one row up.
constexpr quint64 EvenColumns = 0x0000FFFF0000FFFFull;
constexpr quint64 OddColumns = ~EvenColumns;

// The two columns of pair k, in the 16 bits of each.
inline quint64 pairColumns(SquareSet s, int k)
{
    const quint64 pair = quint64(s >> (13 * k)) & 0x1FFF;
    return (pair & 0x3F) | ((pair & 0x1F80) << 9);
}

CellSet cellsOf(SquareSet s)
{
    CellSet c;
    for (int k = 0; k < CellSet::Words; ++k) {
        quint64 v = pairColumns(s, 2 * k) | (pairColumns(s, 2 * k + 1) << 32);
        v = (v | (v << 4)) & 0x0F0F0F0F0F0F0F0Full;
        v = (v | (v << 2)) & 0x3333333333333333ull;
        v = (v | (v << 1)) & 0x5555555555555555ull;
        c.w[k] = (v & EvenColumns) | ((v & OddColumns) << 1);
    }
    return c;
}

// The dark squares of the board's rows of c: its light cells and the gutter
// are dropped.
SquareSet squaresOf(const CellSet& c)
{
    SquareSet s = 0;
    for (int k = 0; k < CellSet::Words; ++k) {
        quint64 v = ((c.w[k] & EvenColumns) | ((c.w[k] & OddColumns) >> 1)) & 0x0555055505550555ull;
        v = (v | (v >> 1)) & 0x3333333333333333ull;
        v = (v | (v >> 2)) & 0x0F0F0F0F0F0F0F0Full;
        v = (v | (v >> 4)) & 0x00FF00FF00FF00FFull;
        const quint64 pairs = (v & 0x0000003F0000003Full) | ((v >> 9) & 0x00001F8000001F80ull);
        s |= SquareSet(pairs & 0x1FFF) << (26 * k);
        s |= SquareSet(pairs >> 32) << (26 * k + 13);
    }
    return s;
}

} // namespace

CellSet heuristic::row(int y)
{
    CellSet s;
    for (quint64& w : s.w)
        w = quint64(0x0001000100010001ull) << y;
    return s;
}

// onePass with the steps as constants, so that each shift of a set is a few
// instructions.
template <int Step1, int Step2>
bool heuristic::spread(int wave, int c)
{
    const CellVector front(wave == 1 ? men[c] : layer[c][wave - 1]);
    const CellVector occupiedNow(occupied);
    const CellVector to = (front.shifted<Step1>() | front.shifted<Step2>()) & CellVector(inside);
    const CellVector free = to.without(occupiedNow).without(CellVector(control[1 - c]));
    free.store(layer[c][wave]);
    if (free.isEmpty())
        return false;
    (occupiedNow | free).store(occupied);
    (CellVector(reached[c]) | free).store(reached[c]);
    // A mark on a square that is or becomes occupied is never read.
    (CellVector(control[c]) | (around(free) & CellVector(inner))).store(control[c]);
    return true;
}

void heuristic::analyse(const Position& p)
{
    fromPosition(p);
    markAround(size);
    whiteFirst = p.whiteToMove;
    raced = false;
}

// The side to move spreads first in every wave, so its new squares control
// their neighbours before the other colour moves on.
void heuristic::race()
{
    if (raced)
        return;
    raced = true;
    int wave = 1;
    bool moved;
    do {
        if (whiteFirst) {
            moved = spread<CellSet::UpLeft, CellSet::UpRight>(wave, 0);
            moved = spread<CellSet::DownLeft, CellSet::DownRight>(wave, 1) || moved;
        } else {
            moved = spread<CellSet::DownLeft, CellSet::DownRight>(wave, 1);
            moved = spread<CellSet::UpLeft, CellSet::UpRight>(wave, 0) || moved;
        }
        waves = wave;
        ++wave;
    } while (moved && wave <= size);
}

// The race with the other colour standing still: its moves only take and
// control more squares, so every square of wave w of the race is one of wave w
// here.
template <int Step1, int Step2>
bool heuristic::mayReach(int c, const CellSet& goal) const
{
    const CellVector open = CellVector(inside).without(CellVector(occupied)).without(CellVector(control[1 - c]));
    const CellVector target(goal);
    CellVector front(men[c]);
    for (int wave = 1; wave <= size; ++wave) {
        front = (front.shifted<Step1>() | front.shifted<Step2>()) & open;
        if (front.isEmpty())
            return false;
        if (!(front & target).isEmpty())
            return true;
    }
    return false;
}

bool heuristic::canPass(bool& white, bool& black)
{
    if (!raced && !mayReach<CellSet::UpLeft, CellSet::UpRight>(0, row(size - 1))
        && !mayReach<CellSet::DownLeft, CellSet::DownRight>(1, row(0))) {
        white = black = false;
        return false;
    }
    race();
    white = !((reached[0] | reached[1]) & row(size - 1)).isEmpty();
    black = !(reached[1] & row(0)).isEmpty();
    return white || black;
}

// Walks back from the crowning row along squares reached one wave earlier each,
// marking every run that leads there. Only the marks of the row behind are
// needed, one set per layer.
void heuristic::findPassage(int colour)
{
    race();
    markLastLinePassage(colour);
    const int c = side(colour);
    const bool white = colour == CellWhite;
    const int first = white ? size - 2 : 1;
    const int last = white ? 1 : size - 3;
    const int dir = white ? -1 : 1;
    // The two steps from a square to the squares that continue it.
    const int ahead1 = white ? CellSet::UpLeft : CellSet::DownLeft;
    const int ahead2 = white ? CellSet::UpRight : CellSet::DownRight;
    CellSet ahead[MaxLayers + 1];
    const CellSet crown = row(first - dir);
    ahead[0] = CellSet{};
    for (int k = 1; k <= waves; ++k)
        ahead[k] = layer[c][k] & crown;
    ahead[waves + 1] = CellSet{};
    for (int y = first; white ? y >= last : y <= last; y += dir) {
        // A square of reach k + 1 continues a marked square of reach k + 2 next to it.
        const CellSet here = row(y);
        CellSet marked{};
        for (int k = 0; k <= waves; ++k) {
            const CellSet next = ahead[k + 1];
            const CellSet m = layer[c][k] & here & (next.shifted(-ahead1) | next.shifted(-ahead2));
            ahead[k] = m;
            marked = marked | m;
        }
        passage[c] = passage[c] | marked;
        // A row without a mark leaves nothing for the rows behind it.
        if (marked.isEmpty())
            break;
    }
}

// Pieces and reached squares of each colour, counted once the race is over.
int heuristic::freedom()
{
    // Each side counts at most 4 squares: with 4 pieces each it is 0, whatever
    // the race.
    if (!raced && layer[0][0].count() >= 4 && layer[1][0].count() >= 4)
        return 0;
    race();
    const int white = (layer[0][0] | reached[0]).count();
    const int black = (layer[1][0] | reached[1]).count();
    return std::min(white, 4) - std::min(black, 4);
}

int heuristic::getPassage(int x, int y) const
{
    const int i = CellSet::index(x, y);
    if (passage[1].has(i))
        return 8;
    if (passage[0].has(i))
        return 4;
    return 0;
}

void heuristic::fromPosition(const Position& p)
{
    size = p.size;
    waves = 0;
    inside = Inside[size];
    inner = Inner[size];
    const CellSet kings = cellsOf(p.kings);
    layer[0][0] = cellsOf(p.white) & inside;
    layer[1][0] = cellsOf(p.black) & inside;
    occupied = layer[0][0] | layer[1][0];
    for (int c = 0; c < 2; ++c) {
        men[c] = layer[c][0] & ~kings;
        control[c] = reached[c] = passage[c] = CellSet{};
    }
}

SquareSet heuristic::passageSquares() const
{
    return squaresOf(passage[0] | passage[1]);
}

void heuristic::markAround(int n)
{
    const CellSet within = CellSet::rect(n, n);
    markXYAround(layer[0][0] & within, CellWhite);
    markXYAround(layer[1][0] & within, CellBlack);
}

// A mark on a square that is or becomes occupied is never read.
void heuristic::markXYAround(const CellSet& squares, int colour)
{
    CellSet& marks = control[side(colour)];
    (CellVector(marks) | (around(CellVector(squares)) & CellVector(inner))).store(marks);
}

// Men (never kings) reached in this wave step onto the free squares ahead that
// the other colour does not control.
bool heuristic::onePass(int dy, int wave, int colour)
{
    const int c = side(colour);
    return dy > 0 ? spread<CellSet::UpLeft, CellSet::UpRight>(wave, c)
                  : spread<CellSet::DownLeft, CellSet::DownRight>(wave, c);
}

void heuristic::markLastLinePassage(int colour)
{
    race();
    const int c = side(colour);
    passage[c] = passage[c] | (reached[c] & row(colour == CellBlack ? 0 : size - 1));
}

heuristic::Entry heuristic::entry(int x, int y) const
{
    if (!raced) {
        heuristic done = *this;
        done.race();
        return done.entry(x, y);
    }
    Entry e;
    const int i = CellSet::index(x, y);
    for (int c = 0; c < 2; ++c) {
        const int colourBit = c == 0 ? CellWhite : CellBlack;
        for (int k = 0; k <= waves; ++k) {
            if (!layer[c][k].has(i))
                continue;
            e.reach = k + 1;
            e.flags = colourBit | (k > 0 || men[c].has(i) ? CellMan : CellKing);
            if (passage[c].has(i))
                e.flags |= PassageMark;
            return e;
        }
    }
    if (control[0].has(i))
        e.flags |= WhiteControl;
    if (control[1].has(i))
        e.flags |= BlackControl;
    return e;
}
