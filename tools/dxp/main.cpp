// tavelo-dxp: Tavelo's engine for International draughts over DamExchange.
#include "dxplink.h"
#include "dxpoptions.h"
#include "dxpsession.h"
#include "loglimit.h"
#include "tooloutput.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <cstdio>

namespace {

constexpr int ConnectWaitMs = 10000;
const char* const Tool = "tavelo-dxp";

void logLine(const QString& line)
{
    std::fprintf(stderr, "tavelo-dxp: %s\n", qPrintable(line));
}

// A result line; false when standard output did not take it.
bool result(const QString& line)
{
    std::fputs(qPrintable(line), stdout);
    std::fputc('\n', stdout);
    return tooloutput::stdoutWritten(Tool); // flushes
}

int run(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A peer that drops its connection must not end the program with SIGPIPE, nor a closed output.
    tooloutput::reportClosedOutput();
    QStringList args = app.arguments();
    args.removeFirst();
    DxpOptions o;
    QString error;
    if (!parseDxpArgs(args, o, error)) {
        logLine(error);
        return 2;
    }
    if (o.help) {
        std::fputs(DxpUsage, stdout);
        return 0;
    }
    // Before any game: a file that cannot be written is found now, not after a game.
    if (!o.config.pdnFile.isEmpty() && !tooloutput::checkWritable(o.config.pdnFile, error)) {
        logLine(error);
        return 1;
    }
    DxpSession session(o.config, result, logLine);

    if (o.follower) {
        // Connections come and go as fast as a peer likes: their lines are limited too.
        LogLimit connections(logLine);
        DxpListener listener(o.config.name,
                             [&](const QString& line) { connections.write(QStringLiteral("connection refused"), line); });
        if (!listener.listen(o.bind, o.port, error)) {
            logLine(error);
            return 1;
        }
        const QString where = listener.address().protocol() == QAbstractSocket::IPv6Protocol
                                  ? QStringLiteral("[%1]").arg(listener.address().toString())
                                  : listener.address().toString();
        if (!result(QStringLiteral("listening on %1:%2").arg(where).arg(listener.port())))
            return 1;
        while (!session.done()) {
            QTcpSocket* s = listener.accept();
            if (!s)
                continue;
            connections.write(QStringLiteral("connection from"),
                              QStringLiteral("connection from %1").arg(s->peerAddress().toString()));
            {
                TcpLink link(s, &listener);
                session.serve(&link);
            }
            connections.write(QStringLiteral("connection closed"), QStringLiteral("connection closed"));
        }
        return session.failed() ? 1 : 0;
    }

    auto* s = new QTcpSocket;
    s->connectToHost(o.host, o.port);
    if (!s->waitForConnected(ConnectWaitMs)) {
        logLine(QStringLiteral("cannot connect to %1 port %2: %3").arg(o.host).arg(o.port).arg(s->errorString()));
        delete s;
        return 1;
    }
    TcpLink link(s);
    return session.runMatch(&link) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    return tooloutput::exitStatus(Tool, run(argc, argv));
}
