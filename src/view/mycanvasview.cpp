#include "mycanvasview.h"

#include "boardmetrics.h"
#include "drcanvas.h"

#include <QMouseEvent>

MyCanvasView::MyCanvasView(DrCanvas* canvas, QWidget* parent, boardMetrics* m)
    : QGraphicsView(canvas, parent), metrics(m)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(0, 0, 0, 0);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setInteractive(false);
    resize();
}

QSize MyCanvasView::sizeHint() const
{
    const int f = 2 * frameWidth();
    if (!scene())
        return QSize(f, f);
    const QRectF r = scene()->sceneRect();
    return QSize(static_cast<int>(r.width()) + f, static_cast<int>(r.height()) + f);
}

void MyCanvasView::resize()
{
    QWidget::resize(sizeHint());
}

void MyCanvasView::mousePressEvent(QMouseEvent* e)
{
    const QPointF contents = mapToScene(e->position().toPoint());
    QMouseEvent mapped(e->type(), contents, e->globalPosition(), e->button(), e->buttons(),
                       e->modifiers(), e->pointingDevice());
    contentsMousePressEvent(&mapped);
    e->setAccepted(mapped.isAccepted());
}

void MyCanvasView::contentsMousePressEvent(QMouseEvent* e)
{
    const int x = static_cast<int>(e->position().x());
    const int y = static_cast<int>(e->position().y());
    // After a change of board size the squares may cover less than the canvas
    // until the next resize; a press in the uncovered strip is not on the board.
    const int n = metrics->bsize;
    if (x < 0 || y < 0 || x >= n * metrics->SquareWidthB() || y >= n * metrics->SquareHeightB())
        return;
    const int col = metrics->ScrToBx(x);
    const int row = metrics->ScrToBy(y);
    const bool right = e->button() == Qt::RightButton;
    if ((col + row) % 2 == 0)
        emit clickedBxy(col, row, right);
}
