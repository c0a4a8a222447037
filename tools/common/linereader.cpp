#include "linereader.h"

#include <QIODevice>

#include <algorithm>

namespace {

constexpr qint64 Chunk = 64 * 1024;

} // namespace

LineReader::LineReader(QIODevice* d, qsizetype maxLine) : device(d), limit(maxLine) {}

// Reads one more chunk onto the end of the buffer; false at the end of the input.
bool LineReader::fill()
{
    if (ended)
        return false;
    if (start > 0) {
        buffer.remove(0, start);
        start = 0;
    }
    const qsizetype had = buffer.size();
    buffer.resize(had + Chunk);
    const qint64 got = device->read(buffer.data() + had, Chunk);
    buffer.resize(had + std::max<qint64>(got, 0));
    if (got < 0)
        failed = true;
    if (got <= 0) {
        // A pipe with nothing yet is not at its end: read() waits for it, so 0 is the end.
        ended = true;
        return false;
    }
    return true;
}

LineReader::Read LineReader::next(QByteArray& line)
{
    line.clear();
    bool tooLong = false;
    qsizetype scanned = 0; // of the line, after start, already looked through
    while (true) {
        const qsizetype nl = buffer.indexOf('\n', start + scanned);
        if (nl >= 0) {
            ++number;
            if (tooLong || nl - start > limit) {
                start = nl + 1;
                return Read::TooLong;
            }
            line = buffer.mid(start, nl - start);
            start = nl + 1;
            if (line.endsWith('\r'))
                line.chop(1);
            return Read::Line;
        }
        if (buffer.size() - start > limit) {
            // Past the limit: what there is of the line goes, the rest as it comes.
            tooLong = true;
            buffer.clear();
            start = 0;
        }
        scanned = buffer.size() - start;
        if (!fill()) {
            if (failed)
                return Read::Failed;
            if (tooLong) {
                ++number;
                return Read::TooLong;
            }
            if (buffer.size() > start) {
                // The last line may come without its end.
                ++number;
                line = buffer.mid(start);
                if (line.endsWith('\r'))
                    line.chop(1);
                start = buffer.size();
                return Read::Line;
            }
            return Read::End;
        }
    }
}
