#ifndef TAVELO_BOARDMETRICS_H
#define TAVELO_BOARDMETRICS_H

// How board squares map to canvas pixels and back. Column 0 is at the left,
// row 0 at the bottom of the screen; a square is addressed by its top-left pixel.
// The square size is derived on every call, so a direct change of bsize takes
// effect at once while w and h wait for the next setWH.
class boardMetrics {
public:
    static constexpr int MinSquares = 6;
    static constexpr int MaxSquares = 12;

    boardMetrics(int squares, int width, int height);

    // Rounds the board down to whole squares.
    void setWH(int width, int height);

    int getW() const { return w; }
    int getH() const { return h; }
    int SquareWidthB() const { return w / bsize; }
    int SquareHeightB() const { return h / bsize; }

    int BxToScr(int bx) const { return bx * SquareWidthB(); }
    int ByToScr(int by) const { return (bsize - by - 1) * SquareHeightB(); }
    int ScrToBx(int x) const { return x / SquareWidthB(); }
    int ScrToBy(int y) const { return bsize - (y / SquareHeightB()) - 1; }

    // Pixel distance between the top-left corners of two squares.
    double DistanceB(int bx1, int by1, int bx2, int by2) const;
    static double Distance(double x1, double y1, double x2, double y2);

    int bsize;
    int w;
    int h;
};

#endif
