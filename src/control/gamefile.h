#ifndef TAVELO_GAMEFILE_H
#define TAVELO_GAMEFILE_H

#include "pdn.h"

#include <QList>
#include <QString>

class Game;

// Games in PDN files, as the window saves and opens them: the file read as
// text and split into games, a game of it played through as a Game, a game
// written in place of what the file held.
class GameFile {
public:
    // Writes the game to `path` in place of what was there; false with the reason.
    static bool write(const QString& path, const pdn::Game& g, QString& error);

    // The games of a file; false with a message that names the file.
    static bool readGames(const QString& path, QList<pdn::Text>& games, QString& error);
    // A line for a list of the games: "2. Event, White - Black, 2-0".
    static QString listLine(const pdn::Text& t, int index);
    // Plays game `index` of `games` from its start, checking every move; false
    // with a message that names the file, the game and the move.
    static bool load(const QString& path, const QList<pdn::Text>& games, int index, Game& out, QString& error);

    // Larger files are refused rather than read into memory.
    static constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
};

#endif
