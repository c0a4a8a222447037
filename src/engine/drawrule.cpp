#include "drawrule.h"

namespace {

DrawRule::Kind endingOf(const board& b)
{
    return DrawRule::ending(Position(b));
}

// Whether `after` follows `before` by a king's move that took nothing: the
// other side moves next, and only the mover's kings changed squares, as many
// of them as before.
bool quietKingPly(const board& before, const board& after)
{
    if (before.size != after.size || bool(before.whiteToMove) == bool(after.whiteToMove))
        return false;
    const unsigned char moverKing = before.whiteToMove ? WhiteKing : BlackKing;
    int kingsBefore = 0;
    int kingsAfter = 0;
    for (int x = 0; x < before.size; ++x)
        for (int y = 0; y < before.size; ++y) {
            const int a = before.cells[x][y] & CellPieceBits;
            const int b = after.cells[x][y] & CellPieceBits;
            kingsBefore += a == moverKing;
            kingsAfter += b == moverKing;
            if (a != b && ((a != 0 && a != moverKing) || (b != 0 && b != moverKing)))
                return false;
        }
    return kingsBefore == kingsAfter;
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

DrawRule::Kind DrawRule::check(Rules rules, bool giveAway, const QList<board>& line, int last)
{
    if (last < 0 || last >= line.size())
        last = int(line.size()) - 1;
    return check(rules, giveAway, line.constData(), last + 1);
}

DrawRule::Kind DrawRule::check(Rules rules, bool giveAway, const board* line, int count)
{
    if (!line || count <= 0)
        return None;
    const int last = count - 1;

    // 1. The short endings count from their first position, whatever moves
    // within them; they are known draws of the ordinary game only.
    const RuleSet::Draws& draws = ruleSet(rules).draws;
    if (draws.shortEndings && !giveAway) {
        const Kind kind = endingOf(line[last]);
        if (kind != None) {
            const int limit = limitPlies(kind);
            int first = last;
            while (first > 0 && last - first < limit
                   && bool(line[first - 1].whiteToMove) != bool(line[first].whiteToMove)
                   && endingOf(line[first - 1]) == kind)
                --first;
            if (last - first >= limit)
                return kind;
        }
    }

    // 2. Moves in a row without a capture or a man's move.
    int run = 0;
    for (int i = last; i > 0 && quietKingPly(line[i - 1], line[i]); --i)
        ++run;
    if (draws.kingMoves && run >= limitPlies(KingMoves))
        return KingMoves;
    if (draws.quietMoves && run >= limitPlies(QuietMoves))
        return QuietMoves;

    // 3. The same position a third time. What came before the run cannot
    // return, and within it the same side moves every second ply.
    int seen = 1;
    for (int back = 2; back <= run; back += 2)
        if (line[last - back].samePosition(line[last]) && ++seen == 3)
            return Repetition;
    return None;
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
