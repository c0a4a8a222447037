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
