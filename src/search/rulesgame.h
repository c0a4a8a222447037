#ifndef TAVELO_RULESGAME_H
#define TAVELO_RULESGAME_H

#include "evaluation.h"
#include "movegen.h"
#include "searchgame.h"

// The game the computer plays: the move generator and the evaluation of one
// rule set.
class RulesGame : public SearchGame {
public:
    explicit RulesGame(Rules rules) : generator(rules), evaluation(rules) {}

    void listMoves(const Position& p, Moves& out) override { generator.list(p, out); }
    int writtenMoves(const Position& p, const Moves& listed) override;
    int quietMoveCount(const Position& p) override { return generator.quietCount(p); }
    void play(Position& p, const Move& m) override { MoveGenerator::play(p, m); }
    void prepare(int size, bool gambit) override { evaluation.prepare(size, gambit); }
    int materialScore(const Position& p, const heuristic* h) override { return evaluation.materialScore(p, h); }
    void analyse(const Position& p, heuristic& h, bool& white, bool& black, int& freedom) override;

private:
    MoveGenerator generator;
    Evaluation evaluation;
};

#endif
