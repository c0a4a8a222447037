#ifndef TAVELO_DRCANVASPIECE_H
#define TAVELO_DRCANVASPIECE_H

#include <QGraphicsRectItem>

class DrCanvas;
class XYArray;
class boardMetrics;

// One piece on the board. At rest it sits at depth 1 on square (bx, by); given
// a path with setDanceTo it flies to each square in turn at depth 2, one fifth
// of a diagonal step per advance, tinting the squares it leaves and reaches,
// then tells the canvas (danceFinished) that the move is over.
// The item's pos() is the top-left pixel of its cell.
class DrCanvasPiece : public QGraphicsRectItem {
public:
    // Run-time type code of piece items. The field `type` (the cell code)
    // hides QGraphicsItem::type(); tell pieces from squares by rtti() or
    // dynamic_cast.
    static constexpr int RTTI = 1006;

    static constexpr double RestZ = 1.0;
    static constexpr double FlyZ = 2.0;

    // Hidden until the caller shows it.
    DrCanvasPiece(int width, int height, DrCanvas* canvas, boardMetrics* m);
    ~DrCanvasPiece() override;

    void resize(int width, int height);
    void setType(int code);
    int getType() const { return type; }
    void setBoardPos(int bx, int by);
    void setFlyTo(int bx, int by);
    // The path is not copied: the caller keeps it alive until signalDance().
    void setDanceTo(XYArray* path);
    double CalcDistance() const;

    void setVelocity(double vx, double vy);
    double xVelocity() const { return vx_; }
    double yVelocity() const { return vy_; }
    bool isFollowingPath() const { return dancePath != nullptr || finishPending; }

    int rtti() const { return RTTI; }

    void advance(int phase) override;
    bool collidesWithItem(const QGraphicsItem* other,
                          Qt::ItemSelectionMode mode = Qt::IntersectsItemShape) const override;
    // In item coordinates: the cell at the truncated position, w x h.
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget = nullptr) override;

    int bx = 0;
    int by = 0;
    int w;
    int h;
    int type = 5; // the cell code
    double lastDist = 0.0;
    boardMetrics* metrics;
    XYArray* dancePath = nullptr;
    int danceStep = -1;

private:
    void moveTo(double x, double y);
    void land();

    DrCanvas* canvas;
    double vx_ = 0.0;
    double vy_ = 0.0;
    // An empty path still ends with signalDance(), at the next advance.
    bool finishPending = false;
};

#endif
