#include "windowlayout.h"

#include <algorithm>

int WindowLayout::boardPixelsFor(const QSize& window)
{
    const int fits = std::min(window.width() - SideMargins, window.height() - BelowBoard);
    return std::max(FormBoardPixels, fits);
}

WindowLayout WindowLayout::of(const QSize& window, const QSize& viewSize)
{
    WindowLayout l;
    l.boardPixels = boardPixelsFor(window);
    // The board's column: the board and its margins, the buttons under it.
    const int column = l.boardPixels + SideMargins;
    const int room = window.width() - column - PanelMargin;
    if (room >= PanelMinWidth) {
        l.panel = QRect(column, PanelMargin, room, window.height() - 2 * PanelMargin);
        l.viewPos = QPoint((column - viewSize.width()) / 2, 0);
    } else {
        // Centred across the window, as the form has it.
        l.viewPos = QPoint((window.width() - viewSize.width()) / 2, 0);
        l.buttonsOffset.setX(std::max(0, (window.width() - column) / 2));
    }
    l.buttonsOffset.setY(l.boardPixels - FormBoardPixels);
    return l;
}
