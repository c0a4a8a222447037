#ifndef TAVELO_SQUARESVALUE_H
#define TAVELO_SQUARESVALUE_H

#include "board.h"

// Value of a man on each square, for White; Black reads it turned half a circle.
class SquaresValue {
public:
    SquaresValue(int size = 10, bool gambit = false);

    void reFill(int size, bool gambit);
    void clear();
    void fillCenterLine();
    void fillCenterSQ(bool gambit);
    void fillGambit();
    void fillNoFar();
    void fillSpecial(bool gambit);
    void fillBaseRow();

    int table[MaxBoardSize][MaxBoardSize];
    int size = 10;
};

#endif
