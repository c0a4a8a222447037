#ifndef TAVELO_SEARCHGAME_H
#define TAVELO_SEARCHGAME_H

#include "moves.h"
#include "position.h"

class heuristic;

// What the search asks of the game it searches: the moves of a position, the
// position after one, and the evaluation with its passage analysis. The
// rules of the game (RulesGame) answer in play; tests answer with game trees
// of their own.
class SearchGame {
public:
    virtual ~SearchGame() = default;

    // The moves of p in listing order.
    virtual void listMoves(const Position& p, Moves& out) = 0;
    // How many moves the listing of p wrote before a rule dropped some (the
    // majority rule): the search's estimate of its memory counts them.
    virtual int writtenMoves(const Position& p, const Moves& listed)
    {
        (void)p;
        return listed.size();
    }
    // The number of moves of p when it has no capture, -1 when it has one.
    virtual int quietMoveCount(const Position& p)
    {
        Moves listed;
        listMoves(p, listed);
        return !listed.isEmpty() && listed[0].isCapture() ? -1 : listed.size();
    }
    virtual void play(Position& p, const Move& m) = 0;
    // Set before each search: the board size and the phase of its root.
    virtual void prepare(int size, bool gambit) = 0;
    // The material evaluation of p for the side to move, with h the passage
    // bonus of the runaway men h has marked; no random term.
    virtual int materialScore(const Position& p, const heuristic* h) = 0;
    // The passage analysis of p into h: whether a man of either side may run
    // through (passage) and the mobility difference for White (freedom).
    virtual void analyse(const Position& p, heuristic& h, bool& white, bool& black, int& freedom) = 0;
};

#endif
