#include "movegen.h"

#include "uiseam.h"

#include <algorithm>
#include <type_traits>

namespace {

using squares::Step;
using squares::shifted;

// Men step and jump forwards in these directions: up for White, down for Black.
constexpr bool forwardFor(bool white, int d)
{
    return white ? (d == 0 || d == 3) : (d == 1 || d == 2);
}

constexpr int reverse(int d)
{
    return (d + 2) % 4;
}

// f(Dir<0>()) to f(Dir<3>()), in the order of Step: each call knows its
// direction at compile time.
template <int D>
using Dir = std::integral_constant<int, D>;

template <typename F>
[[gnu::always_inline]] inline void eachDirection(F f)
{
    f(Dir<0>());
    f(Dir<1>());
    f(Dir<2>());
    f(Dir<3>());
}

// The same, stopping at the first call that returns true.
template <typename F>
[[gnu::always_inline]] inline bool anyDirection(F f)
{
    return f(Dir<0>()) || f(Dir<1>()) || f(Dir<2>()) || f(Dir<3>());
}

void levelTooHigh(const char* caption)
{
    uiWarning(QString::fromLatin1(caption ? caption : "MoveGenerator"), QStringLiteral("level too high"));
}

template <typename W>
int lowestBit(W s)
{
    if constexpr (sizeof(W) == sizeof(quint64))
        return __builtin_ctzll(s);
    else
        return squares::lowest(s);
}

template <typename W>
int bitCount(W s)
{
    if constexpr (sizeof(W) == sizeof(quint64))
        return squares::popCount(quint64(s));
    else
        return squares::popCount(SquareSet(s));
}

// The squares of a board of each size on words W, worked out once.
template <typename W>
struct Shape {
    W inside, inner;
    // Indexed by whiteToMove.
    W farRow[2];
};

template <typename W>
constexpr Shape<W> shapeOf(int size)
{
    if (size == 0)
        return {};
    return {W(squares::Inside[size]), W(squares::Inner[size]),
            {W(squares::Row[0] & squares::Inside[size]), W(squares::Row[size - 1] & squares::Inside[size])}};
}

template <typename W>
inline constexpr Shape<W> Shapes[squares::MaxSize + 1] = {
    shapeOf<W>(0), shapeOf<W>(1), shapeOf<W>(2), shapeOf<W>(3),  shapeOf<W>(4),  shapeOf<W>(5),  shapeOf<W>(6),
    shapeOf<W>(7), shapeOf<W>(8), shapeOf<W>(9), shapeOf<W>(10), shapeOf<W>(11), shapeOf<W>(12)};

// What stays the same over a whole move tree: the board's squares and the
// row on which each side's men are crowned, and how the rule set crowns.
template <typename W>
struct Frame : Shape<W> {
    Frame(const RuleSet& r, int size)
        : Shape<W>(Shapes<W>[size]), crowningEndsCapture(r.crowningEndsCapture), captions(r.captions)
    {
    }

    bool crowningEndsCapture;
    RuleSet::Captions captions;
};

// The squares a capture has passed, kept only where moves are described.
// A flying king's capture has no limit but the pieces on the board.
struct Trail {
    static constexpr int MaxJumps = squares::MaxSize * squares::MaxSize / 2;
    XY path[MaxJumps + 1];
    XY takenPath[MaxJumps];
};
struct NoTrail {
};

// A node as its side to move sees it, for one rule set on words W (64 bits
// for boards of up to ten squares, 128 above): its men and kings, the
// enemy's pieces, the empty squares and the squares from which a piece jumps
// in each direction. A few words, kept in registers: the tests and counts
// that the perft tree and the searches ask of most nodes need nothing more.
template <typename W, bool Flying, bool Backwards, bool White>
struct Side {
    // allKings: the kings of both sides.
    [[gnu::always_inline]] Side(const Frame<W>& f, W own, W enemy_, W allKings)
        : enemy(enemy_), kings(own & allKings), men(own & ~allKings), empty(f.inside & ~(own | enemy_)),
          crowning(f.crowningEndsCapture ? f.farRow[White] : W(0))
    {
        eachDirection([&](auto dir) [[gnu::always_inline]] {
            constexpr int d = decltype(dir)::value;
            jump[d] = shifted<-Step[d]>(enemy) & shifted<-2 * Step[d]>(empty);
        });
    }

    // A man's steps, to its left and to its right.
    static constexpr int Left = White ? Step[3] : Step[2];
    static constexpr int Right = White ? Step[0] : Step[1];
    static constexpr bool manJumps(int d) { return Backwards || forwardFor(White, d); }

    [[gnu::always_inline]] W anyJump() const { return jump[0] | jump[1] | jump[2] | jump[3]; }

    [[gnu::always_inline]] W manJumpers() const
    {
        W j = 0;
        eachDirection([&](auto dir) [[gnu::always_inline]] {
            constexpr int d = decltype(dir)::value;
            if constexpr (manJumps(d))
                j |= jump[d];
        });
        return men & j;
    }

    // Where a man that has jumped in direction D jumps on. One jump on, the
    // board differs from the one the node saw only in the piece just taken
    // and the square just left, and both lie back the way it came.
    template <int D>
    [[gnu::always_inline]] W jumpsOn() const
    {
        W j = 0;
        eachDirection([&](auto dir) [[gnu::always_inline]] {
            constexpr int e = decltype(dir)::value;
            if constexpr (manJumps(e) && e != reverse(D))
                j |= jump[e];
        });
        return j & ~crowning;
    }

    [[gnu::always_inline]] bool kingsMayCapture() const
    {
        if (!kings)
            return false;
        if constexpr (!Flying) {
            return kings & anyJump();
        } else {
            // Each king's rays, a square further at every round, as long as they
            // cross empty squares; a jump is an enemy piece with an empty square behind.
            return anyDirection([&](auto dir) [[gnu::always_inline]] {
                constexpr int s = Step[decltype(dir)::value];
                for (W ray = shifted<s>(kings); ray; ray = shifted<s>(ray & empty))
                    if (shifted<s>(ray & enemy) & empty)
                        return true;
                return false;
            });
        }
    }

    // False where the capture search would find nothing: no piece has a first jump.
    [[gnu::always_inline]] bool mayCapture() const { return manJumpers() || kingsMayCapture(); }

    [[gnu::always_inline]] int quietCount() const
    {
        int n = bitCount(men & shifted<-Left>(empty)) + bitCount(men & shifted<-Right>(empty));
        // All kings' rays at once: two kings' rays in one direction never
        // share a square, since one stops at the other.
        if (kings)
            eachDirection([&](auto dir) [[gnu::always_inline]] {
                constexpr int s = Step[decltype(dir)::value];
                for (W ray = shifted<s>(kings) & empty; ray; ray = Flying ? shifted<s>(ray) & empty : W(0))
                    n += bitCount(ray);
            });
        return n;
    }

    // The men that jump in each direction, where no man jumps on and no king
    // takes: then each jump is a move of its own, and no rule drops or merges
    // any of them. False where some piece goes on or a king takes.
    [[gnu::always_inline]] bool singleJumps(W (&single)[4]) const
    {
        if (kingsMayCapture())
            return false;
        return !anyDirection([&](auto dir) [[gnu::always_inline]] {
            constexpr int d = decltype(dir)::value;
            if constexpr (manJumps(d)) {
                const W j = men & jump[d];
                single[d] = j;
                return (j & shifted<-2 * Step[d]>(jumpsOn<d>())) != 0;
            } else {
                single[d] = 0;
                return false;
            }
        });
    }

    // 2. The quiet moves, piece by piece: a man's step to the left, then to the
    // right; a king's moves direction by direction, nearest square first.
    // Into legal with Paths, else into out.
    template <bool Paths>
    void quiet(Moves* out, LegalMoves* legal) const
    {
        const W l = men & shifted<-Left>(empty);
        const W r = men & shifted<-Right>(empty);
        // The count is cheap and exact, so compact moves go straight into place.
        Move* m = Paths ? nullptr : out->extend(quietCount());
        auto put = [&](int from, int to) [[gnu::always_inline]] {
            if constexpr (Paths)
                legal->append(LegalMove(squares::xy(from), squares::xy(to)));
            else
                *m++ = Move(from, to);
        };
        for (W todo = l | r | kings; todo; todo &= todo - 1) {
            const W from = todo & -todo;
            const int i = lowestBit(todo);
            if (!(kings & from)) {
                if (l & from)
                    put(i, i + Left);
                if (r & from)
                    put(i, i + Right);
                continue;
            }
            eachDirection([&](auto dir) [[gnu::always_inline]] {
                constexpr int s = Step[decltype(dir)::value];
                int t = i + s;
                for (W to = shifted<s>(from) & empty; to; to = Flying ? shifted<s>(to) & empty : W(0), t += s)
                    put(i, t);
            });
        }
    }

    W enemy, kings, men, empty;
    // Where a capturing man's move ends because it is crowned.
    W crowning;
    W jump[4];
};

// The listing of one side's moves: a node's Side, and the capture search with
// the state of the capture it follows. With Paths it describes each move as
// a LegalMove; without, it lists compact moves, or with no list only counts
// the captures.
template <typename W, bool Flying, bool Backwards, bool White, bool Paths>
class Generator : Side<W, Flying, Backwards, White> {
    using S = Side<W, Flying, Backwards, White>;
    using S::crowning;
    using S::empty;
    using S::enemy;
    using S::kings;
    using S::men;

public:
    [[gnu::always_inline]] Generator(const Frame<W>& f, W own, W enemy_, W allKings, Moves* moves,
                                     LegalMoves* described)
        : Generator(S(f, own, enemy_, allKings), f, moves, described)
    {
    }

    [[gnu::always_inline]] Generator(const S& side, const Frame<W>& f, Moves* moves, LegalMoves* described)
        : S(side), out(moves), legal(described), inner(f.inner), captions(f.captions)
    {
    }

    // 1. Every complete capture, before any rule drops some; true when one exists.
    bool captures()
    {
        // A man or short king jumps an enemy piece next to it onto the free
        // square behind: the pieces no direction offers both are skipped.
        // Every flying king is tried.
        W todo = (Flying ? kings : kings & S::anyJump()) | S::manJumpers();
        found = false;
        for (; todo; todo &= todo - 1) {
            const W from = todo & -todo;
            origin = lowestBit(todo);
            landable = empty | from;
            victims = enemy;
            if constexpr (Paths)
                trail.path[0] = squares::xy(origin);
            if (men & from)
                firstManJumps(from);
            else
                kingCapture(from, 1, 0);
        }
        return found;
    }

    // How many captures list() would give, without writing them; with
    // distinct, a capture over the same pieces to the same square as an
    // earlier one is counted once, as by the list and isDuplicate().
    int captureCount(bool majority, Moves* distinct = nullptr)
    {
        out = nullptr;
        seen = distinct;
        most = counted = countedMost = 0;
        captures();
        return majority ? countedMost : counted;
    }

private:
    // The first jumps of the man on from. Where it cannot jump on, the capture
    // is recorded at once.
    void firstManJumps(W from)
    {
        eachDirection([&](auto dir) [[gnu::always_inline]] {
            constexpr int d = decltype(dir)::value;
            if constexpr (S::manJumps(d)) {
                constexpr int s = Step[d];
                if (!(this->jump[d] & from))
                    return;
                const W over = shifted<s>(from);
                const W land = shifted<2 * s>(from);
                if constexpr (Paths) {
                    trail.path[1] = squares::xy(origin + 2 * s);
                    trail.takenPath[0] = squares::xy(origin + s);
                }
                if (land & S::template jumpsOn<d>())
                    manCapture(land, 2, over);
                else
                    record(land, 2, over);
            }
        });
    }

    // A man that has jumped onto sq jumps on over adjacent pieces; the pieces
    // it takes stay on the board, neither to be jumped again nor jumped over,
    // until the move is done. Only a jump ends a move on the crowning row: a
    // man set up there uncrowned jumps from it as from any square.
    void manCapture(W sq, int level, W taken)
    {
        if (level > MoveGenerator::MaxLevel)
            return levelTooHigh(captions.manCapture);
        if ((crowning & sq) || !shortJumps<false>(sq, level, taken))
            record(sq, level, taken);
    }

    // The jumps over an adjacent piece onto the free square behind, in the
    // directions the piece jumps, each followed on by the piece's own capture;
    // false when there is none.
    template <bool King>
    bool shortJumps(W sq, int level, W taken)
    {
        bool any = false;
        const W avail = victims & ~taken;
        eachDirection([&](auto dir) [[gnu::always_inline]] {
            constexpr int d = decltype(dir)::value;
            if constexpr (King || S::manJumps(d)) {
                constexpr int s = Step[d];
                const W over = shifted<s>(sq) & avail;
                const W land = shifted<2 * s>(sq) & landable;
                if (!over || !land)
                    return;
                any = true;
                if constexpr (Paths) {
                    trail.path[level] = squares::xy(lowestBit(land));
                    trail.takenPath[level - 1] = squares::xy(lowestBit(over));
                }
                if constexpr (King)
                    kingCapture(land, level + 1, taken | over);
                else
                    manCapture(land, level + 1, taken | over);
            }
        });
        return any;
    }

    // The flying king jumps a piece at any distance and lands on any empty
    // square behind it; but where some landing lets it jump on, it must take
    // one of those. The choice is made anew for every piece jumped. The short
    // king jumps like a man, in all four directions.
    bool kingCapture(W sq, int level, W taken)
    {
        if constexpr (!Flying) {
            if (level > MoveGenerator::MaxLevel) {
                levelTooHigh(captions.kingCapture);
                return false;
            }
            const bool any = shortJumps<true>(sq, level, taken);
            if (!any && level > 1)
                record(sq, level, taken);
            return any;
        } else {
            bool anyJump = false;
            const W avail = victims & ~taken;
            eachDirection([&](auto dir) [[gnu::always_inline]] {
                constexpr int s = Step[decltype(dir)::value];
                W over = shifted<s>(sq);
                while (over & inner & landable)
                    over = shifted<s>(over);
                if (!(over & inner & avail))
                    return;
                W landings[squares::MaxSize];
                int count = 0;
                bool continues = false;
                const W now = taken | over;
                for (W land = shifted<s>(over); land & landable; land = shifted<s>(land)) {
                    if constexpr (Paths) {
                        trail.takenPath[level - 1] = squares::xy(lowestBit(over));
                        trail.path[level] = squares::xy(lowestBit(land));
                    }
                    anyJump = true;
                    if (kingCapture(land, level + 1, now))
                        continues = true;
                    landings[count++] = land;
                }
                if (!continues)
                    for (int k = 0; k < count; ++k) {
                        if constexpr (Paths) {
                            trail.takenPath[level - 1] = squares::xy(lowestBit(over));
                            trail.path[level] = squares::xy(lowestBit(landings[k]));
                        }
                        record(landings[k], level + 1, now);
                    }
            });
            return anyJump;
        }
    }

    // A capture ends on the square of to; `squaresOnPath` counts the start.
    void record(W to, int squaresOnPath, W taken)
    {
        found = true;
        if constexpr (Paths) {
            LegalMove m;
            m.path.resize(squaresOnPath);
            for (int k = 0; k < squaresOnPath; ++k)
                m.path[k] = trail.path[k];
            m.taken.resize(squaresOnPath - 1);
            for (int k = 0; k + 1 < squaresOnPath; ++k)
                m.taken[k] = trail.takenPath[k];
            legal->append(m);
        } else if (out) {
            out->append(Move(origin, lowestBit(to), SquareSet(taken)));
        } else {
            const int n = bitCount(taken);
            // Two paths over the same pieces to the same square: a piece that
            // jumps short needs four pieces for that, round a square; a flying
            // king two, with two landings between them.
            if (seen && (n >= 4 || (Flying && ((kings >> origin) & 1)))) {
                const Move m(origin, lowestBit(to), SquareSet(taken));
                for (const Move& e : *seen)
                    if (e == m)
                        return;
                seen->append(m);
            }
            if (n > most) {
                most = n;
                countedMost = 0;
            }
            countedMost += n == most;
            ++counted;
        }
    }

    Moves* out;
    LegalMoves* legal;
    W inner;
    RuleSet::Captions captions;
    // The capture being followed: the start square, the squares the moving
    // piece may land on (the start is free once it has left), the pieces it
    // may jump; each set before it is read.
    int origin;
    W landable, victims;
    bool found = false;
    // Without a list: the captures that might repeat one counted already,
    // where each is to be counted once; the captures found, the most pieces
    // one takes, and how many take that many.
    Moves* seen = nullptr;
    int counted = 0, most = 0, countedMost = 0;
    std::conditional_t<Paths, Trail, NoTrail> trail;
};

// The majority rule: only the captures that take the most pieces stay.
void keepMajority(Moves& list)
{
    if (list.size() < 2)
        return;
    int most = 0;
    for (const Move& m : list)
        most = std::max(most, m.takenCount());
    list.keepIf([most](const Move& m) { return m.takenCount() == most; });
}

void keepMajority(LegalMoves& list)
{
    if (list.size() < 2)
        return;
    int most = 0;
    for (const LegalMove& m : std::as_const(list))
        most = std::max(most, m.taken.size());
    list.removeIf([most](const LegalMove& m) { return m.taken.size() < most; });
}

// The leaves of a move tree, on one generator type for each side. A node is
// its own pieces, the enemy's and the kings; moves are played as they are
// found, unlisted, in whatever order is quickest, and the last ply is
// counted, not listed.
template <typename W, bool Flying, bool Backwards>
class Tree {
public:
    template <bool White>
    using N = Side<W, Flying, Backwards, White>;
    template <bool White>
    using G = Generator<W, Flying, Backwards, White, false>;

    Tree(const RuleSet& r, int size, bool unique) : frame(r, size), majority(r.majorityRule), unique(unique) {}

    template <bool White>
    quint64 leaves(W own, W enemy, W kings, int depth) const
    {
        return below<White>(own, enemy, kings, depth);
    }

private:
    // A child's leaves: the last ply, by far the most frequent, in line.
    template <bool White>
    [[gnu::always_inline]] quint64 below(W own, W enemy, W kings, int depth) const
    {
        return depth == 1 ? lastPly<White>(own, enemy, kings) : node<White>(own, enemy, kings, depth);
    }

    template <bool White>
    quint64 node(W own, W enemy, W kings, int depth) const
    {
        const N<White> g(frame, own, enemy, kings);
        if (g.mayCapture()) {
            W single[4];
            if (g.singleJumps(single))
                return belowJumps<White>(single, own, enemy, kings, depth);
            quint64 n = 0;
            if (captured<White>(own, enemy, kings, depth, n))
                return n;
        }
        quint64 n = 0;
        const W far = frame.farRow[White];
        for (W l = g.men & shifted<-N<White>::Left>(g.empty); l; l &= l - 1) {
            const W from = l & -l;
            const W to = shifted<N<White>::Left>(from);
            n += below<!White>(enemy, own ^ (from | to), kings | (to & far), depth - 1);
        }
        for (W r = g.men & shifted<-N<White>::Right>(g.empty); r; r &= r - 1) {
            const W from = r & -r;
            const W to = shifted<N<White>::Right>(from);
            n += below<!White>(enemy, own ^ (from | to), kings | (to & far), depth - 1);
        }
        for (W k = g.kings; k; k &= k - 1) {
            const W from = k & -k;
            eachDirection([&](auto dir) [[gnu::always_inline]] {
                constexpr int s = Step[decltype(dir)::value];
                for (W to = shifted<s>(from) & g.empty; to; to = Flying ? shifted<s>(to) & g.empty : W(0))
                    n += below<!White>(enemy, own ^ (from | to), kings ^ (from | to), depth - 1);
            });
        }
        return n;
    }

    // The moves of a node on the last ply, counted. Most are quiet moves or a
    // man's single jumps, counted a direction at a time.
    template <bool White>
    [[gnu::always_inline]] quint64 lastPly(W own, W enemy, W kings) const
    {
        const N<White> g(frame, own, enemy, kings);
        if (g.mayCapture()) {
            W single[4];
            if (g.singleJumps(single))
                return quint64(bitCount(single[0]) + bitCount(single[1]) + bitCount(single[2])
                               + bitCount(single[3]));
            if (const int n = capturesCounted<White>(own, enemy, kings))
                return quint64(n);
        }
        return quint64(g.quietCount());
    }

    // The men's single jumps played: the taken piece, a king perhaps, goes.
    template <bool White>
    quint64 belowJumps(const W (&single)[4], W own, W enemy, W kings, int depth) const
    {
        quint64 n = 0;
        const W far = frame.farRow[White];
        eachDirection([&](auto dir) [[gnu::always_inline]] {
            constexpr int s = Step[decltype(dir)::value];
            for (W j = single[decltype(dir)::value]; j; j &= j - 1) {
                const W from = j & -j;
                const W taken = shifted<s>(from);
                const W to = shifted<2 * s>(from);
                n += below<!White>(enemy & ~taken, own ^ (from | to), (kings & ~taken) | (to & far), depth - 1);
            }
        });
        return n;
    }

    // Out of line, as the lists on their stacks are: the rare nodes where a
    // piece jumps on or a king takes.
    template <bool White>
    [[gnu::noinline]] int capturesCounted(W own, W enemy, W kings) const
    {
        G<White> g(frame, own, enemy, kings, nullptr, nullptr);
        if (!unique)
            return g.captureCount(majority);
        Moves distinct;
        return g.captureCount(majority, &distinct);
    }

    // The leaves below the captures of a node into n; false where it has none.
    template <bool White>
    [[gnu::noinline]] bool captured(W own, W enemy, W kings, int depth, quint64& n) const
    {
        Moves list;
        G<White> g(frame, own, enemy, kings, &list, nullptr);
        if (!g.captures())
            return false;
        if (majority)
            keepMajority(list);
        const W far = frame.farRow[White];
        n = 0;
        for (int i = 0; i < list.size(); ++i) {
            if (unique && MoveGenerator::isDuplicate(list, i))
                continue;
            // As MoveGenerator::play: a capture may end on its own start square.
            const Move& m = list[i];
            const W from = W(1) << m.from;
            const W to = W(1) << m.to;
            const W taken = W(m.taken());
            W k = (kings & from) ? (kings & ~from) | to : kings | (to & far);
            k &= ~taken;
            n += below<!White>(enemy & ~taken, (own & ~from) | to, k, depth - 1);
        }
        return true;
    }

    Frame<W> frame;
    bool majority;
    bool unique;
};

template <typename W, bool Flying, bool Backwards>
struct Kind {
    using Word = W;
    static constexpr bool IsFlying = Flying;
    static constexpr bool IsBackwards = Backwards;
};

// Calls f with the kind of generator for the rule set and the board's word.
template <typename F>
auto withKind(const RuleSet& r, int size, F f)
{
    const bool wide = size > 10;
    if (r.flyingKings && r.menCaptureBackwards)
        return wide ? f(Kind<SquareSet, true, true>()) : f(Kind<quint64, true, true>());
    if (!r.flyingKings && !r.menCaptureBackwards)
        return wide ? f(Kind<SquareSet, false, false>()) : f(Kind<quint64, false, false>());
    if (r.flyingKings)
        return wide ? f(Kind<SquareSet, true, false>()) : f(Kind<quint64, true, false>());
    return wide ? f(Kind<SquareSet, false, true>()) : f(Kind<quint64, false, true>());
}

// Calls f(frame, White) for the rule set's kind, the board's word and p's
// side to move, White a compile-time bool.
template <typename F>
auto withSide(const RuleSet& r, const Position& p, F f)
{
    return withKind(r, p.size, [&](auto kind) {
        using W = typename decltype(kind)::Word;
        const Frame<W> frame(r, p.size);
        return p.whiteToMove ? f(kind, frame, std::true_type()) : f(kind, frame, std::false_type());
    });
}

// Calls f(side, frame) with p's Side and the frame it was made on.
template <typename F>
auto withNode(const RuleSet& r, const Position& p, F f)
{
    return withSide(r, p, [&](auto kind, const auto& frame, auto white) {
        using K = decltype(kind);
        using W = typename K::Word;
        constexpr bool White = decltype(white)::value;
        const Side<W, K::IsFlying, K::IsBackwards, White> s(frame, W(White ? p.white : p.black),
                                                             W(White ? p.black : p.white), W(p.kings));
        return f(s, frame);
    });
}

// The generator of a Side's captures.
template <bool Paths, typename W, bool Flying, bool Backwards, bool White>
Generator<W, Flying, Backwards, White, Paths> generatorOf(const Side<W, Flying, Backwards, White>& s,
                                                          const Frame<W>& frame, Moves* out, LegalMoves* legal)
{
    return Generator<W, Flying, Backwards, White, Paths>(s, frame, out, legal);
}

// The listing, of compact or of described moves: every capture less those the
// majority rule drops (unless all), or the quiet moves when there is none.
template <bool Paths, typename List>
void listLegal(const RuleSet& r, const Position& p, Moves* out, LegalMoves* legal, List& listed, bool all = false)
{
    withNode(r, p, [&](const auto& s, const auto& frame) {
        if (s.mayCapture() && generatorOf<Paths>(s, frame, out, legal).captures()) {
            if (r.majorityRule && !all)
                keepMajority(listed);
        } else {
            s.template quiet<Paths>(out, legal);
        }
        return 0;
    });
}

} // namespace

MoveGenerator::MoveGenerator(Rules rules) : set(&ruleSet(rules))
{
}

void MoveGenerator::list(const Position& p, Moves& out) const
{
    out.clear();
    listLegal<false>(*set, p, &out, nullptr, out);
}

void MoveGenerator::listAll(const Position& p, Moves& out) const
{
    out.clear();
    listLegal<false>(*set, p, &out, nullptr, out, true);
}

int MoveGenerator::quietCount(const Position& p) const
{
    return withNode(*set, p, [](const auto& s, const auto&) { return s.mayCapture() ? -1 : s.quietCount(); });
}

bool MoveGenerator::hasCapture(const Position& p) const
{
    return withNode(*set, p, [](const auto& s, const auto&) { return s.mayCapture(); });
}

int MoveGenerator::count(const Position& p) const
{
    return withNode(*set, p, [&](const auto& s, const auto& frame) {
        Moves captures;
        if (!s.mayCapture() || !generatorOf<false>(s, frame, &captures, nullptr).captures())
            return s.quietCount();
        if (set->majorityRule)
            keepMajority(captures);
        return captures.size();
    });
}

LegalMoves MoveGenerator::describe(const Position& p) const
{
    LegalMoves out;
    listLegal<true>(*set, p, nullptr, &out, out);
    return out;
}

quint64 MoveGenerator::perft(const Position& p, int depth, bool unique) const
{
    if (depth <= 0)
        return 1;
    return withKind(*set, p.size, [&](auto kind) {
        using K = decltype(kind);
        using W = typename K::Word;
        const Tree<W, K::IsFlying, K::IsBackwards> tree(*set, p.size, unique);
        return p.whiteToMove ? tree.template leaves<true>(W(p.white), W(p.black), W(p.kings), depth)
                             : tree.template leaves<false>(W(p.black), W(p.white), W(p.kings), depth);
    });
}

Move MoveGenerator::compact(const LegalMove& m)
{
    SquareSet taken = 0;
    for (const XY& t : m.taken)
        taken |= squares::at(t.x, t.y);
    const XY from = m.path.first();
    const XY to = m.path.last();
    return Move(squares::bit(from.x, from.y), squares::bit(to.x, to.y), taken);
}

board MoveGenerator::played(const board& b, const LegalMove& m)
{
    Position p(b);
    play(p, compact(m));
    return p.view();
}

bool MoveGenerator::isDuplicate(const Moves& list, int i)
{
    const Move& m = list[i];
    if (!m.isCapture())
        return false;
    for (int j = 0; j < i; ++j)
        if (list[j] == m)
            return true;
    return false;
}
