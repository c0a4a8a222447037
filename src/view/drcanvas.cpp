#include "drcanvas.h"

#include "boardmetrics.h"

#include <QBrush>
#include <QGraphicsRectItem>
#include <QPen>

const QColor DrCanvas::LightColor(138, 138, 138);
const QColor DrCanvas::DarkColor(118, 118, 118);
const QColor DrCanvas::ChoiceColor(108, 108, 255);
const QColor DrCanvas::PathColor(255, 108, 108);
const QColor DrCanvas::HintColor(108, 200, 108);

namespace {
constexpr double SquareZ = 0.0;

bool isLight(int bx, int by)
{
    return (bx + by) % 2 != 0;
}
} // namespace

DrCanvas::DrCanvas(boardMetrics* m, QObject* parent)
    : QGraphicsScene(parent), metrics(m)
{
    // Pieces move every frame; an index would be rebuilt all the time.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    setSceneRect(0, 0, metrics->getW(), metrics->getH());
    for (int c = 0; c < MaxSquares; ++c)
        for (int r = 0; r < MaxSquares; ++r) {
            squares[c][r] = nullptr;
            marks[c][r] = MarkNone;
        }
    for (int c = 0; c < metrics->bsize; ++c)
        for (int r = 0; r < metrics->bsize; ++r)
            squares[c][r] = createSquare(c, r);

    advanceTimer.setTimerType(Qt::PreciseTimer);
    connect(&advanceTimer, &QTimer::timeout, this, &QGraphicsScene::advance);
}

// The scene deletes every item, the pieces included.
DrCanvas::~DrCanvas() = default;

QGraphicsRectItem* DrCanvas::createSquare(int bx, int by)
{
    auto* item = new QGraphicsRectItem(0, 0, metrics->SquareWidthB(), metrics->SquareHeightB());
    item->setPos(metrics->BxToScr(bx), metrics->ByToScr(by));
    item->setZValue(SquareZ);
    item->setPen(Qt::NoPen);
    item->setBrush(QBrush(isLight(bx, by) ? LightColor : DarkColor, Qt::SolidPattern));
    addItem(item);
    item->show();
    return item;
}

void DrCanvas::resizeSquares()
{
    const int n = metrics->bsize < MaxSquares ? metrics->bsize : MaxSquares;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            QGraphicsRectItem*& item = squares[c][r];
            if (!item)
                item = createSquare(c, r);
            // The brush stays, so the marks survive.
            item->setRect(0, 0, metrics->SquareWidthB(), metrics->SquareHeightB());
            item->setPos(metrics->BxToScr(c), metrics->ByToScr(r));
            item->show();
        }
}

void DrCanvas::markSQ(int bx, int by, MarkType mark)
{
    if (isLight(bx, by))
        return;
    if (bx < 0 || by < 0 || bx >= MaxSquares || by >= MaxSquares)
        return;
    marks[bx][by] = mark;
    QGraphicsRectItem* item = squares[bx][by];
    if (!item)
        return;
    QColor colour = DarkColor;
    if (mark == MarkChoice)
        colour = ChoiceColor;
    else if (mark == MarkPath)
        colour = PathColor;
    else if (mark == MarkHint)
        colour = HintColor;
    item->setBrush(QBrush(colour, Qt::SolidPattern));
}

MarkType DrCanvas::isMarked(int bx, int by) const
{
    if (bx < 0 || by < 0 || bx >= MaxSquares || by >= MaxSquares)
        return MarkNone;
    return marks[bx][by];
}

void DrCanvas::danceFinished()
{
    emit signalDance();
}

void DrCanvas::setAdvancePeriod(int ms)
{
    if (ms <= 0) {
        advanceTimer.stop();
        return;
    }
    advanceTimer.start(ms);
}

int DrCanvas::advancePeriod() const
{
    return advanceTimer.isActive() ? advanceTimer.interval() : 0;
}

void DrCanvas::resize(int width, int height)
{
    setSceneRect(0, 0, width, height);
}

void DrCanvas::setBackgroundColor(const QColor& c)
{
    setBackgroundBrush(QBrush(c, Qt::SolidPattern));
}

void DrCanvas::setAllChanged()
{
    update();
}
