#ifndef TAVELO_MYCANVASVIEW_H
#define TAVELO_MYCANVASVIEW_H

#include <QGraphicsView>

class DrCanvas;
class boardMetrics;

// Shows the whole canvas unscrolled (no scroll bars, no margins, scene rectangle
// equal to the canvas) and reports presses on playable squares as board squares.
class MyCanvasView : public QGraphicsView {
    Q_OBJECT
public:
    MyCanvasView(DrCanvas* canvas, QWidget* parent, boardMetrics* m);

    // Back to the size hint, after the canvas was resized.
    void resize();
    using QWidget::resize;

    // The canvas size plus the frame.
    QSize sizeHint() const override;

    boardMetrics* metrics;

signals:
    // Column, row, right button.
    void clickedBxy(int bx, int by, bool rightButton);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    // Receives the press in canvas (contents) coordinates.
    virtual void contentsMousePressEvent(QMouseEvent* e);
};

#endif
