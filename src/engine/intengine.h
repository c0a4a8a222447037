#ifndef TAVELO_INTENGINE_H
#define TAVELO_INTENGINE_H

#include "abstractengine.h"

// International rules: flying kings, men capture backwards, the majority rule.
class IntEngine : public AbstractEngine {
public:
    IntEngine(board* position, int depthTenths, thinkStatistic* statistic, int size);

    bool FillMoveList() override;
    bool FillNotCapturingMoveList(MoveList* list, board* b) override;
    const char* className() override { return "IntEngine"; }
    int materialScore(heuristic* h) override;
    AbstractEngine* selfClone(board* b, int depthTenths, thinkStatistic* st, int size) override;
    bool aboutToPass() override;
    int SafeDiag(XY& p, int d) override;
    void makeMove(board* b, LegalMove* m) override;

    virtual void FillCaptureMoves();
    virtual void genCapManMove(XY from, board* b, int level, LegalMove* m);
    virtual bool genCapKingMove(XY from, board* b, int level, LegalMove* m);
    virtual void genNManMove(XY from, int code, MoveList* list, board* b);
    virtual void genNKingMove(XY from, int code, MoveList* list, board* b);

    void FillNormalMoves(MoveList* list, board* b);
    void leaveMaxCapture();

protected:
    // Every complete capture of the position, before any rule drops some.
    void listCaptures();
};

#endif
