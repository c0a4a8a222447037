#ifndef TAVELO_RULESET_H
#define TAVELO_RULESET_H

#include <QMetaType>

// The rule sets, numbered as the settings list them.
enum class Rules { International = 0, American = 1, Polish = 2 };
Q_DECLARE_METATYPE(Rules)

// Everything in which the rule sets differ, one entry each: the generators,
// the draw rules, the notation and the evaluation read it from here.
struct RuleSet {
    Rules rules;
    // The name the tools accept and print ("international").
    const char* name;
    // How PDN names the game: its GameType number, the board and the side to
    // move first that the number alone stands for, and whether Tavelo writes
    // the number alone for that board (else always the six-part form).
    struct Pdn {
        int type;
        int size;
        bool whiteStarts;
        bool numberAlone;
    } pdn;

    // Moves.
    bool menCaptureBackwards; // a man may jump backwards as well as forwards
    bool flyingKings;         // a king moves and jumps along whole diagonals
    bool majorityRule;        // only the captures that take the most pieces are legal
    // A man reaching the far row during a capture is crowned and its move ends
    // there. Where this is false it goes on capturing as a man and is crowned
    // only if the capture ends there.
    bool crowningEndsCapture;

    // The captions of the warning a capture of more than MoveGenerator::MaxLevel
    // jumps gives, by the piece that makes it (none where the generator has no limit).
    struct Captions {
        const char* manCapture;
        const char* kingCapture;
    } captions;

    // The draw rules the rule set plays by (DrawRule counts them); the
    // repetition of a position draws in every rule set.
    struct Draws {
        bool kingMoves;    // 25 moves each in which only kings moved and nothing was taken
        bool quietMoves;   // 40 moves each without a capture or a man's move
        bool shortEndings; // three or two pieces, a king among them, against a lone king
    } draws;

    // The evaluation's values for kings, in points (a man is Score::ManValue).
    struct Evaluation {
        int king;             // the first king
        int kingLate;         // the first king once few pieces are left
        int furtherKing;      // every further king
        bool passageBonus;    // a runaway man gains for the rows it has come
        int kingCentreBonus;  // a king in the centre
        int kingInnerBonus;   // a king off the edge
        int kingEdgePenalty;  // a king on the edge
    } evaluation;
};

const RuleSet& ruleSet(Rules rules);
// False when index names no rule set; the rule sets are 0, 1, 2 and so on.
bool rulesFromIndex(int index, Rules& rules);

#endif
