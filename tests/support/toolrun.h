#ifndef TAVELO_TOOLRUN_H
#define TAVELO_TOOLRUN_H

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <sys/resource.h>

// One run of a built command-line tool: its exit status (-1 when it crashed or
// did not finish in time, and was killed) and its output split into lines.
struct ToolRun {
    int code = -1;
    QStringList out;
    QStringList err;
};

// The run of a process that has ended.
inline ToolRun finishedRun(QProcess& p)
{
    ToolRun r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    r.err = QString::fromUtf8(p.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    return r;
}

// `input` is the tool's whole standard input; its standard output goes to
// `outFile` instead when one is named (`out` is then empty).
inline ToolRun runTool(const QString& program, const QStringList& args, int timeoutMs = 60000,
                       const QString& outFile = QString(), const QByteArray& input = QByteArray())
{
    QProcess p;
    if (!outFile.isEmpty())
        p.setStandardOutputFile(outFile);
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return ToolRun();
    }
    return finishedRun(p);
}

// The same with `total` bytes of `pattern`, over and over, on standard input,
// made as they are written, and the tool's address space limited to
// `addressLimit` bytes (but under the sanitizers, which reserve far more): a
// tool that keeps its input instead of reading it through runs out of memory.
inline ToolRun runToolFed(const QString& program, const QStringList& args, const QByteArray& pattern, qint64 total,
                          qint64 addressLimit, int timeoutMs = 120000)
{
    QProcess p;
#ifndef TAVELO_SANITIZED
    p.setChildProcessModifier([addressLimit] {
        const rlimit limit{rlim_t(addressLimit), rlim_t(addressLimit)};
        ::setrlimit(RLIMIT_AS, &limit);
    });
#else
    (void)addressLimit;
#endif
    p.start(program, args);
    if (!p.waitForStarted(timeoutMs))
        return ToolRun();
    QByteArray chunk;
    while (chunk.size() < (1 << 20))
        chunk += pattern;
    QElapsedTimer clock;
    clock.start();
    qint64 sent = 0;
    while (sent < total && p.state() == QProcess::Running && clock.elapsed() < timeoutMs) {
        const QByteArray part = chunk.left(int(std::min<qint64>(chunk.size(), total - sent)));
        p.write(part);
        sent += part.size();
        while (p.bytesToWrite() > (4 << 20) && p.state() == QProcess::Running && clock.elapsed() < timeoutMs)
            p.waitForBytesWritten(100);
    }
    p.closeWriteChannel();
    // It may have ended already: waitForFinished() is then false.
    if (p.state() != QProcess::NotRunning && !p.waitForFinished(int(std::max<qint64>(1000, timeoutMs - clock.elapsed())))) {
        p.kill();
        p.waitForFinished();
        return ToolRun();
    }
    return finishedRun(p);
}

#endif
