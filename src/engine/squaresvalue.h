#ifndef TAVELO_SQUARESVALUE_H
#define TAVELO_SQUARESVALUE_H

#include "board.h"
#include "cellset.h"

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
    // The table as the evaluations read it, White's in [0] and Black's turned
    // half a circle in [1], cut into bit planes so that a whole set of men is
    // summed at once: a man on cell i is worth base[c] + unit[c] times the
    // number whose bit b is cell i of planes[c][b]. Made by reFill.
    static constexpr int MaxPlanes = 16;
    CellSet planes[2][MaxPlanes];
    int planeCount[2];
    int base[2];
    int unit[2];

private:
    void fillPlanes();
};

#endif
