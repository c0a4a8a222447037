#ifndef TAVELO_DRAWRULE_H
#define TAVELO_DRAWRULE_H

#include "move.h"
#include "position.h"
#include "ruleset.h"

#include <QMetaType>
#include <QString>

// The draw rules that end a game its pieces cannot decide. They are counted
// move by move: each position of a game carries its runs (next() makes them
// from the position before and the move played there), so that a game stepped
// back, stepped forward or played on from an earlier position reads the count
// of the position shown, and a search counts on from the game's.
//
// The rules, each counted in moves of each side (two plies a move):
// - International and Polish: 25 moves in a row in which only kings moved and
//   nothing was taken (KingMoves).
// - American: 40 moves in a row without a capture or a man's move (QuietMoves).
// - International and Polish, except in the give-away game, counted from the
//   first position of the ending and whatever is played in it:
//   three pieces with at least one king (three kings, two kings and a man,
//   a king and two men) against a lone king, 16 moves (ThreeAgainstKing);
//   two kings, a king and a man, or a lone king against a lone king,
//   5 moves (TwoAgainstKing).
// - Every rule set, the give-away game too: the same position for the third
//   time with the same side to move (Repetition). Only the run of quiet king
//   moves that ends at the position can hold it again: a man's move, a capture
//   or a crowning never comes back.
// A game whose side to move has no move is won or lost, not drawn: callers
// look at that first.
class DrawRule {
public:
    enum Kind { None = 0, KingMoves, QuietMoves, ThreeAgainstKing, TwoAgainstKing, Repetition };

    // What a position's rules count, in plies up to it: the quiet king moves in
    // a row (no capture, no man's move), and how long the short ending it is in
    // has lasted.
    struct Runs {
        int quiet = 0;
        int ending = 0;
    };
    // The runs of `after`, made by the move m from `before`, whose runs were `runs`.
    static Runs next(const Runs& runs, const Position& before, const Move& m, const Position& after)
    {
        Runs r;
        // A king's move that takes nothing: a man's move or a capture never comes back.
        r.quiet = !m.isCapture() && (before.kings & squares::one(m.from)) ? runs.quiet + 1 : 0;
        // A short ending counts from its first position, whatever moves within it.
        // It needs a king on the board, so without one none is asked for.
        const Kind kind = after.kings ? ending(after) : None;
        r.ending = kind != None && kind == ending(before) ? runs.ending + 1 : 0;
        return r;
    }

    // The rule that ends the game at line[count - 1], whose runs are `runs`;
    // None if there is none. The repetition reads the positions back within
    // the quiet run.
    static Kind check(Rules rules, bool giveAway, const Runs& runs, const Position* line, int count);

    // The short ending p is in: ThreeAgainstKing, TwoAgainstKing or None.
    static Kind ending(const Position& p);

    // How many plies the rule lets run before it ends the game; 0 for None and
    // for the repetition, which counts positions, not plies.
    static int limitPlies(Kind kind);
    // The rule in words, such as "25 moves each with kings only"; empty for None.
    static QString name(Kind kind);
    // The result line of a game the rule ended: "Draw: " and its name.
    static QString resultText(Kind kind);
};
Q_DECLARE_METATYPE(DrawRule::Kind)

#endif
