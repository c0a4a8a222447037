#include "drawrule.h"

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
