#ifndef TAVELO_HEURISTIC_H
#define TAVELO_HEURISTIC_H

#include "board.h"
#include "cellset.h"

// Runaway men: a race in which each colour's men spread forward one row per wave
// onto free squares the other colour does not control.
//
// The race runs on cell sets: a wave of one colour is its newest squares
// shifted one step forward, less the occupied and the controlled squares.
// Every square reached keeps the wave that reached it, as its layer.
class heuristic {
public:
    enum Marks { WhiteControl = 64, BlackControl = 128, PassageMark = 256 };

    // One square as the race left it.
    struct Entry {
        int reach = 0; // 0 free, 1 a piece, k > 1 reached in wave k - 1
        int flags = 0; // a piece's colour and kind bits, or a control mark, and the passage mark
    };

    heuristic() = default;

    void analyse(board* b);
    bool canPass(bool& white, bool& black);
    void findPassage(int colour);
    int freedom();
    int getPassage(int x, int y);
    void fromBoard(board* b);
    void markAround(int n);
    // Marks the inner free squares diagonally next to the squares.
    void markXYAround(const CellSet& squares, int colour);
    bool onePass(int dy, int wave, int colour);
    void markLastLinePassage(int colour);

    Entry entry(int x, int y) const;

    int size = 10;

private:
    static int side(int colour) { return colour == CellWhite ? 0 : 1; }
    // The cells of row y.
    static CellSet row(int y);

    static constexpr int MaxLayers = MaxBoardSize + 1;

    int waves = 0;      // waves of the last race
    CellSet inside;     // the squares of the board
    CellSet inner;      // those off every edge
    CellSet occupied;   // pieces and reached squares
    CellSet men[2];     // per colour, white first
    CellSet control[2]; // inner squares next to a square of the colour
    CellSet reached[2]; // squares the colour's men reached
    CellSet passage[2]; // squares with the passage mark
    // layer[c][0]: the colour's pieces; layer[c][w]: the squares it reached in wave w.
    CellSet layer[2][MaxLayers];
    int count[2] = {0, 0}; // pieces and reached squares of each colour
};

#endif
