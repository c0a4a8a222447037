#ifndef TAVELO_POSITIONSOURCE_H
#define TAVELO_POSITIONSOURCE_H

#include "board.h"
#include "linereader.h"

#include <QFile>
#include <QList>
#include <QString>

#include <memory>
#include <mutex>

// The positions a match starts its games from: the board's own start, or
// those of a FEN file (one a line, '#' starts a comment), read as the games
// come to them and round again once the file has ended. A file of any length,
// or a pipe that never ends, costs the positions played and one line.
class PositionSource {
public:
    // Positions read when the file is opened, so that a bad line of any
    // ordinary file is found before the first game.
    static constexpr int ReadAhead = 10000;

    // The start position of the board.
    explicit PositionSource(int size);
    // The positions of the file; false with the reason when it cannot be read
    // or its first positions are bad.
    bool open(const QString& path, QString& error);

    // The k-th position (from 0). False, with the reason, when the line it
    // comes from is not a position that can be played. Safe from any thread.
    bool at(int k, board& out, QString& error);

private:
    // Reads one more position; false at the end or, with `error` set, at a bad line.
    bool readOne(QString& error);

    int size;
    QString path;
    QFile file;
    std::unique_ptr<LineReader> lines;
    QList<board> read;
    bool ended = false;
    QString failure; // a bad line stays bad for every game after it
    std::mutex mutex;
};

#endif
