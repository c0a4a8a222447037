#include "perft.h"

Perft::Perft(Rules rules, const Position& from, bool unique) : generator(rules), start(from), unique(unique)
{
}

std::vector<Perft::Branch> Perft::divide(int depth) const
{
    std::vector<Branch> result;
    Moves list;
    generator.list(start, list);
    const LegalMoves described = generator.describe(start);
    for (int i = 0; i < list.size(); ++i) {
        if (unique && MoveGenerator::isDuplicate(list, i))
            continue;
        Position next = start;
        MoveGenerator::play(next, list[i]);
        result.push_back({described[i], generator.perft(next, depth - 1, unique)});
    }
    return result;
}
