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

// The cells of a position as sets, read column by column: only the kinds asked
// for (Kinds, a sum of the flags below) and only the first Columns columns, one
// load and a mask per kind for each column. The bytes a column load takes past the column's 12
// land in its gutter rows: every reader masks them off with the board's squares.
struct PieceSets {
    enum Kind { White = 1, Black = 2, Men = 4, Kings = 8, Marks = 16, Empty = 32 };
    CellSet white, black, men, kings;
    CellSet marks; // the quiet-move mark
    CellSet empty; // nothing at all, no mark either

    template <int Columns, int Kinds>
    void read(const board& b)
    {
        static_assert(Columns <= MaxBoardSize, "a column of the table");
#if defined(__SSE2__)
        for (int k = 0; k < CellSet::Words; ++k)
            white.w[k] = black.w[k] = men.w[k] = kings.w[k] = marks.w[k] = empty.w[k] = 0;
        for (int x = 0; x < Columns; ++x) {
            // The last column is read with the 4 bytes before it, inside the table.
            const bool last = x == MaxBoardSize - 1;
            const unsigned char* from = &b.cells[0][0] + x * MaxBoardSize - (last ? 4 : 0);
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            const int k = x / 4;
            const int at = CellSet::ColumnBits * (x % 4);
            auto add = [&](CellSet& s, __m128i m) {
                s.w[k] |= quint64(unsigned(_mm_movemask_epi8(m)) >> (last ? 4 : 0)) << at;
            };
            // Bit 7 of every byte after a left shift by 7 - j is bit j of that byte.
            if (Kinds & White)
                add(white, _mm_slli_epi16(v, 7 - 2));
            if (Kinds & Black)
                add(black, _mm_slli_epi16(v, 7 - 3));
            if (Kinds & Men)
                add(men, _mm_slli_epi16(v, 7 - 0));
            if (Kinds & Kings)
                add(kings, _mm_slli_epi16(v, 7 - 1));
            if (Kinds & Marks)
                add(marks, _mm_slli_epi16(v, 7 - 5));
            if (Kinds & Empty)
                add(empty, _mm_cmpeq_epi8(v, _mm_setzero_si128()));
        }
#else
        for (int k = 0; k < CellSet::Words; ++k)
            white.w[k] = black.w[k] = men.w[k] = kings.w[k] = marks.w[k] = empty.w[k] = 0;
        for (int x = 0; x < Columns; ++x)
            for (int y = 0; y < MaxBoardSize; ++y) {
                const unsigned c = b.cells[x][y];
                const int i = CellSet::index(x, y);
                auto add = [&](CellSet& s, bool on) { s.w[i / 64] |= quint64(on) << (i % 64); };
                add(white, c & CellWhite);
                add(black, c & CellBlack);
                add(men, c & CellMan);
                add(kings, c & CellKing);
                add(marks, c & CellQuietMark);
                add(empty, c == 0);
            }
#endif
    }

    // read for a board of n columns, n at most MaxBoardSize.
    template <int Kinds>
    void read(const board& b, int n)
    {
        if (n <= 8)
            read<8, Kinds>(b);
        else if (n <= 10)
            read<10, Kinds>(b);
        else
            read<MaxBoardSize, Kinds>(b);
    }
};

static_assert(CellMan == 1 && CellKing == 2 && CellWhite == 4 && CellBlack == 8 && CellQuietMark == 32,
              "the piece sets read these bits");

#endif
