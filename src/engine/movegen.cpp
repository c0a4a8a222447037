#include "movegen.h"

#include "uiseam.h"

#include <algorithm>
#include <type_traits>

namespace {

using squares::Step;

// Men step and jump forwards in these directions: up for White, down for Black.
constexpr bool forwardFor(bool white, int d)
{
    return white ? (d == 0 || d == 3) : (d == 1 || d == 2);
}

void levelTooHigh(const char* caption)
{
    uiWarning(QString::fromLatin1(caption ? caption : "MoveGenerator"), QStringLiteral("level too high"));
}

// What stays the same over a whole move tree: the board's squares and the
// row on which each side's men are crowned.
template <typename W>
struct Frame {
    Frame(const RuleSet& r, int size)
        : inside(W(squares::Inside[size])), inner(W(squares::Inner[size])),
          farRow{W(squares::Row[0] & squares::Inside[size]), W(squares::Row[size - 1] & squares::Inside[size])},
          crowningEndsCapture(r.crowningEndsCapture), captions(r.captions)
    {
    }

    W inside, inner;
    // Indexed by whiteToMove.
    W farRow[2];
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

// The generators of one rule set on words W (64 bits for boards of up to ten
// squares, 128 above). With Paths they describe each move as a LegalMove;
// without, they list compact moves, or with no list only count the captures.
template <typename W, bool Flying, bool Backwards, bool Paths>
class Generator {
public:
    using Word = W;
    static constexpr bool IsFlying = Flying;
    static constexpr bool IsBackwards = Backwards;
    static constexpr int WordBits = int(sizeof(W) * 8);

    Generator(const RuleSet& r, const Position& p, Moves* moves, LegalMoves* described)
        : Generator(Frame<W>(r, p.size), W(p.own()), W(p.enemy()), W(p.kings), p.whiteToMove, moves, described)
    {
    }

    // allKings: the kings of both sides.
    Generator(const Frame<W>& f, W own_, W enemy_, W allKings, bool white_, Moves* moves, LegalMoves* described)
        : white(white_), out(moves), legal(described), enemy(enemy_), kings(own_ & allKings),
          men(own_ & ~allKings), empty(f.inside & ~(own_ | enemy_)), inner(f.inner),
          crowning(f.crowningEndsCapture ? f.farRow[white_] : W(0)), captions(f.captions)
    {
    }

    void listInto(Moves* moves) { out = moves; }

    static bool has(W s, int i) { return unsigned(i) < unsigned(WordBits) && ((s >> i) & 1); }
    static W bit(int i) { return W(1) << i; }
    static W shift(W s, int d) { return d > 0 ? s << d : s >> -d; }

    // 1. Every complete capture, before any rule drops some; true when one exists.
    bool captures()
    {
        // A man or short king jumps an enemy piece next to it onto the free
        // square behind: the pieces no direction offers both are skipped.
        // Every flying king is tried.
        W jumping = 0;
        W forwards = 0;
        firstJumps(jumping, forwards);
        W todo = (Flying ? kings : kings & jumping) | (men & (Backwards ? jumping : forwards));
        found = false;
        for (; todo; todo &= todo - 1) {
            const int i = lowestBit(todo);
            origin = i;
            landable = empty | bit(i);
            victims = enemy;
            if constexpr (Paths)
                trail.path[0] = squares::xy(i);
            if (has(men, i))
                manCapture(i, 1, 0);
            else
                kingCapture(i, 1, 0);
        }
        return found;
    }

    // False where captures() would find nothing: no piece has a first jump.
    bool mayCapture() const
    {
        W jumping = 0;
        W forwards = 0;
        firstJumps(jumping, forwards);
        if (men & (Backwards ? jumping : forwards))
            return true;
        if (!Flying || !kings)
            return kings & jumping;
        // Each king's rays, a square further at every round, as long as they
        // cross empty squares; a jump is an enemy piece with an empty square behind.
        for (const int d : Step)
            for (W ray = shift(kings, d); ray; ray = shift(ray & empty, d))
                if (shift(ray & enemy, d) & empty)
                    return true;
        return false;
    }

    // How many captures list() would give, without writing them.
    int captureCount(bool majority)
    {
        out = nullptr;
        most = counted = countedMost = 0;
        captures();
        return majority ? countedMost : counted;
    }

    // f(from, to, king) for every quiet move, as single-bit sets, in no fixed order.
    template <typename F>
    void eachQuiet(F f) const
    {
        const int left = white ? Step[3] : Step[2];
        const int right = white ? Step[0] : Step[1];
        for (W l = men & shift(empty, -left); l; l &= l - 1) {
            const W from = l & -l;
            f(from, shift(from, left), false);
        }
        for (W r = men & shift(empty, -right); r; r &= r - 1) {
            const W from = r & -r;
            f(from, shift(from, right), false);
        }
        for (W k = kings; k; k &= k - 1) {
            const W from = k & -k;
            for (const int d : Step)
                for (W to = shift(from, d) & empty; to; to = Flying ? shift(to, d) & empty : W(0))
                    f(from, to, true);
        }
    }

    // 2. The quiet moves, piece by piece: a man's step to the left, then to the
    // right; a king's moves direction by direction, nearest square first.
    void quiet()
    {
        const int left = white ? Step[3] : Step[2];
        const int right = white ? Step[0] : Step[1];
        const W l = men & shift(empty, -left);
        const W r = men & shift(empty, -right);
        for (W todo = l | r | kings; todo; todo &= todo - 1) {
            const int i = lowestBit(todo);
            if (!has(kings, i)) {
                if (has(l, i))
                    step(i, i + left);
                if (has(r, i))
                    step(i, i + right);
                continue;
            }
            for (const int d : Step) {
                for (int t = i + d; has(empty, t); t += d) {
                    step(i, t);
                    if (!Flying)
                        break;
                }
            }
        }
    }

    int quietCount() const
    {
        const int left = white ? Step[3] : Step[2];
        const int right = white ? Step[0] : Step[1];
        int n = squares::popCount(SquareSet(men & shift(empty, -left)))
                + squares::popCount(SquareSet(men & shift(empty, -right)));
        // All kings' rays at once: two kings' rays in one direction never
        // share a square, since one stops at the other.
        for (const int d : Step)
            for (W ray = shift(kings, d) & empty; ray; ray = Flying ? shift(ray, d) & empty : W(0))
                n += squares::popCount(SquareSet(ray));
        return n;
    }

private:
    static int lowestBit(W s) { return squares::lowest(SquareSet(s)); }

    // The squares from which a piece can jump in some direction, and in a
    // man's forward ones.
    void firstJumps(W& any, W& forwards) const
    {
        for (int d = 0; d < 4; ++d) {
            const W j = shift(enemy, -Step[d]) & shift(empty, -2 * Step[d]);
            any |= j;
            if (forwardFor(white, d))
                forwards |= j;
        }
    }

    // A man jumps an adjacent piece; the pieces it takes stay on the board,
    // neither to be jumped again nor jumped over, until the move is done.
    void manCapture(int sq, int level, W taken)
    {
        if (level > MoveGenerator::MaxLevel)
            return levelTooHigh(captions.manCapture);
        // Only a jump ends the move on the crowning row: a man set up there
        // uncrowned is no capture by standing still.
        if (level > 1 && has(crowning, sq))
            return record(sq, level, taken);
        if (!shortJumps<false>(sq, level, taken) && level > 1)
            record(sq, level, taken);
    }

    // The jumps over an adjacent piece onto the free square behind, in the
    // directions the piece jumps, each followed on by the piece's own capture;
    // false when there is none.
    template <bool King>
    bool shortJumps(int sq, int level, W taken)
    {
        bool any = false;
        for (int d = 0; d < 4; ++d) {
            if (!King && !Backwards && !forwardFor(white, d))
                continue;
            const int over = sq + Step[d];
            const int land = over + Step[d];
            if (!has(victims & ~taken, over) || !has(landable, land))
                continue;
            any = true;
            if constexpr (Paths) {
                trail.path[level] = squares::xy(land);
                trail.takenPath[level - 1] = squares::xy(over);
            }
            if constexpr (King)
                kingCapture(land, level + 1, taken | bit(over));
            else
                manCapture(land, level + 1, taken | bit(over));
        }
        return any;
    }

    // The flying king jumps a piece at any distance and lands on any empty
    // square behind it; but where some landing lets it jump on, it must take
    // one of those. The choice is made anew for every piece jumped. The short
    // king jumps like a man, in all four directions.
    bool kingCapture(int sq, int level, W taken)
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
            for (int d = 0; d < 4; ++d) {
                const int s = Step[d];
                int over = sq + s;
                while (has(inner, over) && has(landable, over))
                    over += s;
                if (!has(inner, over) || !has(victims & ~taken, over))
                    continue;
                int landings[squares::MaxSize];
                int count = 0;
                bool continues = false;
                const W now = taken | bit(over);
                for (int land = over + s; has(landable, land); land += s) {
                    if constexpr (Paths) {
                        trail.takenPath[level - 1] = squares::xy(over);
                        trail.path[level] = squares::xy(land);
                    }
                    anyJump = true;
                    if (kingCapture(land, level + 1, now))
                        continues = true;
                    landings[count++] = land;
                }
                if (!continues)
                    for (int k = 0; k < count; ++k) {
                        if constexpr (Paths) {
                            trail.takenPath[level - 1] = squares::xy(over);
                            trail.path[level] = squares::xy(landings[k]);
                        }
                        record(landings[k], level + 1, now);
                    }
            }
            return anyJump;
        }
    }

    // A capture ends on sq; `squaresOnPath` counts the start.
    void record(int sq, int squaresOnPath, W taken)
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
            out->append(Move(origin, sq, SquareSet(taken)));
        } else {
            const int n = squares::popCount(SquareSet(taken));
            if (n > most) {
                most = n;
                countedMost = 0;
            }
            countedMost += n == most;
            ++counted;
        }
    }

    void step(int from, int to)
    {
        if constexpr (Paths)
            legal->append(LegalMove(squares::xy(from), squares::xy(to)));
        else
            out->append(Move(from, to));
    }

    bool white;
    Moves* out;
    LegalMoves* legal;
    W enemy = 0, kings = 0, men = 0, empty = 0, inner = 0;
    // Where a capturing man's move ends because it is crowned.
    W crowning = 0;
    RuleSet::Captions captions;
    // The capture being followed: the start square, the squares the moving
    // piece may land on (the start is free once it has left), the pieces it
    // may jump.
    int origin = 0;
    W landable = 0, victims = 0;
    bool found = false;
    // Without a list: the captures found, the most pieces one takes, and how
    // many take that many.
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

// The leaves of a move tree, on one generator type for the whole tree. A
// node is its own pieces, the enemy's and the kings; quiet moves are played
// as they are found, unlisted, and the last ply is counted, not listed,
// wherever the count alone is asked.
template <typename W, bool Flying, bool Backwards>
class Tree {
public:
    using G = Generator<W, Flying, Backwards, false>;

    Tree(const RuleSet& r, int size, bool unique) : frame(r, size), majority(r.majorityRule), unique(unique) {}

    quint64 leaves(W own, W enemy, W kings, bool white, int depth) const
    {
        G g(frame, own, enemy, kings, white, nullptr, nullptr);
        if (g.mayCapture()) {
            if (depth == 1 && !unique) {
                if (const int n = g.captureCount(majority))
                    return quint64(n);
            } else {
                quint64 n = 0;
                if (captured(g, own, enemy, kings, white, depth, n))
                    return n;
            }
        }
        if (depth == 1)
            return quint64(g.quietCount());
        quint64 n = 0;
        const W far = frame.farRow[white];
        g.eachQuiet([&](W from, W to, bool king) {
            const W moved = from | to;
            const W crowned = king ? kings ^ moved : kings | (to & far);
            n += leaves(enemy, own ^ moved, crowned, !white, depth - 1);
        });
        return n;
    }

private:
    // The leaves below the captures of g into n; false where it has none.
    // Out of line, so that only the nodes with a capture carry a list on the stack.
    [[gnu::noinline]] bool captured(G& g, W own, W enemy, W kings, bool white, int depth, quint64& n) const
    {
        Moves list;
        g.listInto(&list);
        if (!g.captures())
            return false;
        if (majority)
            keepMajority(list);
        const W far = frame.farRow[white];
        n = 0;
        for (int i = 0; i < list.size(); ++i) {
            if (unique && MoveGenerator::isDuplicate(list, i))
                continue;
            if (depth == 1) {
                ++n;
                continue;
            }
            // As MoveGenerator::play: a capture may end on its own start square.
            const Move& m = list[i];
            const W from = W(1) << m.from;
            const W to = W(1) << m.to;
            const W taken = W(m.taken());
            W k = (kings & from) ? (kings & ~from) | to : kings | (to & far);
            k &= ~taken;
            n += leaves(enemy & ~taken, (own & ~from) | to, k, !white, depth - 1);
        }
        return true;
    }

    Frame<W> frame;
    bool majority;
    bool unique;
};

// Calls f with the generator for the rule set and the board's word.
template <bool Paths, typename F>
auto withGenerator(const RuleSet& r, const Position& p, Moves* out, LegalMoves* legal, F f)
{
    const bool wide = p.size > 10;
    if (r.flyingKings && r.menCaptureBackwards) {
        if (wide) {
            Generator<SquareSet, true, true, Paths> g(r, p, out, legal);
            return f(g);
        }
        Generator<quint64, true, true, Paths> g(r, p, out, legal);
        return f(g);
    }
    if (!r.flyingKings && !r.menCaptureBackwards) {
        if (wide) {
            Generator<SquareSet, false, false, Paths> g(r, p, out, legal);
            return f(g);
        }
        Generator<quint64, false, false, Paths> g(r, p, out, legal);
        return f(g);
    }
    if (r.flyingKings) {
        if (wide) {
            Generator<SquareSet, true, false, Paths> g(r, p, out, legal);
            return f(g);
        }
        Generator<quint64, true, false, Paths> g(r, p, out, legal);
        return f(g);
    }
    if (wide) {
        Generator<SquareSet, false, true, Paths> g(r, p, out, legal);
        return f(g);
    }
    Generator<quint64, false, true, Paths> g(r, p, out, legal);
    return f(g);
}

// The listing, of compact or of described moves: every capture less those the
// majority rule drops, or the quiet moves when there is none.
template <bool Paths, typename List>
void listLegal(const RuleSet& r, const Position& p, Moves* out, LegalMoves* legal, List& listed)
{
    withGenerator<Paths>(r, p, out, legal, [&](auto& g) {
        if (g.captures()) {
            if (r.majorityRule)
                keepMajority(listed);
        } else {
            g.quiet();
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
    withGenerator<false>(*set, p, &out, nullptr, [&](auto& g) {
        if (!g.captures())
            g.quiet();
        return 0;
    });
}

int MoveGenerator::quietCount(const Position& p) const
{
    return withGenerator<false>(*set, p, nullptr, nullptr,
                                [&](auto& g) { return g.mayCapture() ? -1 : g.quietCount(); });
}

bool MoveGenerator::hasCapture(const Position& p) const
{
    return withGenerator<false>(*set, p, nullptr, nullptr, [&](auto& g) { return g.mayCapture(); });
}

int MoveGenerator::count(const Position& p) const
{
    Moves captures;
    return withGenerator<false>(*set, p, &captures, nullptr, [&](auto& g) {
        if (!g.captures())
            return g.quietCount();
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
    return withGenerator<false>(*set, p, nullptr, nullptr, [&](auto& g) {
        using G = std::remove_reference_t<decltype(g)>;
        using W = typename G::Word;
        const Tree<W, G::IsFlying, G::IsBackwards> tree(*set, p.size, unique);
        return tree.leaves(W(p.own()), W(p.enemy()), W(p.kings), p.whiteToMove, depth);
    });
}

void MoveGenerator::play(Position& p, const Move& m)
{
    const SquareSet from = squares::one(m.from);
    const SquareSet to = squares::one(m.to);
    const SquareSet taken = m.taken();
    SquareSet& own = p.whiteToMove ? p.white : p.black;
    SquareSet& enemy = p.whiteToMove ? p.black : p.white;
    // A capture may end on its own start square.
    own = (own & ~from) | to;
    if (p.kings & from)
        p.kings = (p.kings & ~from) | to;
    else if (squares::Coord.y[m.to] == (p.whiteToMove ? p.size - 1 : 0))
        p.kings |= to;
    enemy &= ~taken;
    p.kings &= ~taken;
    p.whiteToMove = !p.whiteToMove;
    ++p.plyCount;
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
