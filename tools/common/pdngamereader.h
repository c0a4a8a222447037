#ifndef TAVELO_PDNGAMEREADER_H
#define TAVELO_PDNGAMEREADER_H

#include "linereader.h"

#include <QString>

class QIODevice;

// The games of a PDN file one at a time, each as its own text for pdn::read,
// so that a file of any size is read in memory bounded by its largest game.
// A game's text starts at a tag line that follows moves (or at the first
// line); comments and variations are followed, so a bracket inside them
// starts nothing. A game longer than the limit is passed over and reported,
// and reading goes on with the next one.
class PdnGameReader {
public:
    static constexpr qsizetype DefaultMaxGame = qsizetype(1) << 20;

    explicit PdnGameReader(QIODevice* device, qsizetype maxGame = DefaultMaxGame);

    struct Game {
        QString text;
        int firstLine = 0; // of the text in the file, from 1
    };
    enum class Read { Game, TooLong, End, Failed };
    // The next game's text. TooLong for a game (or one of its lines) past the
    // limit: `game.firstLine` says where it began, and grewAt() the line where
    // it outgrew the limit.
    Read next(Game& game);
    int grewAt() const { return tooLongAt; }
    qsizetype maxGame() const { return limit; }

private:
    // Follows a line's comments and variations; true when, outside them, it
    // holds anything but tags.
    bool scan(const QByteArray& line);

    LineReader lines;
    qsizetype limit;
    QByteArray held; // a line read ahead: the first of the next game
    bool holding = false;
    int heldNumber = 0;
    int tooLongAt = 0;
    bool inComment = false;
    int variation = 0;
};

#endif
