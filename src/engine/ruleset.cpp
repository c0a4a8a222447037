#include "ruleset.h"

namespace {

// International draughts (FMJD): men capture backwards, kings fly, the
// capture that takes the most pieces must be played, and a man crowns only
// where its move ends.
constexpr RuleSet International{
    .rules = Rules::International,
    .name = "international",
    .pdn = {.type = 20, .size = 10, .whiteStarts = true, .numberAlone = true},
    .menCaptureBackwards = true,
    .flyingKings = true,
    .majorityRule = true,
    .crowningEndsCapture = false,
    .captions = {.manCapture = "IntEngine::genCapManMove", .kingCapture = nullptr},
    .draws = {.kingMoves = true, .quietMoves = false, .shortEndings = true},
    .evaluation = {.king = 2800,
                   .kingLate = 3200,
                   .furtherKing = 2100,
                   .passageBonus = true,
                   .kingCentreBonus = 0,
                   .kingInnerBonus = 0,
                   .kingEdgePenalty = 0},
};

// Polish Traditional: the International game, but any capture may be chosen.
constexpr RuleSet Polish{
    .rules = Rules::Polish,
    .name = "polish",
    .pdn = {.type = 32, .size = 10, .whiteStarts = true, .numberAlone = false},
    .menCaptureBackwards = true,
    .flyingKings = true,
    .majorityRule = false,
    .crowningEndsCapture = false,
    .captions = International.captions,
    .draws = International.draws,
    .evaluation = International.evaluation,
};

// American checkers: men jump forwards only, kings step one square, any
// capture may be chosen, and a man reaching the far row is crowned and stops.
constexpr RuleSet American{
    .rules = Rules::American,
    .name = "american",
    .pdn = {.type = 21, .size = 8, .whiteStarts = false, .numberAlone = true},
    .menCaptureBackwards = false,
    .flyingKings = false,
    .majorityRule = false,
    .crowningEndsCapture = true,
    .captions = {.manCapture = "AmEngine::genCapManMove", .kingCapture = "AmEngine::genCapKingMove"},
    .draws = {.kingMoves = false, .quietMoves = true, .shortEndings = false},
    .evaluation = {.king = 1900,
                   .kingLate = 1900,
                   .furtherKing = 1800,
                   .passageBonus = false,
                   .kingCentreBonus = 10,
                   .kingInnerBonus = 10,
                   .kingEdgePenalty = 100},
};

} // namespace

const RuleSet& ruleSet(Rules rules)
{
    switch (rules) {
    case Rules::American:
        return American;
    case Rules::Polish:
        return Polish;
    case Rules::International:
        break;
    }
    return International;
}

bool rulesFromIndex(int index, Rules& rules)
{
    switch (index) {
    case int(Rules::International):
    case int(Rules::American):
    case int(Rules::Polish):
        rules = Rules(index);
        return true;
    default:
        return false;
    }
}
