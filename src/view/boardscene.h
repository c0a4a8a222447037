#ifndef TAVELO_BOARDSCENE_H
#define TAVELO_BOARDSCENE_H

#include "board.h"
#include "drcanvas.h"
#include "legalmove.h"
#include "xyarray.h"

#include <QList>
#include <QObject>

class DrCanvasPiece;
class boardMetrics;

// The board as the window shows it: the canvas of squares, one piece item on
// every occupied square, and the cell table of what it shows. It lays out a
// whole position, and animates a move it is given: the taken pieces marked,
// the mover flying along the path; when the flight is over it moves, crowns
// and removes the pieces and says so (moveShown). Items are recycled rather
// than deleted: hidden ones wait in `trash` and go only with their canvas.
// The game itself is not here: the controller owns it.
class BoardScene : public QObject {
    Q_OBJECT
public:
    // Every canvas it builds advances every `advancePeriod` ms (0: only when told).
    BoardScene(boardMetrics* metrics, int advancePeriod, QObject* parent = nullptr);
    ~BoardScene() override;

    DrCanvas* canvas() const { return squares; }
    // A new canvas, for a new board size: the items go with the old one.
    void rebuild();

    // The position shown anew: every item put away, then one for each piece.
    void show(const board& position);
    // Animates m, whose position after is `after`; moveShown() follows.
    void animate(const LegalMove& m, const board& after);
    bool animating() const { return flying; }
    // While held, the canvas does not advance by itself: a flight waits in the air.
    void hold(bool on);
    // The move being animated.
    const LegalMove& animatedMove() const { return move; }

    void clearMarks();
    // The squares of m's path, as its flight leaves them, or as a hint.
    void markPath(const LegalMove& m, MarkType mark = MarkPath);
    void offer(const QList<XY>& squares);
    void withdraw(const QList<XY>& squares);

    // The board's pixel size, the squares laid out and the items placed for it.
    void resize(int width, int height);

    // Piece items.
    DrCanvasPiece* fromTrash();
    void CreateCanvasPieces();
    void trashPiece(int bx, int by);
    void trashAllPieces();
    // The mover's item goes from m's first square to its last, and the cell
    // there takes the code of `after`, the position the rules make of the move.
    void updatePieceInfo(const LegalMove& m, const board& after);
    // Reports items that disagree with the cells, and repairs nothing.
    void testPieces();
    void ResizeCanvasPieces();

    // What the board shows: the cells, the taken marks of a move being shown among them.
    board cells;
    DrCanvasPiece* pieces[MaxBoardSize][MaxBoardSize];
    QList<DrCanvasPiece*> trash;

signals:
    void moveShown();

private slots:
    void AfterDance();

private:
    void buildCanvas();

    boardMetrics* metrics;
    int period;
    bool held = false;
    DrCanvas* squares = nullptr;
    // The flight's squares after the first: the moving item reads them until it lands.
    XYArray animPath;
    LegalMove move;
    board after;
    bool flying = false;
};

#endif
