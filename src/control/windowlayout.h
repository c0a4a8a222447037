#ifndef TAVELO_WINDOWLAYOUT_H
#define TAVELO_WINDOWLAYOUT_H

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the window puts the board, the form's buttons and the move-list
// panel at a given size. The board takes the largest square that fits above
// the buttons, never less than the form's 230 pixels; the buttons keep the
// form's layout, moved as one block under the board; the panel takes the
// width left beside them when there is enough of it. Up to the form's own
// 240 x 320 this is the form's layout: the 230-pixel board at the top,
// centred across the window, and the buttons where the form has them.
struct WindowLayout {
    // The form's board, and what the form keeps around it: 5 pixels on
    // either side, and its buttons in the 90 pixels below.
    static constexpr int FormBoardPixels = 230;
    static constexpr int SideMargins = 10;
    static constexpr int BelowBoard = 90;
    // Narrower than this, the move list is not shown beside the board.
    static constexpr int PanelMinWidth = 200;
    static constexpr int PanelMargin = 4;

    // The pixels the board may take, square; the metrics round them down to whole squares.
    int boardPixels = FormBoardPixels;
    // Where the board's view stands, its own size given (the squares and the frame).
    QPoint viewPos;
    // How far the form's buttons move from the form's places.
    QPoint buttonsOffset;
    // The move-list panel; empty when the window has no room for it.
    QRect panel;

    bool hasPanel() const { return !panel.isEmpty(); }

    // The board's pixels for a window of this size.
    static int boardPixelsFor(const QSize& window);
    // Everything, for a board view of `viewSize` in a window of this size.
    static WindowLayout of(const QSize& window, const QSize& viewSize);
};

#endif
