#ifndef TAVELO_TOOLRUN_H
#define TAVELO_TOOLRUN_H

#include <QProcess>
#include <QString>
#include <QStringList>

// One run of a built command-line tool: its exit status (-1 when it crashed or
// did not finish in time, and was killed) and its output split into lines.
struct ToolRun {
    int code = -1;
    QStringList out;
    QStringList err;
};

// `input` is the tool's whole standard input; its standard output goes to
// `outFile` instead when one is named (`out` is then empty).
inline ToolRun runTool(const QString& program, const QStringList& args, int timeoutMs = 60000,
                       const QString& outFile = QString(), const QByteArray& input = QByteArray())
{
    QProcess p;
    if (!outFile.isEmpty())
        p.setStandardOutputFile(outFile);
    p.start(program, args);
    ToolRun r;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    r.err = QString::fromUtf8(p.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    return r;
}

#endif
