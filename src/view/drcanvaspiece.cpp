#include "drcanvaspiece.h"

#include "board.h"
#include "boardmetrics.h"
#include "drcanvas.h"
#include "uiseam.h"
#include "xyarray.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace {
// One leg's speed: a fifth of a diagonal step per advance.
constexpr double StepsPerDiagonal = 5.0;
// Closer than this, the piece is on its target.
constexpr double LandingDistance = 1.0;
// Further than the last step by more than this, the piece has passed its target.
constexpr double OvershootSlack = 0.5;

const QColor WhiteBody(255, 255, 255);
const QColor BlackBody(0, 0, 0);
const QColor KingDisc(255, 0, 0);
const QColor TakenCross(0, 255, 0);
} // namespace

DrCanvasPiece::DrCanvasPiece(int width, int height, DrCanvas* c, boardMetrics* m)
    : w(width), h(height), metrics(m), canvas(c)
{
    setPen(Qt::NoPen);
    setRect(0, 0, w, h);
    setZValue(RestZ);
    hide();
    if (canvas)
        canvas->addItem(this);
}

// The item base takes the item off its scene.
DrCanvasPiece::~DrCanvasPiece() = default;

void DrCanvasPiece::resize(int width, int height)
{
    prepareGeometryChange();
    w = width;
    h = height;
    setRect(0, 0, w, h);
    update();
}

void DrCanvasPiece::setType(int code)
{
    type = code;
    update();
}

void DrCanvasPiece::moveTo(double x, double y)
{
    // The bounding rectangle depends on the fractional part of the position.
    prepareGeometryChange();
    setPos(x, y);
}

void DrCanvasPiece::setBoardPos(int col, int row)
{
    moveTo(metrics->BxToScr(col), metrics->ByToScr(row));
    bx = col;
    by = row;
}

void DrCanvasPiece::setVelocity(double vx, double vy)
{
    vx_ = vx;
    vy_ = vy;
}

void DrCanvasPiece::setFlyTo(int col, int row)
{
    const double tx = metrics->BxToScr(col);
    const double ty = metrics->ByToScr(row);
    setZValue(FlyZ);
    const double ox = tx - x();
    const double oy = ty - y();
    if (canvas)
        canvas->markSQ(bx, by, MarkPath);
    const double d = metrics->DistanceB(bx, by, col, row);
    const double s = metrics->DistanceB(0, 0, 1, 1);
    bx = col;
    by = row;
    lastDist = CalcDistance();
    // A leg to the square it stands on has no direction: it lands at the next step.
    if (d > 0.0)
        setVelocity(ox / d * s / StepsPerDiagonal, oy / d * s / StepsPerDiagonal);
    else
        setVelocity(0.0, 0.0);
}

void DrCanvasPiece::setDanceTo(XYArray* path)
{
    if (isFollowingPath()) {
        uiWarning(QStringLiteral("DrCanvasPiece::setDanceTo"), QStringLiteral("still busy"));
        return;
    }
    if (!path || path->isEmpty()) {
        // Nothing to fly, but the controller waits for signalDance().
        finishPending = true;
        return;
    }
    dancePath = path;
    danceStep = 0;
    setFlyTo(path->at(0).x, path->at(0).y);
}

double DrCanvasPiece::CalcDistance() const
{
    return metrics->Distance(x(), y(), metrics->BxToScr(bx), metrics->ByToScr(by));
}

void DrCanvasPiece::land()
{
    setBoardPos(bx, by);
    if (canvas)
        canvas->markSQ(bx, by, MarkPath);
    setVelocity(0.0, 0.0);
    lastDist = 0.0;
    setZValue(RestZ);
    ++danceStep;
    if (!dancePath || danceStep >= dancePath->size()) {
        dancePath = nullptr;
        danceStep = -1;
        if (canvas)
            canvas->danceFinished();
    } else {
        const XY& next = dancePath->at(danceStep);
        setFlyTo(next.x, next.y);
    }
}

void DrCanvasPiece::advance(int phase)
{
    if (phase == 0)
        return;
    if (finishPending) {
        finishPending = false;
        if (canvas)
            canvas->danceFinished();
        return;
    }
    if (!dancePath)
        return;
    const double d = CalcDistance();
    if (d < LandingDistance || d > lastDist + OvershootSlack) {
        land();
        return;
    }
    lastDist = d;
    moveTo(x() + vx_, y() + vy_);
}

bool DrCanvasPiece::collidesWithItem(const QGraphicsItem* other, Qt::ItemSelectionMode) const
{
    return other && sceneBoundingRect().intersects(other->sceneBoundingRect());
}

QRectF DrCanvasPiece::boundingRect() const
{
    // Drawn at whole pixels: the truncated position, as a scene rectangle.
    const double ox = static_cast<int>(x()) - x();
    const double oy = static_cast<int>(y()) - y();
    return QRectF(ox, oy, w, h);
}

QPainterPath DrCanvasPiece::shape() const
{
    QPainterPath p;
    p.addRect(boundingRect());
    return p;
}

void DrCanvasPiece::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!isVisible())
        return;
    if (type == 0) {
        uiWarning(QStringLiteral("draw"), QStringLiteral("type == 0"));
        return;
    }
    const QPen saved = painter->pen();
    painter->setPen(QPen(Qt::black, 0, Qt::NoPen));

    // Item coordinates of the cell's whole-pixel corner.
    const QRectF cell = boundingRect();
    const double x0 = cell.x();
    const double y0 = cell.y();

    // 1. The body.
    const int mx = w / 7;
    const int my = h / 7;
    painter->setBrush((type & CellWhite) ? WhiteBody : BlackBody);
    painter->drawEllipse(QRectF(x0 + mx, y0 + my, w - 2 * mx, h - 2 * my));

    // 2. A king's red centre.
    const int kx = w / 3;
    const int ky = h / 3;
    if (type & CellKing) {
        painter->setBrush(KingDisc);
        painter->drawEllipse(QRectF(x0 + kx, y0 + ky, w - 2 * kx, h - 2 * ky));
    }

    // 3. A green cross over a piece taken in the move being shown.
    if (type & CellTaken) {
        painter->setPen(QPen(TakenCross, w / 5, Qt::SolidLine, Qt::FlatCap));
        painter->drawLine(QPointF(x0 + kx, y0 + ky), QPointF(x0 + w - kx, y0 + h - ky));
        painter->drawLine(QPointF(x0 + kx, y0 + h - ky), QPointF(x0 + w - kx, y0 + ky));
    }
    painter->setPen(saved);
}
