#ifndef TAVELO_LINEREADER_H
#define TAVELO_LINEREADER_H

#include <QByteArray>

class QIODevice;

// The lines of a file or a pipe, one at a time, in memory bounded by the
// longest line the reader takes, however large the input: a line longer than
// that is passed over to its end and reported, and reading goes on after it.
class LineReader {
public:
    // The longest line taken by default: no game file or list of positions
    // has a line near it.
    static constexpr qsizetype DefaultMaxLine = qsizetype(1) << 20;

    explicit LineReader(QIODevice* device, qsizetype maxLine = DefaultMaxLine);

    enum class Read { Line, TooLong, End, Failed };
    // The next line, without its end ("\n" or "\r\n"). TooLong for a line past
    // the limit (`line` is then empty); Failed when the device could not be read.
    Read next(QByteArray& line);
    // The number of the line next() returned last, from 1.
    int lineNumber() const { return number; }
    qsizetype maxLine() const { return limit; }

private:
    bool fill();

    QIODevice* device;
    qsizetype limit;
    QByteArray buffer;
    qsizetype start = 0; // where the unread part of the buffer begins
    bool ended = false;
    bool failed = false;
    int number = 0;
};

#endif
