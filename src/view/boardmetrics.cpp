#include "boardmetrics.h"

#include <cmath>

// Below 6 squares nothing is playable and a count of 0 would divide by zero,
// so the count is held to the sizes the game knows.
boardMetrics::boardMetrics(int squares, int width, int height)
    : bsize(squares > MaxSquares ? MaxSquares : (squares < MinSquares ? MinSquares : squares)),
      w(width),
      h(height)
{
}

void boardMetrics::setWH(int width, int height)
{
    w = bsize * (width / bsize);
    h = bsize * (height / bsize);
}

double boardMetrics::DistanceB(int bx1, int by1, int bx2, int by2) const
{
    const int dx = BxToScr(bx1) - BxToScr(bx2);
    const int dy = ByToScr(by1) - ByToScr(by2);
    return std::sqrt(static_cast<double>(dx * dx + dy * dy));
}

double boardMetrics::Distance(double x1, double y1, double x2, double y2)
{
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}
