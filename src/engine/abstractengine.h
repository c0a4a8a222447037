#ifndef TAVELO_ABSTRACTENGINE_H
#define TAVELO_ABSTRACTENGINE_H

#include "bestline.h"
#include "board.h"
#include "legalmove.h"
#include "score.h"
#include "xy.h"

#include <QList>

#include <memory>

class hashTable;
class heuristic;
class SquaresValue;
class thinkStatistic;

using MoveList = QList<LegalMove>;

// The rules of one rule set bound to one position: it lists the legal moves of
// the side to move, applies moves, evaluates and searches. Each listed move owns
// the position after it and the clone that searches it, so deleting an engine or
// refilling its list frees the whole subtree below.
class AbstractEngine {
public:
    // Depth is counted in tenths of a ply.
    static constexpr int PlyTenths = 10;

    AbstractEngine(board* position, int depthTenths, thinkStatistic* statistic, int size);
    virtual ~AbstractEngine();
    AbstractEngine(const AbstractEngine&) = delete;
    AbstractEngine& operator=(const AbstractEngine&) = delete;

    virtual bool FillMoveList() = 0;
    virtual bool FillNotCapturingMoveList(MoveList* list, board* b) = 0;
    virtual const char* className() = 0;
    virtual int materialScore(heuristic* h) = 0;
    virtual AbstractEngine* selfClone(board* b, int depthTenths, thinkStatistic* st, int size) = 0;
    virtual bool aboutToPass() = 0;
    virtual int SafeDiag(XY& p, int d) = 0;
    virtual void makeMove(board* b, LegalMove* m) = 0;

    const MoveList* getMoveList() const { return &moveList; }
    LegalMove* getLegalMove(int i);
    bool isCapture() const;
    void setSQV(SquaresValue* v) { pSQV = v; }

    // Computer's move choice: iterative deepening over the alpha-beta search
    // (src/search/movechoice.cpp).
    LegalMove* getBestMove(Score& result, BestLine& line);
    LegalMove* getBestMoveFixTime(Score& result, BestLine& line);
    LegalMove* getBestMoveFixDepth(Score& result, BestLine& line);
    bool FavouriteMove(const MoveList* list);

    // The alpha-beta node (src/search/alphabeta.cpp).
    LegalMove* getBestMove(int ply, Score& best, Score alpha, Score parentAlpha, BestLine& line);
    int horizon() const { return depthTenths / PlyTenths; }
    bool canScore(int ply);
    bool canScore(int ply, bool passage);
    bool senseLessSacryfice(Score& alpha, Score& parentAlpha, int& material);
    heuristic* doHeuristic(heuristic* h, int& freedomScore, bool& passage);
    bool canUseHT(board* child, int childAlpha, int childParentAlpha);
    bool canUseHT(board* child, unsigned int childKey, int childAlpha, int childParentAlpha);
    void randMoveList();
    void depthUpdate(MoveList* list);
    void updatePoints(Score& best);
    bool quietNodeResult(int ply, Score& best, Score& alpha, Score& parentAlpha);
    void searchChild(LegalMove& move, int ply, int childBudget, Score& cur, const Score& alpha,
                     const Score& parentAlpha, BestLine& childLine);

    // Deletes the child engines and boards of every listed move, last first.
    void freeChildren();

    // The key of `position` when the parent has computed it for its probe of
    // the table; the node takes it, or computes the key itself.
    void setPositionKey(unsigned int key)
    {
        positionKey = key;
        positionKeyKnown = true;
    }

    int depthTenths;
    board* position;
    int size;
    MoveList moveList;
    thinkStatistic* statistic;

    // Below the kept plies a child position lives for its own search only: it
    // is this scratch board with this scratch clone, reused for every such
    // child. The kept nodes hand the pair down the tree and back.
    std::unique_ptr<board> scratchBoard;
    std::unique_ptr<AbstractEngine> scratchEngine;

    static bool breakThinking;
    static bool isGambit;
    static int eventLoop;
    static int absHorizon;
    static SquaresValue* pSQV;
    static hashTable* pHT;
    static const XY jmpInter[4];
    static const XY jmpEnd[4];

private:
    unsigned int positionKey = 0;
    bool positionKeyKnown = false;
};

#endif
