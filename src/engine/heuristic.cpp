#include "heuristic.h"

#include <algorithm>

namespace {

inline bool onBoard(int x, int y)
{
    return unsigned(x) < unsigned(XY::B_SIZE) && unsigned(y) < unsigned(XY::B_SIZE);
}

// Squares on the edge are never controlled: no piece can jump onto them from both sides.
inline bool inner(int x, int y)
{
    return x >= 1 && x <= XY::B_SIZE - 2 && y >= 1 && y <= XY::B_SIZE - 2;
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
        ++wave;
    } while (moved && wave <= size);
}

bool heuristic::canPass(bool& white, bool& black)
{
    white = false;
    black = false;
    for (int x = 0; x < size; ++x) {
        if (grid[x][size - 1].reach > 1)
            white = true;
        if (grid[x][0].reach > 1 && (grid[x][0].flags & CellBlack))
            black = true;
    }
    return white || black;
}

// Walks back from the crowning row along squares reached one wave earlier each,
// marking every run that leads there.
void heuristic::findPassage(int colour)
{
    markLastLinePassage(colour);
    const bool white = colour == CellWhite;
    const int first = white ? size - 2 : 1;
    const int last = white ? 1 : size - 3;
    const int dir = white ? -1 : 1;
    const int succ = white ? 1 : -1;
    for (int y = first; white ? y >= last : y <= last; y += dir) {
        bool marked = false;
        for (int x = 0; x < size; ++x) {
            Entry& e = grid[x][y];
            if (e.reach < 1 || !(e.flags & colour))
                continue;
            for (int nx = x - 1; nx <= x + 1; nx += 2) {
                const int ny = y + succ;
                if (!onBoard(nx, ny))
                    continue;
                const Entry& s = grid[nx][ny];
                if (s.reach >= 1 && (s.flags & colour) && (s.flags & PassageMark)
                    && s.reach == e.reach + 1) {
                    e.flags |= PassageMark;
                    marked = true;
                    break;
                }
            }
        }
        // A row without a mark leaves nothing for the rows behind it.
        if (!marked)
            break;
    }
}

int heuristic::freedom()
{
    int w = 0;
    int bl = 0;
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) {
            if (grid[x][y].flags & CellWhite)
                ++w;
            if (grid[x][y].flags & CellBlack)
                ++bl;
        }
    return std::min(w, 4) - std::min(bl, 4);
}

int heuristic::getPassage(int x, int y)
{
    const int f = grid[x][y].flags;
    if ((f & PassageMark) && (f & CellBlack))
        return 8;
    if ((f & PassageMark) && (f & CellWhite))
        return 4;
    return 0;
}

void heuristic::fromBoard(board* b)
{
    size = b->size;
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y)
            if (b->cells[x][y] != 0) {
                grid[x][y].reach = 1;
                grid[x][y].flags = b->cells[x][y];
            }
}

void heuristic::markAround(int n)
{
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const Entry& e = grid[x][y];
            if (e.reach != 1)
                continue;
            if (e.flags & CellWhite)
                markXYAround(x, y, CellWhite);
            if (e.flags & CellBlack)
                markXYAround(x, y, CellBlack);
        }
}

void heuristic::markXYAround(int x, int y, int colour)
{
    const int mark = colour == CellWhite ? WhiteControl : BlackControl;
    const int around[4][2] = {{x - 1, y + 1}, {x + 1, y + 1}, {x - 1, y - 1}, {x + 1, y - 1}};
    for (const auto& p : around)
        if (inner(p[0], p[1]) && grid[p[0]][p[1]].reach == 0)
            grid[p[0]][p[1]].flags |= mark;
}

// Men (never kings) reached in this wave step onto the free squares ahead that
// the other colour does not control.
bool heuristic::onePass(int dy, int wave, int colour)
{
    const int forbidden = colour == CellBlack ? WhiteControl : BlackControl;
    bool any = false;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Entry& e = grid[x][y];
            if (e.reach != wave || !(e.flags & colour) || !(e.flags & CellMan))
                continue;
            const int ny = y + dy;
            for (int nx = x - 1; nx <= x + 1; nx += 2) {
                if (!onBoard(nx, ny))
                    continue;
                Entry& n = grid[nx][ny];
                if (n.reach != 0 || (n.flags & forbidden))
                    continue;
                n.reach = wave + 1;
                n.flags = colour + CellMan;
                markXYAround(nx, ny, colour);
                any = true;
            }
        }
    return any;
}

void heuristic::markLastLinePassage(int colour)
{
    const int y = colour == CellBlack ? 0 : size - 1;
    for (int x = 0; x < size; ++x) {
        Entry& e = grid[x][y];
        if (e.reach > 1 && (e.flags & colour))
            e.flags |= PassageMark;
    }
}
