#ifndef TAVELO_CELLSET_H
#define TAVELO_CELLSET_H

#include "board.h"

#include <QtAlgorithms>
#include <QtGlobal>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A set of cells of the table as bits x * ColumnBits + y, the order in which
// the generators list squares: column by column, row by row. Rows 12 to 15 of
// every column are a gutter no piece stands on, so a diagonal step is a shift
// of the whole set that never lands on a real cell of another column:
// (x + 1, y + 1) is 17 bits on, (x + 1, y - 1) 15, (x - 1, y - 1) 17 back,
// (x - 1, y + 1) 15 back.
class CellSet {
public:
    static constexpr int Words = 3;
    static constexpr int ColumnBits = 16;
    static constexpr int UpRight = ColumnBits + 1;
    static constexpr int DownRight = ColumnBits - 1;
    static constexpr int DownLeft = -(ColumnBits + 1);
    static constexpr int UpLeft = -(ColumnBits - 1);

    static int index(int x, int y) { return x * ColumnBits + y; }
    // Bit numbers are never negative: a shift and a mask, no signed division.
    static int column(int i) { return int(unsigned(i) / ColumnBits); }
    static int row(int i) { return int(unsigned(i) % ColumnBits); }

    // The cells x < columns, y < rows: every word holds four columns.
    static constexpr CellSet rect(int columns, int rows)
    {
        CellSet s{};
        const quint64 column = (quint64(1) << rows) - 1;
        for (int k = 0; k < Words; ++k) {
            const int inWord = columns - 4 * k < 0 ? 0 : (columns - 4 * k > 4 ? 4 : columns - 4 * k);
            const quint64 four = column * 0x0001000100010001ull;
            s.w[k] = inWord == 4 ? four : four & ((quint64(1) << (ColumnBits * inWord)) - 1);
        }
        return s;
    }

    unsigned columnBits(int x) const { return unsigned(w[x / 4] >> (ColumnBits * (x % 4))) & 0xFFFFu; }
    bool has(int i) const { return (w[i >> 6] >> (i & 63)) & 1; }
    bool isEmpty() const { return (w[0] | w[1] | w[2]) == 0; }
    // bitCount for the three words at once: their 4-bit partial counts (at most
    // 12) are added before the last step, so only one multiply is needed.
    int count() const
    {
        constexpr quint64 m1 = 0x5555555555555555ull, m2 = 0x3333333333333333ull, m4 = 0x0F0F0F0F0F0F0F0Full;
        auto nibbles = [](quint64 v) {
            v -= (v >> 1) & m1;
            return (v & m2) + ((v >> 2) & m2);
        };
        quint64 v = nibbles(w[0]) + nibbles(w[1]) + nibbles(w[2]);
        v = (v & m4) + ((v >> 4) & m4);
        return int((v * 0x0101010101010101ull) >> 56);
    }

    // The set moved by d bits: bit i of the result is bit i - d of this.
    CellSet shifted(int d) const
    {
        CellSet s;
        if (d > 0) {
            s.w[0] = w[0] << d;
            s.w[1] = (w[1] << d) | (w[0] >> (64 - d));
            s.w[2] = (w[2] << d) | (w[1] >> (64 - d));
        } else {
            d = -d;
            s.w[0] = (w[0] >> d) | (w[1] << (64 - d));
            s.w[1] = (w[1] >> d) | (w[2] << (64 - d));
            s.w[2] = w[2] >> d;
        }
        return s;
    }

    CellSet operator&(const CellSet& o) const { return combine(o, [](quint64 a, quint64 b) { return a & b; }); }
    CellSet operator|(const CellSet& o) const { return combine(o, [](quint64 a, quint64 b) { return a | b; }); }
    CellSet operator^(const CellSet& o) const { return combine(o, [](quint64 a, quint64 b) { return a ^ b; }); }
    CellSet operator~() const
    {
        CellSet s;
        for (int k = 0; k < Words; ++k)
            s.w[k] = ~w[k];
        return s;
    }
    bool operator==(const CellSet& o) const { return w[0] == o.w[0] && w[1] == o.w[1] && w[2] == o.w[2]; }

    // f(i) for every cell of the set, in listing order.
    template <typename F>
    void forEach(F f) const
    {
        for (int k = 0; k < Words; ++k)
            for (quint64 bits = w[k]; bits; bits &= bits - 1)
                f(64 * k + int(qCountTrailingZeroBits(bits)));
    }

    // No initialiser, so that arrays of sets cost nothing until written:
    // CellSet{} is the empty set.
    quint64 w[Words];

private:
    template <typename Op>
    CellSet combine(const CellSet& o, Op op) const
    {
        CellSet s;
        for (int k = 0; k < Words; ++k)
            s.w[k] = op(w[k], o.w[k]);
        return s;
    }
};

static_assert(MaxBoardSize * CellSet::ColumnBits == CellSet::Words * 64, "a cell set covers the table");

// The cells inside a board of each size.
inline constexpr CellSet Inside[MaxBoardSize + 1] = {
    CellSet::rect(0, 0), CellSet::rect(1, 1), CellSet::rect(2, 2),   CellSet::rect(3, 3),   CellSet::rect(4, 4),
    CellSet::rect(5, 5), CellSet::rect(6, 6), CellSet::rect(7, 7),   CellSet::rect(8, 8),   CellSet::rect(9, 9),
    CellSet::rect(10, 10), CellSet::rect(11, 11), CellSet::rect(12, 12)};

#endif
