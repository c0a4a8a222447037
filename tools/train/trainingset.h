#ifndef TAVELO_TRAININGSET_H
#define TAVELO_TRAININGSET_H

#include "position.h"
#include "ruleset.h"

#include <QString>

#include <vector>

// The positions a fit learns from, taken from games in PDN: the quiet ones
// (no capture for the side to move) after the first plies of each game, each
// labelled with its game's result. A game's positions share its number, so
// that a held-out part can be whole games.
class TrainingSet {
public:
    struct Sample {
        Position position;
        float result; // White's points: 1, 0.5 or 0
        int game;
    };

    TrainingSet(Rules rules, int size, int skipPlies) : rules(rules), size(size), skip(skipPlies) {}

    // Adds the games of a PDN text (or file) of this rule set and board with a
    // result. False, with the reason, when the text cannot be read at all; a
    // game of another kind, without a result or with an illegal move is left
    // out and counted.
    bool addText(const QString& text, QString& error);
    bool addFile(const QString& path, QString& error);

    const std::vector<Sample>& samples() const { return all; }
    int games() const { return gameCount; }
    int skipped() const { return skippedGames; }

    // Whether a game belongs to the held-out part: one in `every`, spread by a hash.
    static bool heldOut(int game, int every);

private:
    Rules rules;
    int size;
    int skip;
    std::vector<Sample> all;
    int gameCount = 0;
    int skippedGames = 0;
};

#endif
