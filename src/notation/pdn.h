#ifndef TAVELO_PDN_H
#define TAVELO_PDN_H

#include "board.h"
#include "gameresult.h"
#include "legalmove.h"
#include "notation.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Games in the portable draughts notation (PDN 3.0), as other draughts programs
// read and write them: a block of tags, then the moves in standard numbering
// and the result. Squares are numbered as notation.h numbers them.
namespace pdn {

// What PDN writes of a game's result: who won, or a draw, or "*".
using Result = GameResult::Outcome;

// What the tags GameType, FEN and Variant say about a game.
struct Setup {
    Rules rules = Rules::International;
    int size = 10;
    bool giveAway = false;
    board start{10};
};

// A game to write.
struct Game {
    QString event;
    QDate date;
    int round = 0; // 0: no Round tag
    QString white;
    QString black;
    Setup setup;
    QStringList moves; // each as moveText() gives it
    Result result = Result::Unknown;
};

// The GameType tag of a rule set on a board of `size` squares a side.
QString gameType(Rules rules, int size);
// Reads a GameType value back; false with a reason when Tavelo does not play that game.
bool parseGameType(const QString& value, Rules& rules, int& size, bool& whiteStarts,
                   QString& error);

// "2-0", "0-2", "1-1" for the International types, "1-0", "0-1", "1/2-1/2" for
// American checkers; "*" for a game without a result.
QString resultText(Result r, Rules rules);
// Any of those back, whatever the rules; Unknown for anything else.
Result parseResult(const QString& text);

// A move as the draughts world writes it: "32-28", a capture "28x19" from start
// to end, and "26x37x48x30" with the landing squares in between only where
// another capture of `legal` goes from that start to that end taking other pieces.
QString moveText(const LegalMove& m, const LegalMoves& legal, int size);

// The whole game: tags, a blank line, the numbered moves wrapped at 80
// columns and the result, and a blank line after it.
QString format(const Game& g);

// Appends the game to the file (made if need be). False with a reason when the file cannot be written.
bool appendGame(const QString& path, const Game& g, QString& error);

// A game as read from a file, before any move is checked.
struct Text {
    QList<QPair<QString, QString>> tags;
    QStringList moves; // move tokens without numbers, comments or variations
    QString result;    // the game termination marker, "*" if the game had none
    int line = 0;      // where the game starts in the file

    QString tag(const QString& name) const;
    // The tag's value, or PDN's "?" when nobody filled it in.
    QString tagOrUnknown(const char* name) const;
    // The game's own termination marker, else its Result tag; empty when neither says.
    QString givenResult() const;
};

// Splits a file into games. False, with the line and the reason in `error`,
// when the text cannot be read as PDN (an unclosed tag, comment or variation,
// a token that is neither a move nor a move number). `firstLine` is the
// number of the text's first line in its file, for a part of a file read alone.
bool read(const QString& text, QList<Text>& games, QString& error, int firstLine = 1);

// The rules, board and start position of a game from its GameType, FEN and Variant tags.
bool setup(const Text& t, Setup& s, QString& error);

// The index in `legal` of the move that `text` names, or -1 with the reason in `error`
// (no such move; a capture whose squares fit several moves with different pieces taken).
int findMove(const QString& text, const LegalMoves& legal, int size, QString& error);

} // namespace pdn

#endif
