#include "heuristic.h"

#include "position.h"

#include <algorithm>

namespace {

using squares::shifted;

// The steps of each colour's men: White's up, Black's down.
constexpr int UpRight = squares::Step[0];
constexpr int DownRight = squares::Step[1];
constexpr int DownLeft = squares::Step[2];
constexpr int UpLeft = squares::Step[3];

// The squares one diagonal step from the squares, in every direction.
template <typename W>
inline W around(W s)
{
    return shifted<UpRight>(s) | shifted<DownRight>(s) | shifted<DownLeft>(s) | shifted<UpLeft>(s);
}

// Whether a man of colour side c, stepping by Step1 and Step2, might reach the
// squares of goal: the race with the other colour standing still. Its moves
// only take and control more squares, so every square of wave w of the race
// is one of wave w here.
template <typename W, int Step1, int Step2>
bool mayReach(W men, W open, W goal, int waves)
{
    W front = men;
    for (int wave = 1; wave <= waves; ++wave) {
        front = (shifted<Step1>(front) | shifted<Step2>(front)) & open;
        if (!front)
            return false;
        if (front & goal)
            return true;
    }
    return false;
}

} // namespace

template <typename W, int Step1, int Step2>
bool heuristic::spread(int wave, int c)
{
    const W front = W(wave == 1 ? men[c] : layer[c][wave - 1]);
    const W to = (shifted<Step1>(front) | shifted<Step2>(front)) & W(inside);
    const W free = to & ~W(occupied) & ~W(control[1 - c]);
    layer[c][wave] = free;
    if (!free)
        return false;
    occupied = W(occupied) | free;
    reached[c] = W(reached[c]) | free;
    // A mark on a square that is or becomes occupied is never read.
    control[c] = W(control[c]) | (around(free) & W(inner));
    return true;
}

void heuristic::analyse(const Position& p)
{
    size = p.size;
    wide = size > 10;
    waves = 0;
    whiteFirst = p.whiteToMove;
    raced = false;
    if (wide)
        read<SquareSet>(p);
    else
        read<quint64>(p);
}

template <typename W>
void heuristic::read(const Position& p)
{
    const W in = W(squares::Inside[size]);
    const W off = W(squares::Inner[size]);
    const W white = W(p.white) & in;
    const W black = W(p.black) & in;
    const W kings = W(p.kings);
    inside = in;
    inner = off;
    layer[0][0] = white;
    layer[1][0] = black;
    occupied = white | black;
    men[0] = white & ~kings;
    men[1] = black & ~kings;
    control[0] = around(white) & off;
    control[1] = around(black) & off;
    reached[0] = reached[1] = passage[0] = passage[1] = 0;
}

void heuristic::race()
{
    if (raced)
        return;
    raced = true;
    if (wide)
        raceOn<SquareSet>();
    else
        raceOn<quint64>();
}

// The side to move spreads first in every wave, so its new squares control
// their neighbours before the other colour moves on.
template <typename W>
void heuristic::raceOn()
{
    int wave = 1;
    bool moved;
    do {
        if (whiteFirst) {
            moved = spread<W, UpLeft, UpRight>(wave, 0);
            moved = spread<W, DownLeft, DownRight>(wave, 1) || moved;
        } else {
            moved = spread<W, DownLeft, DownRight>(wave, 1);
            moved = spread<W, UpLeft, UpRight>(wave, 0) || moved;
        }
        waves = wave;
        ++wave;
    } while (moved && wave <= size);
}

template <typename W>
bool heuristic::mayCrown() const
{
    const W open = W(inside) & ~W(occupied);
    return mayReach<W, UpLeft, UpRight>(W(men[0]), open & ~W(control[1]), W(squares::Row[size - 1]), size)
           || mayReach<W, DownLeft, DownRight>(W(men[1]), open & ~W(control[0]), W(squares::Row[0]), size);
}

int heuristic::passages(const Position& p, bool& white, bool& black)
{
    analyse(p);
    white = false;
    black = false;
    if (canPass(white, black)) {
        if (white)
            findPassage(CellWhite);
        if (black)
            findPassage(CellBlack);
    }
    return freedom();
}

bool heuristic::canPass(bool& white, bool& black)
{
    if (!raced && !(wide ? mayCrown<SquareSet>() : mayCrown<quint64>())) {
        white = black = false;
        return false;
    }
    race();
    white = ((reached[0] | reached[1]) & squares::Row[size - 1]) != 0;
    black = (reached[1] & squares::Row[0]) != 0;
    return white || black;
}

void heuristic::findPassage(int colour)
{
    race();
    if (wide)
        markPassage<SquareSet>(colour);
    else
        markPassage<quint64>(colour);
}

// Walks back from the crowning row along squares reached one wave earlier each,
// marking every run that leads there. Only the marks of the row behind are
// needed, one set per layer.
template <typename W>
void heuristic::markPassage(int colour)
{
    const int c = side(colour);
    const bool white = colour == CellWhite;
    W marks = W(passage[c]) | (W(reached[c]) & W(squares::Row[white ? size - 1 : 0]));
    const int first = white ? size - 2 : 1;
    const int last = white ? 1 : size - 3;
    const int dir = white ? -1 : 1;
    W ahead[MaxLayers + 1];
    const W crown = W(squares::Row[first - dir]);
    ahead[0] = 0;
    for (int k = 1; k <= waves; ++k)
        ahead[k] = W(layer[c][k]) & crown;
    ahead[waves + 1] = 0;
    for (int y = first; white ? y >= last : y <= last; y += dir) {
        // A square of reach k + 1 continues a marked square of reach k + 2
        // next to it: one step back from the squares ahead of it.
        const W here = W(squares::Row[y]);
        W marked = 0;
        for (int k = 0; k <= waves; ++k) {
            const W next = ahead[k + 1];
            const W back = white ? shifted<-UpLeft>(next) | shifted<-UpRight>(next)
                                 : shifted<-DownLeft>(next) | shifted<-DownRight>(next);
            const W m = W(layer[c][k]) & here & back;
            ahead[k] = m;
            marked |= m;
        }
        marks |= marked;
        // A row without a mark leaves nothing for the rows behind it.
        if (!marked)
            break;
    }
    passage[c] = marks;
}

// Pieces and reached squares of each colour, counted once the race is over.
int heuristic::freedom()
{
    // Each side counts at most 4 squares: with 4 pieces each it is 0, whatever
    // the race.
    if (!raced && squares::popCount(layer[0][0]) >= 4 && squares::popCount(layer[1][0]) >= 4)
        return 0;
    race();
    const int white = squares::popCount(layer[0][0] | reached[0]);
    const int black = squares::popCount(layer[1][0] | reached[1]);
    return std::min(white, 4) - std::min(black, 4);
}

int heuristic::getPassage(int x, int y) const
{
    if ((x + y) % 2 != 0)
        return 0;
    const SquareSet s = squares::at(x, y);
    if (passage[1] & s)
        return 8;
    if (passage[0] & s)
        return 4;
    return 0;
}

heuristic::Entry heuristic::entry(int x, int y) const
{
    if (!raced) {
        heuristic done = *this;
        done.race();
        return done.entry(x, y);
    }
    Entry e;
    // A light square holds nothing and is never reached nor controlled.
    if ((x + y) % 2 != 0)
        return e;
    const SquareSet s = squares::at(x, y);
    for (int c = 0; c < 2; ++c) {
        const int colourBit = c == 0 ? CellWhite : CellBlack;
        for (int k = 0; k <= waves; ++k) {
            if (!(layer[c][k] & s))
                continue;
            e.reach = k + 1;
            e.flags = colourBit | (k > 0 || (men[c] & s) ? CellMan : CellKing);
            if (passage[c] & s)
                e.flags |= PassageMark;
            return e;
        }
    }
    if (control[0] & s)
        e.flags |= WhiteControl;
    if (control[1] & s)
        e.flags |= BlackControl;
    return e;
}
