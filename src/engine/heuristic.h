#ifndef TAVELO_HEURISTIC_H
#define TAVELO_HEURISTIC_H

#include "board.h"

// Runaway men: a race in which each colour's men spread forward one row per wave
// onto free squares the other colour does not control.
class heuristic {
public:
    enum Marks { WhiteControl = 64, BlackControl = 128, PassageMark = 256 };

    struct Entry {
        int reach = 0; // 0 free, 1 a piece, k > 1 reached in wave k - 1
        int flags = 0;
    };

    heuristic() = default;

    void analyse(board* b);
    bool canPass(bool& white, bool& black);
    void findPassage(int colour);
    int freedom();
    int getPassage(int x, int y);
    void fromBoard(board* b);
    void markAround(int n);
    void markXYAround(int x, int y, int colour);
    bool onePass(int dy, int wave, int colour);
    void markLastLinePassage(int colour);

    Entry grid[MaxBoardSize][MaxBoardSize];
    int size = 10;
};

#endif
