#include "board.h"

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

// A rotate-with-carry over all 144 cells: cheap, and the same for every board size.
unsigned int board::HKey() const
{
    unsigned int h = whiteToMove ? 1u : 0u;
    for (int x = 0; x < MaxBoardSize; ++x)
        for (int y = 0; y < MaxBoardSize; ++y) {
            h = (h << 1) ^ (cells[x][y] & CellPieceBits);
            if (h & 0x80000000u)
                h += 1;
        }
    return h;
}
