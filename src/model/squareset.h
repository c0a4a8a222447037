#ifndef TAVELO_SQUARESET_H
#define TAVELO_SQUARESET_H

#include "xy.h"

#include <QtGlobal>

// A set of the dark squares of a board, one bit each. A pair of columns takes
// 13 bits: the even column's six squares, a ghost bit no piece stands on, the
// odd column's six. Then every diagonal step is one shift of the whole set
// (+7 up-right, +6 down-right, -7 down-left, -6 up-left), a step off the top
// or the bottom lands on a ghost, and bits rise column by column, row by row:
// the order in which the moves are listed. A board of up to ten columns fits
// in 64 bits.
using SquareSet = unsigned __int128;

namespace squares {

constexpr int MaxSize = 12;
constexpr int Bits = 13 * (MaxSize / 2);

// The shift of each direction, in the order the generators try them:
// (1, 1), (1, -1), (-1, -1), (-1, 1).
constexpr int Step[4] = {7, 6, -7, -6};

// The bit of the dark square (x, y), (x + y) even.
constexpr int bit(int x, int y)
{
    return 13 * (x / 2) + 7 * (x % 2) + y / 2;
}

constexpr SquareSet one(int i)
{
    return SquareSet(1) << i;
}

constexpr SquareSet at(int x, int y)
{
    return one(bit(x, y));
}

// Bit i back to its square; (-1, -1) for a ghost.
struct Coords {
    signed char x[128];
    signed char y[128];
};

constexpr Coords coords()
{
    Coords c{};
    for (int i = 0; i < 128; ++i)
        c.x[i] = c.y[i] = -1;
    for (int x = 0; x < MaxSize; ++x)
        for (int y = x % 2; y < MaxSize; y += 2) {
            c.x[bit(x, y)] = static_cast<signed char>(x);
            c.y[bit(x, y)] = static_cast<signed char>(y);
        }
    return c;
}

inline constexpr Coords Coord = coords();

inline XY xy(int i)
{
    return XY(Coord.x[i], Coord.y[i]);
}

constexpr SquareSet insideOf(int n)
{
    SquareSet s = 0;
    for (int x = 0; x < n; ++x)
        for (int y = x % 2; y < n; y += 2)
            s |= at(x, y);
    return s;
}

// The dark squares of a board of each size.
inline constexpr SquareSet Inside[MaxSize + 1] = {
    insideOf(0), insideOf(1), insideOf(2),  insideOf(3),  insideOf(4),  insideOf(5), insideOf(6),
    insideOf(7), insideOf(8), insideOf(9), insideOf(10), insideOf(11), insideOf(12)};

// The dark squares of a board of n off its edges: only a piece there has a
// square behind it on every diagonal.
constexpr SquareSet innerOf(int n)
{
    SquareSet s = 0;
    for (int x = 1; x < n - 1; ++x)
        for (int y = 2 - x % 2; y < n - 1; y += 2)
            s |= at(x, y);
    return s;
}

inline constexpr SquareSet Inner[MaxSize + 1] = {
    innerOf(0), innerOf(1), innerOf(2),  innerOf(3),  innerOf(4),  innerOf(5), innerOf(6),
    innerOf(7), innerOf(8), innerOf(9), innerOf(10), innerOf(11), innerOf(12)};

constexpr SquareSet rowOf(int n, int y)
{
    SquareSet s = 0;
    for (int x = (y % 2); x < n; x += 2)
        s |= at(x, y);
    return s;
}

// The dark squares of each row across the largest board; with Inside[n], a
// row of the board of n.
inline constexpr SquareSet Row[MaxSize] = {rowOf(MaxSize, 0), rowOf(MaxSize, 1), rowOf(MaxSize, 2),  rowOf(MaxSize, 3),
                                           rowOf(MaxSize, 4), rowOf(MaxSize, 5), rowOf(MaxSize, 6),  rowOf(MaxSize, 7),
                                           rowOf(MaxSize, 8), rowOf(MaxSize, 9), rowOf(MaxSize, 10), rowOf(MaxSize, 11)};

// Without the processor's own count, the 4-bit partial counts of both words
// (at most 8) are added before the last step, so only one multiply is needed.
inline int popCount(SquareSet s)
{
#if defined(__POPCNT__)
    return __builtin_popcountll(quint64(s)) + __builtin_popcountll(quint64(s >> 64));
#else
    constexpr quint64 m1 = 0x5555555555555555ull, m2 = 0x3333333333333333ull, m4 = 0x0F0F0F0F0F0F0F0Full;
    auto nibbles = [](quint64 v) {
        v -= (v >> 1) & m1;
        return (v & m2) + ((v >> 2) & m2);
    };
    quint64 v = nibbles(quint64(s)) + nibbles(quint64(s >> 64));
    v = (v & m4) + ((v >> 4) & m4);
    return int((v * 0x0101010101010101ull) >> 56);
#endif
}

inline int popCount(quint64 s)
{
#if defined(__POPCNT__)
    return __builtin_popcountll(s);
#else
    return popCount(SquareSet(s));
#endif
}

inline int lowest(SquareSet s)
{
    const quint64 lo = quint64(s);
    return lo ? __builtin_ctzll(lo) : 64 + __builtin_ctzll(quint64(s >> 64));
}

constexpr SquareSet shifted(SquareSet s, int d)
{
    return d > 0 ? s << d : s >> -d;
}

// The same with the shift fixed where the code is compiled, on a set of any
// width: one instruction a step, and a bit stepping off the word is lost.
template <int D, typename W>
constexpr W shifted(W s)
{
    if constexpr (D > 0)
        return s << D;
    else
        return s >> -D;
}

// f(i) for every bit of s, lowest first.
template <typename F>
inline void forEach(SquareSet s, F f)
{
    for (quint64 lo = quint64(s); lo; lo &= lo - 1)
        f(__builtin_ctzll(lo));
    for (quint64 hi = quint64(s >> 64); hi; hi &= hi - 1)
        f(64 + __builtin_ctzll(hi));
}

} // namespace squares

#endif
