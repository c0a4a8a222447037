#ifndef TAVELO_HEURISTIC_H
#define TAVELO_HEURISTIC_H

#include "board.h"
#include "squareset.h"

class Position;

// Runaway men: a race in which each colour's men spread forward one row per wave
// onto free squares the other colour does not control.
//
// The race runs on the position's square sets: a wave of one colour is its
// newest squares shifted one step forward, less the occupied and the
// controlled squares. Every square reached keeps the wave that reached it, as
// its layer. On boards of up to ten columns the sets are worked on as 64-bit
// words.
class heuristic {
public:
    enum Marks { WhiteControl = 64, BlackControl = 128, PassageMark = 256 };

    // One square as the race left it.
    struct Entry {
        int reach = 0; // 0 free, 1 a piece, k > 1 reached in wave k - 1
        int flags = 0; // a piece's colour and kind bits, or a control mark, and the passage mark
    };

    // Points a side gains per free square more than the other, with few pieces.
    static constexpr int FreedomWeight = 20;

    heuristic() = default;

    // What a search reads of a position it scores: analyse(), then each side's
    // passages where one can pass (white, black), and the freedom() it returns.
    int passages(const Position& p, bool& white, bool& black);

    // Reads the position and its control marks. The waves of the race run when
    // a result first needs them: most positions are settled without (no man
    // could crown, both sides have their 4 pieces for the freedom).
    void analyse(const Position& p);
    bool canPass(bool& white, bool& black);
    void findPassage(int colour);
    int freedom();
    int getPassage(int x, int y) const;
    // The squares getPassage gives a mark, of either colour.
    SquareSet passageSquares() const { return passage[0] | passage[1]; }

    Entry entry(int x, int y) const;

    int size = 10;

private:
    static int side(int colour) { return colour == CellWhite ? 0 : 1; }

    static constexpr int MaxLayers = squares::MaxSize + 1;

    // analyse on words W.
    template <typename W>
    void read(const Position& p);
    // One wave of colour side c, stepping by Step1 and Step2.
    template <typename W, int Step1, int Step2>
    bool spread(int wave, int c);
    // The waves of the race, once.
    void race();
    template <typename W>
    void raceOn();
    // Whether the men of either colour might reach their crowning row.
    template <typename W>
    bool mayCrown() const;
    template <typename W>
    void markPassage(int colour);

    bool raced = true;      // the waves have run, or there is nothing to run
    bool whiteFirst = true; // the side to move of the race
    bool wide = false;      // more than 64 bits of squares

    int waves = 0;        // waves of the last race
    SquareSet inside;     // the squares of the board
    SquareSet inner;      // those off every edge
    SquareSet occupied;   // pieces and reached squares
    SquareSet men[2];     // per colour, white first
    SquareSet control[2]; // inner squares next to a square of the colour
    SquareSet reached[2]; // squares the colour's men reached
    SquareSet passage[2]; // squares with the passage mark
    // layer[c][0]: the colour's pieces; layer[c][w]: the squares it reached in wave w.
    SquareSet layer[2][MaxLayers];
};

#endif
