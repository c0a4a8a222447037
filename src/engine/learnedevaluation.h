#ifndef TAVELO_LEARNEDEVALUATION_H
#define TAVELO_LEARNEDEVALUATION_H

#include "position.h"
#include "ruleset.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// The master player's evaluation, learned from its own games (tavelo-train):
// a sum of weights, each with a middle-game and an endgame value blended by
// the number of pieces left. The weights belong to
//   - patterns: the board cut into overlapping blocks of 4 x 4 squares, two
//     apart, each block's 8 dark squares read as one of 3^8 states (empty,
//     White man, Black man), a weight for each state of each block;
//   - the kings' squares;
//   - material: men, a first king and further kings;
//   - left/right balance: how unevenly each side's men stand on the two halves.
// Black's features are White's on the board turned half a circle, with the
// sign turned: the two share their weights, so a position and its colour-
// reversed mirror score exactly opposite, whatever the weights.
//
// Scores are in the points of the game's evaluation (a man about
// Score::ManValue): the fit ties them to it through the chance of winning.
class LearnedEvaluation {
public:
    static constexpr int PatternSquares = 8;
    static constexpr int PatternStates = 6561; // 3^8
    // The terms besides patterns and kings' squares.
    enum Term { Men, FirstKing, FurtherKings, Balance, TermCount };
    // Each weight's two values.
    enum Phase { Middle, End, Phases };

    // The weights file's format: its magic, version and the limits a weight keeps.
    static constexpr char Magic[4] = {'T', 'V', 'L', 'E'};
    static constexpr quint32 Version = 1;
    static constexpr int WeightLimit = 32000;

    // Zero weights for a rule set and board; usable() tells whether this
    // board has a layout (an even size of 6 to 10).
    LearnedEvaluation(Rules rules, int size);

    static bool usable(int size);
    Rules rules() const { return ruleSet; }
    int size() const { return boardSize; }

    // The weights built into the program for a rule set and board; null when
    // there are none (the game's evaluation plays), or when they are damaged,
    // which is said once through the UI seam.
    static const LearnedEvaluation* builtIn(Rules rules, int size);
    // The same check on any bytes: the weights, or null with the reason given.
    static std::unique_ptr<LearnedEvaluation> fromBytes(const QByteArray& bytes, Rules rules, int size,
                                                        QString& error);
    // As builtIn() reads its bytes: null, said through the UI seam, when they are damaged.
    static std::unique_ptr<LearnedEvaluation> checked(const QByteArray& bytes, Rules rules, int size);

    // The score of p for the side to move, in points. No random term.
    int score(const Position& p) const;

    // For the fit. A parameter is one value of one weight (the fit's
    // unknowns); a position's features are the parameters its score adds,
    // with the factor of each (the stage's share, and the sign for Black),
    // in White's view: score(p) for White to move is the sum of factor times
    // parameter, up to rounding.
    struct Feature {
        int parameter;
        float factor;
    };
    int parameterCount() const;
    void features(const Position& p, std::vector<Feature>& out) const;
    // Which of the four kinds a parameter belongs to and its term, for the
    // fit's regularisation and its report.
    bool isPattern(int parameter) const { return parameter < patternParameters(); }
    int termParameter(Term t, Phase ph) const { return termBase() + 2 * t + ph; }
    // The weights from parameters, rounded to whole points and held within WeightLimit.
    void setParameters(const std::vector<double>& values);
    std::vector<double> parameters() const;

    // The weights file: the magic, the version, the rule set and size, the
    // count of weights, the weights (16-bit, little-endian) and an FNV-1a
    // checksum of all before it.
    QByteArray save() const;
    bool load(const QByteArray& bytes, QString& error);

private:
    struct Block {
        int base;      // the bit of its lower-left square
        int table;     // the stored table whose weights it reads
        bool mirrored; // the half turn of that table's block: read turned, for Black
        bool self;     // its own half turn: its table holds both halves
    };
    struct Pair {
        qint16 middle;
        qint16 end;
    };

    int patternParameters() const { return tableCount * PatternStates * Phases; }
    int kingBase() const { return patternParameters(); }
    int termBase() const { return kingBase() + squareCount * Phases; }
    void build();
    void termCounts(quint64 whiteMen, quint64 blackMen, quint64 whiteKings, quint64 blackKings, int* count) const;

    Rules ruleSet;
    int boardSize;
    int squareCount = 0;
    int startPieces = 1;
    int tableCount = 0;
    std::vector<Block> blocks; // those that are not mirrored first
    size_t plainBlocks = 0;
    // The parameters as stored, then the tables the score reads: one per
    // block and one of the kings' squares for each colour.
    std::vector<qint16> stored;
    std::vector<Pair> patterns; // one table of PatternStates for each stored one
    std::vector<Pair> kings[2]; // by bit, White's and Black's (turned and negated)
    Pair terms[TermCount] = {};
    signed char squareOfBit[128] = {};
    quint64 leftSquares = 0; // the men's squares of the half of smaller x
};

#endif
