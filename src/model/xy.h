#ifndef TAVELO_XY_H
#define TAVELO_XY_H

// A square: column x from White's left, row y from White's base row.
class XY {
public:
    XY() = default;
    XY(int x_, int y_) : x(x_), y(y_) {}

    bool operator==(const XY& o) const { return x == o.x && y == o.y; }
    bool operator!=(const XY& o) const { return !(*this == o); }

    int x = 0;
    int y = 0;
};

#endif
