#ifndef TAVELO_NOTATION_H
#define TAVELO_NOTATION_H

#include "board.h"
#include "legalmove.h"
#include "ruleset.h"
#include "xy.h"

#include <QSet>
#include <QString>

// The text forms of squares, positions and moves that the tools read and write.
// Squares are numbered as in international draughts on every board size: 1 is
// the first playable square of the top row (row size - 1) from the left, then
// left to right and top to bottom, so (0, 0) is size * size / 2 - size / 2 + 1.
namespace notation {

bool isValidSize(int size);

// The number of playable squares, the highest square number.
int squareCount(int size);

// 0 when p is off the board or not a playable square.
int squareNumber(const XY& p, int size);

// The numbers of the squares m takes: two captures between the same squares
// that take the same pieces are one move to a reader, whatever their way.
QSet<int> takenSquares(const LegalMove& m, int size);

// False when number is not between 1 and squareCount(size).
bool squareXY(int number, int size, XY& p);

// A quiet move as "32-28"; a capture as its whole path joined by "x", a space,
// and its taken squares in order joined by commas: "28x19x10 23,14".
QString moveText(const LegalMove& m, int size);

// Reads the draughts FEN "W:W31-50:BK1,2,3-20": the side to move, then each
// colour's squares; "K" before a square (or a range) marks kings. On success b
// holds the position on a board of the given size, White or Black to move, ply
// 0; on failure error names what is wrong and b is untouched.
bool parseFen(const QString& fen, int size, board& b, QString& error);

// The FEN of b, men in ranges where they run on: "W:W31-50:B1-20".
QString formatFen(const board& b);

// What an error line quotes of text from outside: the text, or its first
// MaxExcerpt characters and an ellipsis, so that a huge token cannot flood it.
constexpr int MaxExcerpt = 80;
QString excerpt(const QString& text);

// "international", "american" or "polish".
bool parseRules(const QString& name, Rules& rules);
QString rulesName(Rules rules);

} // namespace notation

#endif
