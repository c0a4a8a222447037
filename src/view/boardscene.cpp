#include "boardscene.h"

#include "boardmetrics.h"
#include "drcanvaspiece.h"
#include "uiseam.h"

BoardScene::BoardScene(boardMetrics* m, int advancePeriod, QObject* parent)
    : QObject(parent), cells(m->bsize), metrics(m), period(advancePeriod)
{
    for (auto& column : pieces)
        for (DrCanvasPiece*& p : column)
            p = nullptr;
    cells.clear();
    buildCanvas();
}

BoardScene::~BoardScene()
{
    delete squares;
}

void BoardScene::buildCanvas()
{
    squares = new DrCanvas(metrics);
    squares->setBackgroundColor(Qt::white);
    squares->setAdvancePeriod(held ? 0 : period);
}

void BoardScene::hold(bool on)
{
    held = on;
    squares->setAdvancePeriod(held ? 0 : period);
}

void BoardScene::rebuild()
{
    // The items go with their canvas, those kept for reuse too.
    delete squares;
    squares = nullptr;
    trash.clear();
    for (auto& column : pieces)
        for (DrCanvasPiece*& p : column)
            p = nullptr;
    cells = board(metrics->bsize);
    cells.clear();
    flying = false;
    buildCanvas();
}

void BoardScene::show(const board& position)
{
    trashAllPieces();
    cells = position;
    CreateCanvasPieces();
}

void BoardScene::animate(const LegalMove& m, const board& positionAfter)
{
    move = m;
    after = positionAfter;
    flying = true;
    for (const XY& t : m.taken) {
        unsigned char& cell = cells.cells[t.x][t.y];
        cell |= CellTaken;
        if (DrCanvasPiece* p = pieces[t.x][t.y])
            p->setType(cell);
        squares->update();
    }
    animPath.clear();
    for (int i = 1; i < m.path.size(); ++i)
        animPath.append(m.path[i]);
    connect(squares, &DrCanvas::signalDance, this, &BoardScene::AfterDance, Qt::UniqueConnection);
    const XY& from = m.path.first();
    if (DrCanvasPiece* p = pieces[from.x][from.y])
        p->setDanceTo(&animPath);
}

// Runs inside the canvas's advance: nothing here may delete the canvas or an item.
void BoardScene::AfterDance()
{
    disconnect(squares, &DrCanvas::signalDance, this, &BoardScene::AfterDance);
    if (!flying)
        return;
    flying = false;
    updatePieceInfo(move, after);
    for (const XY& t : move.taken) {
        trashPiece(t.x, t.y);
        squares->markSQ(t.x, t.y, MarkNone);
    }
    cells = after;
    emit moveShown();
}

void BoardScene::clearMarks()
{
    const int n = metrics->bsize;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            squares->markSQ(c, r, MarkNone);
}

void BoardScene::markPath(const LegalMove& m, MarkType mark)
{
    for (const XY& sq : m.path)
        squares->markSQ(sq.x, sq.y, mark);
}

void BoardScene::offer(const QList<XY>& squaresOffered)
{
    for (const XY& sq : squaresOffered)
        squares->markSQ(sq.x, sq.y, MarkChoice);
}

void BoardScene::withdraw(const QList<XY>& squaresWithdrawn)
{
    for (const XY& sq : squaresWithdrawn)
        squares->markSQ(sq.x, sq.y, MarkNone);
}

void BoardScene::resize(int width, int height)
{
    metrics->setWH(width, height);
    squares->resize(metrics->getW(), metrics->getH());
    squares->resizeSquares();
    squares->setAllChanged();
    ResizeCanvasPieces();
}

void BoardScene::ResizeCanvasPieces()
{
    const int n = metrics->bsize;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            DrCanvasPiece* p = pieces[c][r];
            if (cells.cells[c][r] == 0 || !p)
                continue;
            p->resize(metrics->SquareWidthB(), metrics->SquareHeightB());
            // A flying piece keeps its course; it lands on its square by itself.
            if (!p->isFollowingPath())
                p->setBoardPos(c, r);
        }
    squares->update();
}

DrCanvasPiece* BoardScene::fromTrash()
{
    const int sw = metrics->SquareWidthB();
    const int sh = metrics->SquareHeightB();
    if (!trash.isEmpty()) {
        DrCanvasPiece* p = trash.takeLast();
        p->resize(sw, sh);
        return p;
    }
    return new DrCanvasPiece(sw, sh, squares, metrics);
}

void BoardScene::CreateCanvasPieces()
{
    for (int c = 0; c < MaxBoardSize; ++c)
        for (int r = 0; r < MaxBoardSize; ++r) {
            pieces[c][r] = nullptr;
            const unsigned char cell = cells.cells[c][r];
            if (cell == 0)
                continue;
            DrCanvasPiece* p = fromTrash();
            pieces[c][r] = p;
            p->setType(cell);
            p->setBoardPos(c, r);
            p->show();
        }
    squares->update();
}

void BoardScene::trashPiece(int bx, int by)
{
    cells.cells[bx][by] = 0;
    DrCanvasPiece* p = pieces[bx][by];
    pieces[bx][by] = nullptr;
    if (p) {
        p->hide();
        trash.append(p);
        squares->markSQ(bx, by, MarkNone);
    }
    squares->advance();
    squares->update();
}

void BoardScene::trashAllPieces()
{
    for (int c = 0; c < MaxBoardSize; ++c)
        for (int r = 0; r < MaxBoardSize; ++r) {
            DrCanvasPiece* p = pieces[c][r];
            if (!p)
                continue;
            p->hide();
            squares->update();
            trash.append(p);
            pieces[c][r] = nullptr;
        }
    cells.clear();
}

void BoardScene::updatePieceInfo(const LegalMove& m, const board& positionAfter)
{
    const int fromX = m.path.first().x;
    const int fromY = m.path.first().y;
    const int toX = m.path.last().x;
    const int toY = m.path.last().y;
    // The source is emptied first: a capture may end on its own first square.
    cells.cells[fromX][fromY] = 0;
    const unsigned char code = positionAfter.cells[toX][toY];
    cells.cells[toX][toY] = code;

    DrCanvasPiece* p = pieces[fromX][fromY];
    pieces[fromX][fromY] = nullptr;
    pieces[toX][toY] = p;
    if (p) {
        p->setType(code);
        // The flight normally ends here; placing it again keeps item and cell in step regardless.
        p->setBoardPos(toX, toY);
    }
    squares->update();
}

void BoardScene::testPieces()
{
    for (int c = 0; c < MaxBoardSize; ++c)
        for (int r = 0; r < MaxBoardSize; ++r) {
            DrCanvasPiece* p = pieces[c][r];
            if (!p)
                continue;
            const bool taken = (cells.cells[c][r] & CellTaken) != 0;
            if (p->isVisible() == taken)
                uiWarning(QStringLiteral("Draughts::testPieces"), QStringLiteral("visible==captured"));
            if (p->bx != c || p->by != r)
                uiWarning(QStringLiteral("Draughts::testPieces"), QStringLiteral("(bx!=dstBX) || (by!=dstBY)"));
        }
}
