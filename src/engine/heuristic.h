#ifndef TAVELO_HEURISTIC_H
#define TAVELO_HEURISTIC_H

#include "board.h"

// Runaway men: a race in which each colour's men spread forward one row per wave
// onto free squares the other colour does not control.
//
// The race runs on row masks (bit x of a row's word is square (x, y)): a wave
// of one colour is a shift of its newest squares into the row ahead, less the
// occupied and the controlled squares. Every square reached keeps the wave
// that reached it, as its layer.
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
    // Marks the inner free squares diagonally next to the squares xs of row y.
    void markXYAround(int y, unsigned xs, int colour);
    bool onePass(int dy, int wave, int colour);
    void markLastLinePassage(int colour);

    Entry entry(int x, int y) const;

    int size = 10;

private:
    static int side(int colour) { return colour == CellWhite ? 0 : 1; }

    static constexpr int MaxLayers = MaxBoardSize + 1;

    int waves = 0;             // waves of the last race
    unsigned rowMask = 0;      // the squares of a row
    unsigned innerMask = 0;    // a row's squares off the left and right edges
    unsigned occupied[MaxBoardSize];       // pieces and reached squares
    unsigned men[2][MaxBoardSize];         // per colour, white first
    unsigned control[2][MaxBoardSize];     // inner squares next to a square of the colour
    unsigned reached[2][MaxBoardSize];     // squares the colour's men reached
    unsigned passage[2][MaxBoardSize];     // squares with the passage mark
    // layer[c][0]: the colour's pieces; layer[c][w]: the squares it reached in wave w.
    unsigned layer[2][MaxLayers][MaxBoardSize];
    int count[2];                          // pieces and reached squares of each colour
};

#endif
