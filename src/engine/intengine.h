#ifndef TAVELO_INTENGINE_H
#define TAVELO_INTENGINE_H

#include "abstractengine.h"
#include "cellset.h"
#include "squaresvalue.h"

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
    // The position as the listing reads it, from the side to move.
    struct Sides {
        CellSet own;   // the pieces of the side to move on the board
        CellSet enemy; // the other colour's pieces (or any occupied cell not the side's own)
        CellSet men;   // the side to move's men
        CellSet marks; // cells with the quiet-move mark
        CellSet empty; // cells holding nothing at all
        void read(const board* b, int size);
    };

    // Every complete capture of the position, before any rule drops some. The
    // list is cleared only when some piece may capture.
    void listCaptures();
    // FillNormalMoves on what was read of b: the quiet moves in place of the
    // list's moves, whose children are already freed.
    void listQuietMoves(MoveList* list, board* b, const Sides& s);
    // A listed move made the quiet step from-to, as LegalMove(from, to) is.
    static void writeStep(LegalMove* m, const XY& from, const XY& to)
    {
        m->score = 0;
        m->reduction = 0;
        m->path.setPair(from, to);
        m->taken.clear();
        m->childEngine = nullptr;
        m->childBoard = nullptr;
    }

    static constexpr int AllDirections = 15;

    // The directions d (bit d) among dirMask in which the piece on from can jump
    // an adjacent enemy piece onto the empty square behind it. Listing tries
    // every piece of the side to move, and most have no jump: this cheap test
    // spares them the copy and the recursion.
    static int shortJumps(XY from, const board* b, int dirMask)
    {
        const int n = XY::B_SIZE;
        const int enemy = b->whiteToMove ? CellBlack : CellWhite;
        // Cells are [x][y]: a step of one column is MaxBoardSize bytes, of one row 1.
        const unsigned char* c = &b->cells[0][0] + from.x * MaxBoardSize + from.y;
        const bool right = from.x + 2 < n;
        const bool left = from.x >= 2;
        const bool up = from.y + 2 < n;
        const bool down = from.y >= 2;
        auto jump = [c, enemy](int over) {
            return (c[over] & (enemy | CellTaken)) == enemy && c[2 * over] == 0;
        };
        constexpr int S = MaxBoardSize;
        int dirs = 0;
        if ((dirMask & 1) && right && up && jump(S + 1)) // direction 0: (1, 1)
            dirs |= 1;
        if ((dirMask & 2) && right && down && jump(S - 1)) // 1: (1, -1)
            dirs |= 2;
        if ((dirMask & 4) && left && down && jump(-S - 1)) // 2: (-1, -1)
            dirs |= 4;
        if ((dirMask & 8) && left && up && jump(-S + 1)) // 3: (-1, 1)
            dirs |= 8;
        return dirs;
    }

    // The terms both evaluations give every piece: the square values of the men
    // (count of them) of colour c, White 0 (read from Black's side for Black),
    // and the protection along the two diagonals.
    static int squaresValue(const CellSet& men, int count, int c);
    int protection(int x, int y);

    // The pieces of the position as the evaluations read them: White's in [0],
    // Black's in [1], inside the board.
    struct Pieces {
        CellSet inside;
        CellSet all[2];
        CellSet kings[2];
        Pieces(const board* b, int size);
    };
    // protection(x, y) summed over all the pieces.
    static int protectionTotal(const CellSet& pieces, const CellSet& inside);
    // The random term, drawn for every evaluation; a range below 1 adds nothing.
    int randomTerm() const;

    // n new moves, as LegalMove() makes them, at the end of the list. Growing
    // the list once for several moves costs much less than adding them one by one.
    static LegalMove* grow(MoveList* list, int n)
    {
        const qsizetype at = list->size();
        list->resize(at + n);
        return list->data() + at;
    }

    // Out of the hot path of the generators.
    void recordCapture(const LegalMove* m);
    static void levelTooHigh(const char* caption);

    void jumpOn(XY from, board* b, int level, LegalMove* m, int dirs, bool king);

private:
    // What listCaptures read of the position, for the quiet moves after it.
    Sides sides;
    bool sidesRead = false;
    // The list still holds the moves of the last fill.
    bool staleList = false;
};

#endif
