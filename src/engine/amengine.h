#ifndef TAVELO_AMENGINE_H
#define TAVELO_AMENGINE_H

#include "polengine.h"

// American rules: short kings, men jump forward only, every complete capture listed.
class AmEngine : public PolEngine {
public:
    AmEngine(board* position, int depthTenths, thinkStatistic* statistic, int size);

    const char* className() override { return "AmEngine"; }
    int materialScore(heuristic* h) override;
    AbstractEngine* selfClone(board* b, int depthTenths, thinkStatistic* st, int size) override;
    void genCapManMove(XY from, board* b, int level, LegalMove* m) override;
    bool genCapKingMove(XY from, board* b, int level, LegalMove* m) override;
    void genNManMove(XY from, int code, MoveList* list, board* b) override;
    void genNKingMove(XY from, int code, MoveList* list, board* b) override;
};

#endif
