#include "drawrule.h"

#include <vector>

namespace {

// Whether `after` follows `before` by a king's move that took nothing: the
// other side moves next, and only the mover's kings changed squares, as many
// of them as before.
bool quietKingPly(const Position& before, const Position& after)
{
    if (before.size != after.size || before.whiteToMove == after.whiteToMove)
        return false;
    const bool white = before.whiteToMove;
    const SquareSet moverBefore = white ? before.white : before.black;
    const SquareSet moverAfter = white ? after.white : after.black;
    const SquareSet otherBefore = white ? before.black : before.white;
    const SquareSet otherAfter = white ? after.black : after.white;
    return otherBefore == otherAfter && (otherBefore & before.kings) == (otherAfter & after.kings)
           && (moverBefore & ~before.kings) == (moverAfter & ~after.kings)
           && squares::popCount(moverBefore & before.kings) == squares::popCount(moverAfter & after.kings);
}

} // namespace

DrawRule::Kind DrawRule::ending(const Position& p)
{
    auto lone = [&](SquareSet side) { return squares::popCount(side) == 1 && (side & p.kings); };
    SquareSet strong = 0;
    if (lone(p.black))
        strong = p.white;
    else if (lone(p.white))
        strong = p.black;
    if (!(strong & p.kings))
        return None;
    const int pieces = squares::popCount(strong);
    return pieces == 3 ? ThreeAgainstKing : pieces <= 2 ? TwoAgainstKing : None;
}

DrawRule::Runs DrawRule::next(const Runs& runs, const Position& before, const Position& after)
{
    Runs r;
    r.quiet = quietKingPly(before, after) ? runs.quiet + 1 : 0;
    // A short ending counts from its first position, whatever moves within it.
    const Kind kind = ending(after);
    r.ending = kind != None && kind == ending(before) && before.whiteToMove != after.whiteToMove ? runs.ending + 1 : 0;
    return r;
}

DrawRule::Kind DrawRule::check(Rules rules, bool giveAway, const Runs& runs, const Position* line, int count)
{
    if (!line || count <= 0)
        return None;
    const int last = count - 1;

    // 1. The short endings are known draws of the ordinary game only.
    const RuleSet::Draws& draws = ruleSet(rules).draws;
    if (draws.shortEndings && !giveAway) {
        const Kind kind = ending(line[last]);
        if (kind != None && runs.ending >= limitPlies(kind))
            return kind;
    }

    // 2. Moves in a row without a capture or a man's move.
    if (draws.kingMoves && runs.quiet >= limitPlies(KingMoves))
        return KingMoves;
    if (draws.quietMoves && runs.quiet >= limitPlies(QuietMoves))
        return QuietMoves;

    // 3. The same position a third time. What came before the run cannot
    // return, and within it the same side moves every second ply.
    int seen = 1;
    for (int back = 2; back <= runs.quiet && back <= last; back += 2)
        if (line[last - back].samePosition(line[last]) && ++seen == 3)
            return Repetition;
    return None;
}

DrawRule::Kind DrawRule::check(Rules rules, bool giveAway, const QList<board>& line, int last)
{
    if (last < 0 || last >= line.size())
        last = int(line.size()) - 1;
    if (last < 0)
        return None;
    std::vector<Position> positions;
    positions.reserve(size_t(last) + 1);
    Runs runs;
    for (int i = 0; i <= last; ++i) {
        positions.emplace_back(line[i]);
        if (i > 0)
            runs = next(runs, positions[size_t(i) - 1], positions[size_t(i)]);
    }
    return check(rules, giveAway, runs, positions.data(), last + 1);
}

int DrawRule::limitPlies(Kind kind)
{
    switch (kind) {
    case KingMoves: return 2 * 25;
    case QuietMoves: return 2 * 40;
    case ThreeAgainstKing: return 2 * 16;
    case TwoAgainstKing: return 2 * 5;
    case Repetition:
    case None: break;
    }
    return 0;
}

QString DrawRule::name(Kind kind)
{
    switch (kind) {
    case KingMoves: return QStringLiteral("25 moves each with kings only");
    case QuietMoves: return QStringLiteral("40 moves each without a capture or a man's move");
    case ThreeAgainstKing: return QStringLiteral("16 moves each, three pieces against a king");
    case TwoAgainstKing: return QStringLiteral("5 moves each, two pieces against a king");
    case Repetition: return QStringLiteral("the same position three times");
    case None: break;
    }
    return QString();
}

QString DrawRule::resultText(Kind kind)
{
    return QStringLiteral("Draw: ") + name(kind);
}
