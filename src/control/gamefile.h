#ifndef TAVELO_GAMEFILE_H
#define TAVELO_GAMEFILE_H

#include "board.h"
#include "pdn.h"
#include "ruleset.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The game as a PDN file keeps it. It holds the tags of the game under way,
// writes a line of positions as a game, and reads a game of a file back into
// the positions of a history. The rules' move generator lists the legal moves
// of a position and makes them.
class GameFile {
public:
    // A game of a file, every move checked.
    struct Loaded {
        pdn::Setup setup;       // rules, board size, give-away, start
        QList<board> positions; // the start first, then one a move
    };

    // A new game: Event "Tavelo", today's date.
    void newGame();
    // The game `t` of a file, read as `g`, is now the game: its tags are kept.
    void opened(const pdn::Text& t, const Loaded& g);
    // Who played each move of a game read from a file: its White and Black
    // (PDN's "?" when it names nobody), "" for the start.
    static QStringList players(const pdn::Text& t, const Loaded& g);

    // The game to write for the line of positions (the start first), players[i]
    // having played the move to line[i]. A side is named after the player of
    // its last move in the line, else after the file the game came from, else
    // as given (who plays it now). The result is the end of the line's: a side
    // without a move, a draw rule, or the file's own result while the line
    // still ends where the file's game did; "*" otherwise. False with the
    // reason when a position does not follow the one before by a legal move.
    bool record(Rules rules, bool giveAway, const QList<board>& line, const QStringList& players,
                const QString& whiteNow, const QString& blackNow, pdn::Game& out, QString& error) const;

    // Writes the game to `path` in place of what was there; false with the reason.
    static bool write(const QString& path, const pdn::Game& g, QString& error);

    // The games of a file; false with a message that names the file.
    static bool readGames(const QString& path, QList<pdn::Text>& games, QString& error);
    // A line for a list of the games: "2. Event, White - Black, 2-0".
    static QString listLine(const pdn::Text& t, int index);
    // Plays game `index` of `games` from its start, checking every move; false
    // with a message that names the file, the game and the move.
    static bool load(const QString& path, const QList<pdn::Text>& games, int index, Loaded& out,
                     QString& error);

    // Larger files are refused rather than read into memory.
    static constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

private:
    QString event;
    QDate date;
    int round = 0;
    QString names[2]; // White's and Black's, as the file named them
    // The file's game: how many positions it had, its last and its result.
    int fileLength = 0;
    board fileLast;
    pdn::Result fileResult = pdn::Result::Unknown;
};

#endif
