#include "childprocess.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// How often a wait looks at the abandon flag.
constexpr int AbandonPollMs = 50;
// How often finish() looks whether the child has ended.
constexpr int ExitPollMs = 10;

QString errnoText(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}

int waitFor(qint64 deadline)
{
    const qint64 left = deadline - ChildProcess::steadyMs();
    return int(std::clamp<qint64>(left, 0, AbandonPollMs));
}

} // namespace

qint64 ChildProcess::steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

ChildProcess::~ChildProcess()
{
    kill();
}

bool ChildProcess::start(const QStringList& command, QString& error)
{
    kill();
    ended.clear();
    buffer.clear();
    eof = false;
    discarding = false;
    if (command.isEmpty() || command.first().isEmpty()) {
        error = QStringLiteral("no program to run");
        return false;
    }
    // Close-on-exec everywhere: a sibling started by another job must not hold
    // this child's pipes open, or the child would never see its input end.
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) {
        error = errnoText(errno);
        return false;
    }
    if (::pipe2(out, O_CLOEXEC) != 0) {
        error = errnoText(errno);
        ::close(in[0]);
        ::close(in[1]);
        return false;
    }
    std::vector<QByteArray> bytes;
    for (const QString& a : command)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A group of its own, so that a kill reaches whatever the child starts;
    // SIGPIPE as a program expects it, whatever the tool does with it.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const bool search = !command.first().contains(u'/');
    const int rc = search ? posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ)
                          : posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0) {
        ::close(in[1]);
        ::close(out[0]);
        error = errnoText(rc);
        return false;
    }
    child = pid;
    toChild = in[1];
    fromChild = out[0];
    ::fcntl(toChild, F_SETFL, ::fcntl(toChild, F_GETFL) | O_NONBLOCK);
    ::fcntl(fromChild, F_SETFL, ::fcntl(fromChild, F_GETFL) | O_NONBLOCK);
    return true;
}

bool ChildProcess::writeLine(const QByteArray& line, qint64 deadline)
{
    if (toChild < 0)
        return false;
    const QByteArray data = line + '\n';
    // A child that has closed its input would raise SIGPIPE, which ends the
    // whole tool by default: it is held back for this thread and taken away.
    sigset_t pipeSet;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    sigset_t old;
    pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
    qsizetype done = 0;
    bool ok = true;
    while (done < data.size()) {
        const ssize_t n = ::write(toChild, data.constData() + done, size_t(data.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            if (steadyMs() >= deadline) {
                ok = false;
                break;
            }
            pollfd p{toChild, POLLOUT, 0};
            ::poll(&p, 1, waitFor(deadline));
            continue;
        }
        ok = false;
        if (errno == EPIPE) {
            const timespec zero{0, 0};
            sigtimedwait(&pipeSet, nullptr, &zero);
        }
        break;
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return ok;
}

bool ChildProcess::takeLine(QByteArray& line)
{
    const int nl = int(buffer.indexOf('\n'));
    if (nl < 0) {
        if (eof && !buffer.isEmpty()) {
            line = buffer;
            buffer.clear();
            return true;
        }
        return false;
    }
    line = buffer.left(nl);
    buffer.remove(0, nl + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return true;
}

ChildProcess::Read ChildProcess::readLine(QByteArray& line, qint64 deadline, const std::atomic<bool>* abandon)
{
    while (true) {
        if (takeLine(line))
            return Read::Line;
        if (eof || fromChild < 0)
            return Read::Closed;
        if (abandon && abandon->load())
            return Read::Abandoned;
        if (steadyMs() >= deadline)
            return Read::Timeout;
        pollfd p{fromChild, POLLIN, 0};
        const int r = ::poll(&p, 1, waitFor(deadline));
        if (r <= 0)
            continue;
        char chunk[4096];
        const ssize_t got = ::read(fromChild, chunk, sizeof chunk);
        if (got < 0) {
            if (errno != EINTR && errno != EAGAIN)
                eof = true;
            continue;
        }
        if (got == 0) {
            eof = true;
            if (discarding)
                buffer.clear();
            continue;
        }
        QByteArray data(chunk, int(got));
        if (discarding) {
            const int nl = int(data.indexOf('\n'));
            if (nl < 0)
                continue;
            data.remove(0, nl + 1);
            discarding = false;
        }
        buffer.append(data);
        // Only the last line can be growing: the ones before it end here.
        const int lastNl = int(buffer.lastIndexOf('\n'));
        if (buffer.size() - (lastNl + 1) > MaxLine) {
            buffer.truncate(lastNl + 1);
            discarding = true;
        }
    }
}

bool ChildProcess::exited()
{
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    // WNOWAIT keeps the child a zombie, so its group's number cannot be taken
    // by another process before the group is killed.
    return ::waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}

void ChildProcess::reap()
{
    // What the child left running in its group goes with it, and the child
    // itself even if it moved to another group.
    ::kill(-child, SIGKILL);
    ::kill(child, SIGKILL);
    int status = 0;
    pid_t r;
    do
        r = ::waitpid(child, &status, 0);
    while (r < 0 && errno == EINTR);
    if (r == child) {
        if (WIFEXITED(status))
            ended = QStringLiteral("exited with status %1").arg(WEXITSTATUS(status));
        else if (WIFSIGNALED(status))
            ended = QStringLiteral("killed by signal %1 (%2)")
                        .arg(WTERMSIG(status))
                        .arg(QString::fromLocal8Bit(strsignal(WTERMSIG(status))));
    }
    child = -1;
}

void ChildProcess::closeFds()
{
    if (toChild >= 0)
        ::close(toChild);
    if (fromChild >= 0)
        ::close(fromChild);
    toChild = fromChild = -1;
}

void ChildProcess::finish(qint64 waitMs)
{
    if (child <= 0) {
        closeFds();
        return;
    }
    if (toChild >= 0) {
        ::close(toChild);
        toChild = -1;
    }
    const qint64 deadline = steadyMs() + waitMs;
    while (!exited() && steadyMs() < deadline) {
        const timespec pause{0, ExitPollMs * 1000000L};
        nanosleep(&pause, nullptr);
    }
    reap();
    closeFds();
}

void ChildProcess::kill()
{
    if (child > 0)
        reap();
    closeFds();
}
