#ifndef TAVELO_HEURISTIC_H
#define TAVELO_HEURISTIC_H

#include "board.h"
#include "cellset.h"
#include "squareset.h"

class Position;

// A cell set held in SSE registers, words 0 and 1 in one, word 2 in the other,
// for chains of whole-set operations. CellSet's words are shifted in general
// registers and combined in SSE ones, and each passage between the two goes
// through memory, which costs more than the operations themselves.
class CellVector {
public:
    CellVector() = default;
#if defined(__SSE2__)
    explicit CellVector(const CellSet& s)
        : lo(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s.w))),
          hi(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s.w + 2)))
    {
    }
    void store(CellSet& s) const
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(s.w), lo);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(s.w + 2), hi);
    }

    // As CellSet::shifted(D), for a step of less than a word.
    template <int D>
    CellVector shifted() const
    {
        static_assert(D != 0 && D > -64 && D < 64, "a step within a word");
        constexpr int d = D > 0 ? D : -D;
        CellVector r;
        if constexpr (D > 0) {
            // Word k takes the top bits of word k - 1.
            r.lo = _mm_or_si128(_mm_slli_epi64(lo, d), _mm_srli_epi64(_mm_slli_si128(lo, 8), 64 - d));
            r.hi = _mm_or_si128(_mm_slli_epi64(hi, d), _mm_srli_epi64(_mm_srli_si128(lo, 8), 64 - d));
        } else {
            // Word k takes the low bits of word k + 1.
            const __m128i next = _mm_unpacklo_epi64(_mm_srli_si128(lo, 8), hi);
            r.lo = _mm_or_si128(_mm_srli_epi64(lo, d), _mm_slli_epi64(next, 64 - d));
            r.hi = _mm_srli_epi64(hi, d);
        }
        return r;
    }
    CellVector operator&(const CellVector& o) const { return {_mm_and_si128(lo, o.lo), _mm_and_si128(hi, o.hi)}; }
    CellVector operator|(const CellVector& o) const { return {_mm_or_si128(lo, o.lo), _mm_or_si128(hi, o.hi)}; }
    CellVector operator^(const CellVector& o) const { return {_mm_xor_si128(lo, o.lo), _mm_xor_si128(hi, o.hi)}; }
    // The cells of this set not in o.
    CellVector without(const CellVector& o) const { return {_mm_andnot_si128(o.lo, lo), _mm_andnot_si128(o.hi, hi)}; }
    bool isEmpty() const
    {
        const __m128i any = _mm_or_si128(lo, hi);
        return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF;
    }
    // The cells of the set: counts of every 4 bits, the two registers added (at
    // most 8 each), then of every byte, summed by the sum of absolute
    // differences to 0.
    int count() const
    {
        __m128i v = _mm_add_epi8(fourBitCounts(lo), fourBitCounts(hi));
        v = _mm_and_si128(_mm_add_epi8(v, _mm_srli_epi64(v, 4)), _mm_set1_epi8(0x0F));
        const __m128i sums = _mm_sad_epu8(v, _mm_setzero_si128());
        return _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }

private:
    CellVector(__m128i l, __m128i h) : lo(l), hi(h) {}
    static __m128i fourBitCounts(__m128i v)
    {
        v = _mm_sub_epi8(v, _mm_and_si128(_mm_srli_epi64(v, 1), _mm_set1_epi8(0x55)));
        return _mm_add_epi8(_mm_and_si128(v, _mm_set1_epi8(0x33)), _mm_and_si128(_mm_srli_epi64(v, 2), _mm_set1_epi8(0x33)));
    }
    __m128i lo;
    __m128i hi; // its upper word is always 0
#else
    explicit CellVector(const CellSet& s) : set(s) {}
    void store(CellSet& s) const { s = set; }
    template <int D>
    CellVector shifted() const
    {
        return CellVector(set.shifted(D));
    }
    CellVector operator&(const CellVector& o) const { return CellVector(set & o.set); }
    CellVector operator|(const CellVector& o) const { return CellVector(set | o.set); }
    CellVector operator^(const CellVector& o) const { return CellVector(set ^ o.set); }
    CellVector without(const CellVector& o) const { return CellVector(set & ~o.set); }
    bool isEmpty() const { return set.isEmpty(); }
    int count() const { return set.count(); }

private:
    CellSet set;
#endif
};

// Runaway men: a race in which each colour's men spread forward one row per wave
// onto free squares the other colour does not control.
//
// The race runs on cell sets: a wave of one colour is its newest squares
// shifted one step forward, less the occupied and the controlled squares.
// Every square reached keeps the wave that reached it, as its layer.
class heuristic {
public:
    enum Marks { WhiteControl = 64, BlackControl = 128, PassageMark = 256 };

    // One square as the race left it.
    struct Entry {
        int reach = 0; // 0 free, 1 a piece, k > 1 reached in wave k - 1
        int flags = 0; // a piece's colour and kind bits, or a control mark, and the passage mark
    };

    heuristic() = default;

    // Reads the position and its control marks. The waves of the race run when
    // a result first needs them: most positions are settled without (no man
    // could crown, both sides have their 4 pieces for the freedom).
    // The same from the engine's position: its sets are spread into cell sets
    // column by column, with no visit of a square.
    void analyse(const Position& p);
    bool canPass(bool& white, bool& black);
    void findPassage(int colour);
    int freedom();
    int getPassage(int x, int y) const;
    // The squares getPassage gives a mark, of either colour.
    CellSet passages() const { return passage[0] | passage[1]; }
    // The same as a square set, for the evaluation on the engine's position.
    SquareSet passageSquares() const;
    void fromPosition(const Position& p);
    void markAround(int n);
    // Marks the inner free squares diagonally next to the squares.
    void markXYAround(const CellSet& squares, int colour);
    bool onePass(int dy, int wave, int colour);
    void markLastLinePassage(int colour);

    Entry entry(int x, int y) const;

    int size = 10;

private:
    static int side(int colour) { return colour == CellWhite ? 0 : 1; }
    // The cells of row y.
    static CellSet row(int y);

    static constexpr int MaxLayers = MaxBoardSize + 1;

    // onePass for colour side c, stepping by Step1 and Step2.
    template <int Step1, int Step2>
    bool spread(int wave, int c);
    // The waves of the race, once.
    void race();
    // Whether a man of colour side c, stepping by Step1 and Step2, might reach
    // the squares of goal.
    template <int Step1, int Step2>
    bool mayReach(int c, const CellSet& goal) const;

    bool raced = true;      // the waves have run, or there is nothing to run
    bool whiteFirst = true; // the side to move of the race

    int waves = 0;      // waves of the last race
    CellSet inside;     // the squares of the board
    CellSet inner;      // those off every edge
    CellSet occupied;   // pieces and reached squares
    CellSet men[2];     // per colour, white first
    CellSet control[2]; // inner squares next to a square of the colour
    CellSet reached[2]; // squares the colour's men reached
    CellSet passage[2]; // squares with the passage mark
    // layer[c][0]: the colour's pieces; layer[c][w]: the squares it reached in wave w.
    CellSet layer[2][MaxLayers];
};

#endif
