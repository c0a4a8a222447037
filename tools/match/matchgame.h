#ifndef TAVELO_MATCHGAME_H
#define TAVELO_MATCHGAME_H

#include "board.h"
#include "matchoptions.h"

#include <QString>
#include <QStringList>

class AbstractEngine;
class thinkStatistic;

// The tool's own draw rule: so many plies in a row without a capture or a man's
// move, or so many plies in all, end the game drawn.
class DrawCounter {
public:
    static constexpr int QuietPlies = 50;
    static constexpr int MaxPlies = 400;

    void record(bool capture, bool manMoved)
    {
        ++plies;
        quiet = (capture || manMoved) ? 0 : quiet + 1;
    }
    bool isDraw() const { return quiet >= QuietPlies || plies >= MaxPlies; }

    int plies = 0;
    int quiet = 0;
};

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
};

struct GameRecord {
    enum Result { WhiteWins, BlackWins, Drawn };

    Result result = Drawn;
    int plies = 0;
    QStringList moves;
    QStringList pdnMoves; // the same moves as PDN writes them
    QString error; // set when an engine went wrong: the match must stop
};

QString resultText(GameRecord::Result r);

// Plays one game from `start`, every move chosen by the engine's own move choice
// under the level's time control and checked against an independent listing of
// the legal moves. `number` only labels the longest think.
GameRecord playMatchGame(const MatchOptions& opt, const board& start, const MatchLevel& white,
                         const MatchLevel& black, PlayerStats& whiteStats, PlayerStats& blackStats,
                         int number);

#endif
