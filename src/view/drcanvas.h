#ifndef TAVELO_DRCANVAS_H
#define TAVELO_DRCANVAS_H

#include <QColor>
#include <QGraphicsScene>
#include <QTimer>

class QGraphicsRectItem;
class boardMetrics;

// Fixed underlying type: a stray value is shown plain, not undefined.
enum MarkType : int { MarkNone = 0, MarkChoice = 1, MarkPath = 2, MarkHint = 3 };

// The board: one rectangle item per square at depth 0, piece items above.
// A timer drives the animation: every advance period the scene's advance()
// calls advance(0) and then advance(1) on every item. The pieces report the
// end of their flight through danceFinished(), so receivers of signalDance()
// run inside that advance: they must not delete the canvas or any of its
// items there.
class DrCanvas : public QGraphicsScene {
    Q_OBJECT
public:
    static constexpr int MaxSquares = 12;

    static const QColor LightColor;  // odd squares, never used by pieces
    static const QColor DarkColor;   // playable squares without a mark
    static const QColor ChoiceColor; // MarkChoice
    static const QColor PathColor;   // MarkPath
    static const QColor HintColor;   // MarkHint

    explicit DrCanvas(boardMetrics* m, QObject* parent = nullptr);
    ~DrCanvas() override;

    void resizeSquares();
    void markSQ(int bx, int by, MarkType mark);
    MarkType isMarked(int bx, int by) const;

    void danceFinished();

    // The canvas calls advance() every `ms` milliseconds; 0 or less stops it.
    // Tests leave the period unset and call advance() (the scene's slot) by hand.
    void setAdvancePeriod(int ms);
    int advancePeriod() const;

    // The board's pixel size: the scene rectangle, origin at (0, 0).
    void resize(int width, int height);
    void setBackgroundColor(const QColor& c);
    // Schedules a repaint of the whole canvas.
    void setAllChanged();

    QGraphicsRectItem* squares[MaxSquares][MaxSquares];
    MarkType marks[MaxSquares][MaxSquares];
    boardMetrics* metrics;

signals:
    void signalDance();

private:
    QGraphicsRectItem* createSquare(int bx, int by);

    QTimer advanceTimer;
};

#endif
