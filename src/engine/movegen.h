#ifndef TAVELO_MOVEGEN_H
#define TAVELO_MOVEGEN_H

#include "legalmove.h"
#include "moves.h"
#include "position.h"
#include "ruleset.h"

#include <QList>

// The legal moves of a position under one rule set, in the order the game
// lists them: captures piece by piece (by column, then row), each piece's
// captures in the order its jumps are tried; with no capture, every piece's
// quiet moves in the same order. Written once over the rule set's
// differences and the width of the board's word.
class MoveGenerator {
public:
    explicit MoveGenerator(Rules rules);

    const RuleSet& rules() const { return *set; }

    // The moves of p in place of what out held.
    void list(const Position& p, Moves& out) const;
    // Every complete capture of p, none dropped by the majority rule; the
    // quiet moves when there is none.
    void listAll(const Position& p, Moves& out) const;
    // The number of quiet moves of p when it has no capture, -1 when it has
    // one: what a search needs of a position it will most likely evaluate.
    int quietCount(const Position& p) const;
    // Whether the side to move of p has a capture, without listing it.
    bool hasCapture(const Position& p) const;
    // How many moves list() gives, without listing quiet ones.
    int count(const Position& p) const;
    // The same moves with their paths and the order of the pieces they take.
    LegalMoves describe(const Position& p) const;
    // Leaves of the move tree depth plies below p; with unique, a capture
    // listed twice (two paths over the same pieces) is counted once.
    quint64 perft(const Position& p, int depth, bool unique) const;

    // The position after m: a man that ends its move on the far row is crowned.
    static void play(Position& p, const Move& m) { p = moved(p, m); }
    // The same as a new value, made in one go: a search copies and plays a
    // move at every node.
    static Position moved(const Position& p, const Move& m);
    static Move compact(const LegalMove& m);
    // The cell table after m, for the callers that keep one: play() on its view.
    static board played(const board& b, const LegalMove& m);
    // A capture with the same squares and taken pieces as an earlier one.
    static bool isDuplicate(const Moves& list, int i);

    // The deepest capture the generators follow.
    static constexpr int MaxLevel = 25;

private:
    const RuleSet* set;
};

inline Position MoveGenerator::moved(const Position& p, const Move& m)
{
    const SquareSet from = squares::one(m.from);
    const SquareSet to = squares::one(m.to);
    const SquareSet taken = m.taken();
    Position c;
    // A capture may end on its own start square.
    if (p.whiteToMove) {
        c.white = (p.white & ~from) | to;
        c.black = p.black & ~taken;
    } else {
        c.white = p.white & ~taken;
        c.black = (p.black & ~from) | to;
    }
    SquareSet kings = p.kings;
    if (kings & from)
        kings = (kings & ~from) | to;
    else if (squares::Coord.y[m.to] == (p.whiteToMove ? p.size - 1 : 0))
        kings |= to;
    c.kings = kings & ~taken;
    c.plyCount = p.plyCount + 1;
    c.size = p.size;
    c.whiteToMove = !p.whiteToMove;
    return c;
}

#endif
