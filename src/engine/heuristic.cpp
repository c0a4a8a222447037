#include "heuristic.h"

#include <QtAlgorithms>

#include <algorithm>

namespace {

// The squares diagonally next to xs in an adjacent row, before the row's bounds.
inline unsigned besides(unsigned xs)
{
    return (xs << 1) | (xs >> 1);
}

} // namespace

// The side to move spreads first in every wave, so its new squares control
// their neighbours before the other colour moves on.
void heuristic::analyse(board* b)
{
    fromBoard(b);
    markAround(size);
    int wave = 1;
    bool moved;
    do {
        if (b->whiteToMove) {
            moved = onePass(+1, wave, CellWhite);
            moved = onePass(-1, wave, CellBlack) || moved;
        } else {
            moved = onePass(-1, wave, CellBlack);
            moved = onePass(+1, wave, CellWhite) || moved;
        }
        waves = wave;
        ++wave;
    } while (moved && wave <= size);
}

bool heuristic::canPass(bool& white, bool& black)
{
    white = (reached[0][size - 1] | reached[1][size - 1]) != 0;
    black = reached[1][0] != 0;
    return white || black;
}

// Walks back from the crowning row along squares reached one wave earlier each,
// marking every run that leads there. Only the marks of the row behind are
// needed, one word per layer.
void heuristic::findPassage(int colour)
{
    markLastLinePassage(colour);
    const int c = side(colour);
    const bool white = colour == CellWhite;
    const int first = white ? size - 2 : 1;
    const int last = white ? 1 : size - 3;
    const int dir = white ? -1 : 1;
    const int succ = white ? 1 : -1;
    unsigned ahead[MaxLayers + 1] = {};
    for (int k = 1; k <= waves; ++k)
        ahead[k] = layer[c][k][first + succ];
    for (int y = first; white ? y >= last : y <= last; y += dir) {
        // A square of reach k + 1 continues a marked square of reach k + 2 beside it.
        unsigned marked = 0;
        for (int k = 0; k <= waves; ++k) {
            const unsigned m = layer[c][k][y] & besides(ahead[k + 1]);
            ahead[k] = m;
            marked |= m;
        }
        passage[c][y] |= marked;
        // A row without a mark leaves nothing for the rows behind it.
        if (!marked)
            break;
    }
}

int heuristic::freedom()
{
    return std::min(count[0], 4) - std::min(count[1], 4);
}

int heuristic::getPassage(int x, int y)
{
    const unsigned bit = 1u << x;
    if (passage[1][y] & bit)
        return 8;
    if (passage[0][y] & bit)
        return 4;
    return 0;
}

void heuristic::fromBoard(board* b)
{
    size = b->size;
    waves = 0;
    rowMask = (1u << size) - 1;
    innerMask = rowMask & ~1u & ~(1u << (size - 1));
    for (int y = 0; y < size; ++y) {
        occupied[y] = 0;
        for (int c = 0; c < 2; ++c) {
            layer[c][0][y] = 0;
            men[c][y] = 0;
            control[c][y] = 0;
            reached[c][y] = 0;
            passage[c][y] = 0;
        }
    }
    count[0] = count[1] = 0;
    // The board is kept by columns, the race by rows.
    for (int x = 0; x < size; ++x) {
        const ColumnMasks m = b->columnMasks(x);
        const unsigned bit = 1u << x;
        for (int c = 0; c < 2; ++c) {
            unsigned pieces = (c == 0 ? m.white : m.black) & rowMask;
            count[c] += bitCount(pieces);
            while (pieces) {
                const int y = qCountTrailingZeroBits(pieces);
                pieces &= pieces - 1;
                layer[c][0][y] |= bit;
                occupied[y] |= bit;
                if (m.men & (1u << y))
                    men[c][y] |= bit;
            }
        }
    }
}

void heuristic::markAround(int n)
{
    for (int y = 0; y < n; ++y) {
        markXYAround(y, layer[0][0][y], CellWhite);
        markXYAround(y, layer[1][0][y], CellBlack);
    }
}

// Squares on the edge are never controlled: no piece can jump onto them from
// both sides. A mark on a square that is or becomes occupied is never read.
void heuristic::markXYAround(int y, unsigned xs, int colour)
{
    if (!xs)
        return;
    unsigned* marks = control[side(colour)];
    const unsigned around = besides(xs) & innerMask;
    if (y - 1 >= 1 && y - 1 <= size - 2)
        marks[y - 1] |= around;
    if (y + 1 >= 1 && y + 1 <= size - 2)
        marks[y + 1] |= around;
}

// Men (never kings) reached in this wave step onto the free squares ahead that
// the other colour does not control.
bool heuristic::onePass(int dy, int wave, int colour)
{
    const int c = side(colour);
    const unsigned* front = wave == 1 ? men[c] : layer[c][wave - 1];
    const unsigned* forbidden = control[1 - c];
    unsigned* next = layer[c][wave];
    bool any = false;
    for (int y = 0; y < size; ++y)
        next[y] = 0;
    for (int y = 0; y < size; ++y) {
        const int ny = y + dy;
        if (!front[y] || ny < 0 || ny >= size)
            continue;
        const unsigned to = besides(front[y]) & rowMask & ~occupied[ny] & ~forbidden[ny];
        if (!to)
            continue;
        next[ny] = to;
        occupied[ny] |= to;
        reached[c][ny] |= to;
        count[c] += bitCount(to);
        markXYAround(ny, to, colour);
        any = true;
    }
    return any;
}

void heuristic::markLastLinePassage(int colour)
{
    const int c = side(colour);
    const int y = colour == CellBlack ? 0 : size - 1;
    passage[c][y] |= reached[c][y];
}

heuristic::Entry heuristic::entry(int x, int y) const
{
    Entry e;
    const unsigned bit = 1u << x;
    for (int c = 0; c < 2; ++c) {
        const int colourBit = c == 0 ? CellWhite : CellBlack;
        for (int k = 0; k <= waves; ++k) {
            if (!(layer[c][k][y] & bit))
                continue;
            e.reach = k + 1;
            e.flags = colourBit | (k > 0 || (men[c][y] & bit) ? CellMan : CellKing);
            if (passage[c][y] & bit)
                e.flags |= PassageMark;
            return e;
        }
    }
    if (control[0][y] & bit)
        e.flags |= WhiteControl;
    if (control[1][y] & bit)
        e.flags |= BlackControl;
    return e;
}
