#ifndef TAVELO_CHILDPROCESS_H
#define TAVELO_CHILDPROCESS_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <sys/types.h>

// A program run as a child in a process group of its own and spoken to one
// line at a time over its standard input and output; its standard error is
// the tool's. No shell comes between: the program is run with exactly the
// arguments given. However the child behaves, kill() and finish() end its
// whole group and reap it, so no process and no zombie is left behind.
class ChildProcess {
public:
    // A line longer than this is dropped whole: a runaway child must not eat the memory.
    static constexpr int MaxLine = 1 << 16;

    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Runs command[0] (looked up in PATH when it holds no '/') with the rest
    // as its arguments. False, with the reason, when it could not be run.
    bool start(const QStringList& command, QString& error);
    bool running() const { return child > 0; }

    // Writes `line` and a newline, waiting no later than `deadline` (a
    // steadyMs() reading) for the child to take it. False when the child has
    // closed its input or did not read in time.
    bool writeLine(const QByteArray& line, qint64 deadline);

    enum class Read { Line, Timeout, Closed, Abandoned };
    // The next line, without its end. Closed once the child has closed its
    // output and every line has been read; Abandoned as soon as `abandon` is set.
    Read readLine(QByteArray& line, qint64 deadline, const std::atomic<bool>* abandon = nullptr);

    // Closes the child's input, gives it until `waitMs` from now to end by
    // itself, then kills what is left of its group and reaps it.
    void finish(qint64 waitMs);
    // Kills the group at once and reaps the child.
    void kill();
    // How the last child ended ("exited with status 3", "killed by signal 11"),
    // once finish() or kill() has reaped it.
    QString exitText() const { return ended; }

    // A monotonic millisecond clock for the deadlines.
    static qint64 steadyMs();

private:
    bool takeLine(QByteArray& line);
    bool exited(); // the child has ended, not reaped yet
    void reap();
    void closeFds();

    pid_t child = -1;
    int toChild = -1;
    int fromChild = -1;
    QByteArray buffer;
    bool eof = false;
    bool discarding = false;
    QString ended;
};

#endif
