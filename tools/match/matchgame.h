#ifndef TAVELO_MATCHGAME_H
#define TAVELO_MATCHGAME_H

#include "board.h"
#include "drawrule.h"
#include "matchoptions.h"

#include <QString>
#include <QStringList>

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
    DrawRule::Kind drawRule = DrawRule::None; // the rule that ended a drawn game
    int plies = 0;
    QStringList moves;
    QStringList pdnMoves; // the same moves as PDN writes them
    QString error; // set when a player went wrong: the match must stop
};

QString resultText(GameRecord::Result r);

// Plays one game from `start`, every move chosen by the computer player's own move choice
// under the level's time control and checked against an independent listing of
// the legal moves. `number` only labels the longest think.
GameRecord playMatchGame(const MatchOptions& opt, const board& start, const MatchLevel& white,
                         const MatchLevel& black, PlayerStats& whiteStats, PlayerStats& blackStats,
                         int number);

#endif
