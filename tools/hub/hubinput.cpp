#include "hubinput.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

bool FdInput::takeBuffered(QString& line)
{
    const int nl = buffer.indexOf('\n');
    if (nl < 0) {
        if (eof && !buffer.isEmpty()) {
            // The last line may come without its newline.
            line = QString::fromUtf8(buffer);
            buffer.clear();
            return true;
        }
        return false;
    }
    QByteArray raw = buffer.left(nl);
    buffer.remove(0, nl + 1);
    if (raw.endsWith('\r'))
        raw.chop(1);
    line = QString::fromUtf8(raw);
    return true;
}

bool FdInput::takeOverflow()
{
    const bool o = overflow;
    overflow = false;
    return o;
}

bool FdInput::readLine(QString& line, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (true) {
        if (takeBuffered(line))
            return true;
        if (eof)
            return false;
        int wait = -1;
        if (timeoutMs >= 0) {
            wait = timeoutMs - int(clock.elapsed());
            if (wait < 0)
                wait = 0;
        }
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, wait);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            eof = true;
            continue;
        }
        if (r == 0)
            return false;
        char chunk[4096];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            eof = true;
            continue;
        }
        if (got == 0) {
            eof = true;
            continue;
        }
        QByteArray data(chunk, int(got));
        if (discarding) {
            // Everything up to the end of the dropped line goes, as it comes.
            const int nl = data.indexOf('\n');
            if (nl < 0)
                continue;
            data.remove(0, nl + 1);
            discarding = false;
        }
        // The buffer held no whole line before this chunk, so its first line is the one growing.
        buffer.append(data);
        const int nl = buffer.indexOf('\n', std::max<qsizetype>(0, buffer.size() - data.size()));
        const qsizetype first = nl < 0 ? buffer.size() : nl;
        if (first > MaxLine) {
            if (nl < 0) {
                buffer.clear();
                discarding = true;
            } else {
                buffer.remove(0, nl + 1);
            }
            overflow = true;
            return false;
        }
    }
}
