#ifndef TAVELO_EVALUATION_H
#define TAVELO_EVALUATION_H

#include "position.h"
#include "ruleset.h"
#include "squaresvalue.h"
#include "squareset.h"

class heuristic;

// The static evaluation of one rule set, for the side to move: men with their
// square values, kings, the protection of every piece along its diagonals and,
// where the rule set gives it, a bonus for runaway men. Each search owns one;
// it holds the square values and the phase of that search's root.
class Evaluation {
public:
    explicit Evaluation(Rules rules);

    // The square values and the phase for one search: the board size and
    // whether the root position is in the late phase (Position::isGambit()).
    void prepare(int size, bool gambit);

    // The material score of p in points, White's pieces counted for White and
    // turned for the side to move. h, when given, is the heuristic of p with
    // the passages marked. Neither the random term nor the count of
    // evaluations is part of it: the search adds both.
    int materialScore(const Position& p, const heuristic* h) const;

    bool gambit() const { return late; }
    const SquaresValue& squaresValue() const { return table; }

private:
    // The square values of one colour cut into bit planes, so that a whole
    // set of men is summed at once: a man on square i is worth base + unit
    // times the number whose bit k is square i of bits[k].
    static constexpr int MaxPlanes = 16;
    struct Planes {
        SquareSet bits[MaxPlanes];
        int count = 0;
        int base = 0;
        int unit = 1;
    };

    // On 64-bit words W for boards of up to ten columns.
    template <typename W>
    int score(const Position& p, SquareSet passages) const;
    template <typename W>
    int menValue(W men, int count, int c) const;

    const RuleSet::Evaluation* values;
    SquaresValue table;
    Planes planes[2]; // White's, and Black's read from Black's side
    bool late = false;
};

#endif
