#include "squaresvalue.h"

#include <cstring>

SquaresValue::SquaresValue(int n, bool gambit)
{
    reFill(n, gambit);
}

// Later steps overwrite earlier ones, so the order matters.
void SquaresValue::reFill(int n, bool gambit)
{
    size = n;
    clear();
    fillCenterLine();
    if (gambit) {
        fillGambit();
    } else {
        fillBaseRow();
        fillNoFar();
    }
    fillCenterSQ(gambit);
    fillSpecial(gambit);
}

void SquaresValue::clear()
{
    std::memset(table, 0, sizeof table);
}

void SquaresValue::fillCenterLine()
{
    const int q = size / 4;
    for (int x = q; x < size - q; ++x)
        for (int y = 0; y < size; ++y)
            if ((x + y) % 2 == 0)
                table[x][y] = 30;
}

// Late in the game every row nearer the crowning row is worth more.
void SquaresValue::fillGambit()
{
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y)
            table[x][y] += 2 * y;
}

// Men that rush into the far half leave holes behind them.
void SquaresValue::fillNoFar()
{
    for (int x = 0; x < size; ++x)
        for (int y = size / 2; y < size; ++y)
            table[x][y] = -10;
}

void SquaresValue::fillBaseRow()
{
    for (int x = 0; x < size; x += 2)
        table[x][0] = 10;
}

void SquaresValue::fillCenterSQ(bool gambit)
{
    const int h = size / 2;
    for (int x = 2; x <= size - 3; ++x) {
        table[x][h - 1] = 50;
        table[x][h] = gambit ? 50 : 40;
    }
    table[h - 1][h - 1] = 80;
    table[h][h] = gambit ? 80 : 60;
}

void SquaresValue::fillSpecial(bool gambit)
{
    table[0][size - 2] = 100;
    table[0][size - 4] = 50;
    int r = size / 2 - 2;
    if (r % 2 != 0)
        ++r;
    for (int x = r; x < size - r; x += 2)
        table[x][0] = gambit ? 40 : 70;
}
