#ifndef TAVELO_MATCHGAME_H
#define TAVELO_MATCHGAME_H

#include "board.h"
#include "game.h"
#include "gameresult.h"
#include "matchoptions.h"

#include <QString>
#include <QStringList>

#include <atomic>

// What one level did over the match.
struct PlayerStats {
    int wins = 0;
    int draws = 0;
    int losses = 0;
    qint64 moves = 0;
    qint64 depthSum = 0;
    qint64 nodes = 0;
    qint64 thinkUs = 0;
    qint64 longestUs = 0;
    QString longestAt; // "game G ply P"
    // Games an outside engine lost by its own fault.
    int crashes = 0;
    int hangs = 0;
    int illegalMoves = 0;

    // Adds what came after: the longest think stays the first of the longest.
    void add(const PlayerStats& later);
};

// One game of the match: the game itself, with its tags for the PDN file and
// its result (the rules', or a forfeit's), and what went wrong.
struct GameRecord {
    Game game;
    QString error; // set when a player went wrong: the match must stop
    // A game an outside engine lost by its own fault, and what its line says
    // of it: "White (hub:…) lost at ply 12: its engine crashed, …".
    enum class Forfeit { None, Crash, Hang, IllegalMove };
    Forfeit forfeit = Forfeit::None;
    QString forfeitText;

    GameResult result() const { return game.result(); }
    // The moves as the game's line prints them: each one's whole path.
    QStringList moveTexts() const;
};

// "1-0", "0-1" or "1/2".
QString resultText(const GameResult& r);

// The first player's share of the points with its 95 % margin, and the Elo
// difference that share means with its margin (by the slope of the Elo curve
// at the share); an Elo of a share of 0 or 1 is infinite.
struct MatchScore {
    double score = 0;  // 0 to 1
    double margin = 0; // of the score
    double elo = 0;
    double eloMargin = 0;
};
MatchScore matchScore(int wins, int draws, int losses);
// "score 62.5 % ± 9.1 %, Elo +89 ± 67"
QString matchScoreText(const MatchScore& s);

class HubPlayer;

// Plays one game from `start`, every move chosen by the computer player's own move choice
// under the level's time control, or by the outside engine a hub level has
// (`whiteHub`, `blackHub`, kept by the caller across games), and checked against an
// independent listing of the legal moves. `number` only labels the longest
// think. Once `abandon` is set, the game stops before its next move, or in an
// outside engine's think, with an error.
GameRecord playMatchGame(const MatchOptions& opt, const board& start, const MatchLevel& white,
                         const MatchLevel& black, PlayerStats& whiteStats, PlayerStats& blackStats,
                         int number, const std::atomic<bool>* abandon = nullptr, HubPlayer* whiteHub = nullptr,
                         HubPlayer* blackHub = nullptr);

#endif
