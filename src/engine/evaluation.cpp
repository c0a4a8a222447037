#include "evaluation.h"

#include "heuristic.h"
#include "score.h"

#include <algorithm>
#include <numeric>

namespace {

// Each covered side of a diagonal, and covering on both diagonals.
constexpr int ProtectionValue = 5;

// The squares of a board of each size where a king is in the centre, the
// inner square of n / 2 - 2 rows from each edge.
struct KingSquares {
    SquareSet centre[squares::MaxSize + 1];
};

constexpr KingSquares kingSquares()
{
    KingSquares k{};
    for (int n = 0; n <= squares::MaxSize; ++n) {
        const int q = n / 2 - 2;
        for (int x = 0; x < n; ++x)
            for (int y = x % 2; y < n; y += 2) {
                if (x >= q && x < n - q && y >= q && y < n - q)
                    k.centre[n] |= squares::at(x, y);
            }
    }
    return k;
}

constexpr KingSquares Kings = kingSquares();

// The protection of all the pieces at once: a piece's side of a diagonal is
// covered unless the square beyond is on the board without a piece of its own
// colour, so one shift of those squares tells it for every piece.
template <typename W>
int protection(W own, W inside)
{
    const W open = inside & ~own;
    const W upRight = own & ~(open >> 7);   // (1, 1)
    const W downRight = own & ~(open >> 6); // (1, -1)
    const W downLeft = own & ~(open << 7);  // (-1, -1)
    const W upLeft = own & ~(open << 6);    // (-1, 1)
    // Each covered side counts once, and covering on both diagonals once more:
    // up to 5 for a piece, added bit by bit over all the pieces into the bits
    // of 1, 2 and 4 of each piece's count.
    const W one0 = upRight ^ downLeft, two0 = upRight & downLeft;
    const W one1 = downRight ^ upLeft, two1 = downRight & upLeft;
    const W both = (upRight | downLeft) & (downRight | upLeft);
    const W ones = one0 ^ one1 ^ both;
    const W carry = (one0 & one1) | (both & (one0 ^ one1));
    const W twos = two0 ^ two1 ^ carry;
    const W fours = (two0 & two1) | (carry & (two0 ^ two1));
    return ProtectionValue * (squares::popCount(ones) + 2 * squares::popCount(twos) + 4 * squares::popCount(fours));
}

} // namespace

Evaluation::Evaluation(Rules rules) : values(&ruleSet(rules).evaluation)
{
    prepare(table.size, false);
}

// The planes cover every square of the largest board, so that a position of
// another size than the table's is valued as the cell table's evaluation
// values it: nothing for a square off Black's side of the table.
void Evaluation::prepare(int size, bool gambit)
{
    late = gambit;
    table.reFill(size, gambit);
    for (int c = 0; c < 2; ++c) {
        int value[squares::Bits] = {};
        SquareSet all = 0;
        for (int x = 0; x < squares::MaxSize; ++x)
            for (int y = x % 2; y < squares::MaxSize; y += 2) {
                const bool onTable = x < size && y < size;
                value[squares::bit(x, y)] =
                    c == 0 ? table.table[x][y] : onTable ? table.table[size - 1 - x][size - 1 - y] : 0;
                all |= squares::at(x, y);
            }
        Planes& p = planes[c];
        int low = value[0];
        squares::forEach(all, [&](int i) { low = std::min(low, value[i]); });
        int step = 0;
        squares::forEach(all, [&](int i) { step = std::gcd(step, value[i] - low); });
        step = std::max(step, 1);
        p.base = low;
        p.unit = step;
        p.count = 0;
        squares::forEach(all, [&](int i) {
            while (p.count < MaxPlanes && (value[i] - low) / step >= (1 << p.count))
                ++p.count;
        });
        for (SquareSet& b : p.bits)
            b = 0;
        squares::forEach(all, [&](int i) {
            const int n = (value[i] - low) / step;
            for (int k = 0; k < p.count; ++k)
                if (n & (1 << k))
                    p.bits[k] |= squares::one(i);
        });
    }
}

template <typename W>
inline int Evaluation::menValue(W men, int count, int c) const
{
    const Planes& p = planes[c];
    int sum = 0;
    for (int k = p.count - 1; k >= 0; --k)
        sum = 2 * sum + squares::popCount(men & W(p.bits[k]));
    return p.base * count + p.unit * sum;
}

int Evaluation::materialScore(const Position& p, const heuristic* h) const
{
    const SquareSet passages = h && values->passageBonus ? h->passageSquares() : 0;
    return p.size > 10 ? score<SquareSet>(p, passages) : score<quint64>(p, passages);
}

template <typename W>
int Evaluation::score(const Position& p, SquareSet passages) const
{
    const int n = p.size;
    const W inside = W(squares::Inside[n]);
    // A runaway man gains a little for every row it has come: two thirds of a
    // man over the whole board.
    const int step = ((Score::ManValue / n) * 2) / 3;
    const bool kingPlacement = values->kingCentreBonus != 0 || values->kingInnerBonus != 0 || values->kingEdgePenalty != 0;
    int total = 0;
    for (int c = 0; c < 2; ++c) {
        const bool white = c == 0;
        const W all = W(white ? p.white : p.black) & inside;
        const W kings = all & W(p.kings);
        const W men = all & ~kings;
        const int count = squares::popCount(men);
        int v = protection(all, inside) + Score::ManValue * count + menValue(men, count, c);
        squares::forEach(men & W(passages), [&](int i) {
            const int y = squares::Coord.y[i];
            v += step * (white ? y : n - 1 - y);
        });
        if (kings) {
            v += (late ? values->kingLate : values->king) + (squares::popCount(kings) - 1) * values->furtherKing;
            if (kingPlacement) {
                const W inner = W(squares::Inner[n]);
                v += values->kingCentreBonus * squares::popCount(kings & W(Kings.centre[n]))
                     + values->kingInnerBonus * squares::popCount(kings & inner)
                     - values->kingEdgePenalty * squares::popCount(kings & ~inner);
            }
        }
        total += white ? v : -v;
    }
    return p.whiteToMove ? total : -total;
}
