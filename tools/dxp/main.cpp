// tavelo-dxp: Tavelo's engine for International draughts over DamExchange.
#include "dxplink.h"
#include "dxpoptions.h"
#include "dxpsession.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <csignal>
#include <cstdio>

namespace {

constexpr int ConnectWaitMs = 10000;

void print(FILE* f, const QString& line)
{
    std::fputs(qPrintable(line), f);
    std::fputc('\n', f);
    std::fflush(f);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A peer that drops its connection must not end the program with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    QStringList args = app.arguments();
    args.removeFirst();
    DxpOptions o;
    QString error;
    if (!parseDxpArgs(args, o, error)) {
        print(stderr, QStringLiteral("tavelo-dxp: ") + error);
        return 2;
    }
    if (o.help) {
        std::fputs(DxpUsage, stdout);
        return 0;
    }
    DxpSession session(
        o.config, [](const QString& line) { print(stdout, line); },
        [](const QString& line) { print(stderr, QStringLiteral("tavelo-dxp: ") + line); });

    if (o.follower) {
        DxpListener listener(o.config.name);
        if (!listener.listen(o.bind, o.port, error)) {
            print(stderr, QStringLiteral("tavelo-dxp: ") + error);
            return 1;
        }
        const QString where = listener.address().protocol() == QAbstractSocket::IPv6Protocol
                                  ? QStringLiteral("[%1]").arg(listener.address().toString())
                                  : listener.address().toString();
        print(stdout, QStringLiteral("listening on %1:%2").arg(where).arg(listener.port()));
        while (!session.done()) {
            QTcpSocket* s = listener.accept();
            if (!s)
                continue;
            print(stderr, QStringLiteral("tavelo-dxp: connection from %1").arg(s->peerAddress().toString()));
            TcpLink link(s, &listener);
            session.serve(&link);
            print(stderr, QStringLiteral("tavelo-dxp: connection closed"));
        }
        return 0;
    }

    auto* s = new QTcpSocket;
    s->connectToHost(o.host, o.port);
    if (!s->waitForConnected(ConnectWaitMs)) {
        print(stderr, QStringLiteral("tavelo-dxp: cannot connect to %1 port %2: %3").arg(o.host).arg(o.port).arg(s->errorString()));
        delete s;
        return 1;
    }
    TcpLink link(s);
    return session.runMatch(&link) ? 0 : 1;
}
