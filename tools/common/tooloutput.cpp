#include "tooloutput.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>

namespace tooloutput {

bool stdoutWritten(const char* tool)
{
    static bool reported = false;
    if (reported)
        return false;
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int err = errno;
    if (flushed && !std::ferror(stdout))
        return true;
    reported = true;
    if (err != 0)
        std::fprintf(stderr, "%s: cannot write standard output: %s\n", tool, std::strerror(err));
    else
        std::fprintf(stderr, "%s: cannot write standard output\n", tool);
    return false;
}

int exitStatus(const char* tool, int status)
{
    if (!stdoutWritten(tool))
        return status == 0 ? 1 : status;
    return status;
}

void reportClosedOutput()
{
    std::signal(SIGPIPE, SIG_IGN);
}

bool checkWritable(const QString& path, QString& error)
{
    // open(2) itself: a device such as /dev/full is no file to seek the end of.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    ::close(fd);
    return true;
}

} // namespace tooloutput
