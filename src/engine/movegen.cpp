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

// The squares of a board strictly inside its edges: only a piece there has
// a square behind it on every diagonal.
constexpr SquareSet innerOf(int n)
{
    SquareSet s = 0;
    for (int x = 1; x < n - 1; ++x)
        for (int y = 1 + (x + 1) % 2; y < n - 1; y += 2)
            s |= squares::at(x, y);
    return s;
}

constexpr SquareSet Inner[squares::MaxSize + 1] = {
    innerOf(0), innerOf(1), innerOf(2),  innerOf(3),  innerOf(4),  innerOf(5), innerOf(6),
    innerOf(7), innerOf(8), innerOf(9), innerOf(10), innerOf(11), innerOf(12)};

void levelTooHigh()
{
    uiWarning(QStringLiteral("MoveGenerator"), QStringLiteral("level too high"));
}

// The generators of one rule set on words W (64 bits for boards of up to ten
// squares, 128 above). With Paths they describe each move as a LegalMove;
// without, they list compact moves.
template <typename W, bool Flying, bool Backwards, bool Paths>
class Generator {
public:
    static constexpr int WordBits = int(sizeof(W) * 8);

    Generator(const RuleSet& r, const Position& p, Moves* moves, LegalMoves* described)
        : white(p.whiteToMove), out(moves), legal(described)
    {
        if (r.crowningEndsCapture)
            crowning = W(squares::rowOf(p.size, p.whiteToMove ? p.size - 1 : 0));
        const W inside = W(squares::Inside[p.size]);
        own = W(p.own());
        enemy = W(p.enemy());
        kings = own & W(p.kings);
        men = own & ~kings;
        empty = inside & ~(own | enemy);
        inner = W(Inner[p.size]);
    }

    static bool has(W s, int i) { return unsigned(i) < unsigned(WordBits) && ((s >> i) & 1); }
    static W bit(int i) { return W(1) << i; }
    static W shift(W s, int d) { return d > 0 ? s << d : s >> -d; }

    // 1. Every complete capture, before any rule drops some; true when one exists.
    bool captures()
    {
        // A man jumps an enemy piece next to it onto the free square behind:
        // the men no direction offers both are skipped. Every king is tried.
        W jumping = 0;
        for (const int d : Step)
            jumping |= shift(enemy, -d) & shift(empty, -2 * d);
        W todo = kings | (men & jumping);
        found = false;
        for (; todo; todo &= todo - 1) {
            const int i = lowestBit(todo);
            origin = i;
            landable = empty | bit(i);
            victims = enemy;
            if constexpr (Paths)
                path[0] = squares::xy(i);
            if (has(men, i))
                manCapture(i, 1, 0);
            else
                kingCapture(i, 1, 0);
        }
        return found;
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
        for (W k = kings; k; k &= k - 1) {
            const int i = lowestBit(k);
            for (const int d : Step)
                for (int t = i + d; has(empty, t); t += d) {
                    ++n;
                    if (!Flying)
                        break;
                }
        }
        return n;
    }

private:
    static int lowestBit(W s) { return squares::lowest(SquareSet(s)); }

    // A man jumps an adjacent piece; the pieces it takes stay on the board,
    // neither to be jumped again nor jumped over, until the move is done.
    void manCapture(int sq, int level, W taken)
    {
        if (level > MoveGenerator::MaxLevel)
            return levelTooHigh();
        if (has(crowning, sq))
            return record(sq, level, taken);
        bool any = false;
        for (int d = 0; d < 4; ++d) {
            if (!Backwards && !forwardFor(white, d))
                continue;
            const int over = sq + Step[d];
            const int land = over + Step[d];
            if (!has(victims & ~taken, over) || !has(landable, land))
                continue;
            any = true;
            if constexpr (Paths) {
                path[level] = squares::xy(land);
                takenPath[level - 1] = squares::xy(over);
            }
            manCapture(land, level + 1, taken | bit(over));
        }
        if (!any && level > 1)
            record(sq, level, taken);
    }

    // The flying king jumps a piece at any distance and lands on any empty
    // square behind it; but where some landing lets it jump on, it must take
    // one of those. The choice is made anew for every piece jumped. The short
    // king jumps like a man, in all four directions.
    bool kingCapture(int sq, int level, W taken)
    {
        if constexpr (!Flying) {
            if (level > MoveGenerator::MaxLevel) {
                levelTooHigh();
                return false;
            }
            bool any = false;
            for (int d = 0; d < 4; ++d) {
                const int over = sq + Step[d];
                const int land = over + Step[d];
                if (!has(victims & ~taken, over) || !has(landable, land))
                    continue;
                any = true;
                if constexpr (Paths) {
                    path[level] = squares::xy(land);
                    takenPath[level - 1] = squares::xy(over);
                }
                kingCapture(land, level + 1, taken | bit(over));
            }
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
                        takenPath[level - 1] = squares::xy(over);
                        path[level] = squares::xy(land);
                    }
                    anyJump = true;
                    if (kingCapture(land, level + 1, now))
                        continues = true;
                    landings[count++] = land;
                }
                if (!continues)
                    for (int k = 0; k < count; ++k) {
                        if constexpr (Paths) {
                            takenPath[level - 1] = squares::xy(over);
                            path[level] = squares::xy(landings[k]);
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
                m.path[k] = path[k];
            m.taken.resize(squaresOnPath - 1);
            for (int k = 0; k + 1 < squaresOnPath; ++k)
                m.taken[k] = takenPath[k];
            legal->append(m);
        } else {
            out->append(Move(origin, sq, SquareSet(taken)));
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
    W own = 0, enemy = 0, men = 0, kings = 0, empty = 0, inner = 0;
    // Where a capturing man's move ends because it is crowned.
    W crowning = 0;
    // The capture being followed: the start square, the squares the moving
    // piece may land on (the start is free once it has left), the pieces it
    // may jump.
    int origin = 0;
    W landable = 0, victims = 0;
    bool found = false;
    XY path[MoveGenerator::MaxLevel + 2];
    XY takenPath[MoveGenerator::MaxLevel + 1];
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

// The leaves below p, on one generator type for the whole tree.
template <typename G>
quint64 perftOf(const RuleSet& r, const Position& p, int depth, bool unique)
{
    Moves list;
    G g(r, p, &list, nullptr);
    const bool captures = g.captures();
    if (!captures && depth == 1)
        return quint64(g.quietCount());
    if (captures && r.majorityRule)
        keepMajority(list);
    if (!captures)
        g.quiet();
    quint64 leaves = 0;
    for (int i = 0; i < list.size(); ++i) {
        if (captures && unique && MoveGenerator::isDuplicate(list, i))
            continue;
        if (depth == 1) {
            ++leaves;
            continue;
        }
        Position next = p;
        MoveGenerator::play(next, list[i]);
        leaves += perftOf<G>(r, next, depth - 1, unique);
    }
    return leaves;
}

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

} // namespace

MoveGenerator::MoveGenerator(Rules rules) : set(&ruleSet(rules))
{
}

void MoveGenerator::list(const Position& p, Moves& out) const
{
    out.clear();
    withGenerator<false>(*set, p, &out, nullptr, [&](auto& g) {
        if (g.captures()) {
            if (set->majorityRule)
                keepMajority(out);
        } else {
            g.quiet();
        }
        return 0;
    });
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
    withGenerator<true>(*set, p, nullptr, &out, [&](auto& g) {
        if (g.captures()) {
            if (set->majorityRule)
                keepMajority(out);
        } else {
            g.quiet();
        }
        return 0;
    });
    return out;
}

quint64 MoveGenerator::perft(const Position& p, int depth, bool unique) const
{
    if (depth <= 0)
        return 1;
    return withGenerator<false>(*set, p, nullptr, nullptr, [&](auto& g) {
        return perftOf<std::remove_reference_t<decltype(g)>>(*set, p, depth, unique);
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
