#include "hubinput.h"

#include <QElapsedTimer>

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
            if (discarding) {
                discarding = false;
                return false;
            }
            return true;
        }
        return false;
    }
    QByteArray raw = buffer.left(nl);
    buffer.remove(0, nl + 1);
    if (discarding) {
        discarding = false;
        return false;
    }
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
        buffer.append(chunk, int(got));
        if (buffer.indexOf('\n') < 0 && buffer.size() > MaxLine) {
            // Keep dropping until the end of this line arrives.
            buffer.clear();
            discarding = true;
            overflow = true;
        }
    }
}
