#ifndef TAVELO_HEURISTIC_H
#define TAVELO_HEURISTIC_H

#include "board.h"
#include "cellset.h"

// The cells of a set, counted for the three words at once: a word's count of
// 4 bits is at most 4, so the three add up without a carry, and one multiply
// sums them all.
inline int cellCount(const CellSet& s)
{
    auto fours = [](quint64 v) {
        v = v - ((v >> 1) & 0x5555555555555555ull);
        return (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    };
    quint64 v = fours(s.w[0]) + fours(s.w[1]) + fours(s.w[2]);
    v = (v & 0x0F0F0F0F0F0F0F0Full) + ((v >> 4) & 0x0F0F0F0F0F0F0F0Full);
    return int((v * 0x0101010101010101ull) >> 56);
}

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
    // The squares getPassage gives a mark, of either colour.
    CellSet passages() const { return passage[0] | passage[1]; }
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

    // onePass for colour side c, stepping by Step1 and Step2.
    template <int Step1, int Step2>
    bool spread(int wave, int c);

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
};

#endif
