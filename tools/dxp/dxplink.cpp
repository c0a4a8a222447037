#include "dxplink.h"

#include "argreader.h"
#include "dxpmessage.h"
#include "notation.h"

#include <QElapsedTimer>
#include <QTcpSocket>

#include <algorithm>

namespace {

// How long a refused connection may take to receive its answer.
constexpr int RefuseWaitMs = 1000;

} // namespace

DxpListener::DxpListener(const QByteArray& n, Log l) : name(n), log(std::move(l))
{
}

DxpListener::~DxpListener() = default;

bool DxpListener::listen(const QHostAddress& address, quint16 port, QString& error)
{
    if (!server.listen(address, port)) {
        error = QStringLiteral("cannot listen on %1 port %2: %3").arg(address.toString()).arg(port).arg(server.errorString());
        return false;
    }
    return true;
}

QTcpSocket* DxpListener::accept()
{
    while (!server.hasPendingConnections())
        server.waitForNewConnection(-1);
    return server.nextPendingConnection();
}

bool DxpListener::hasWaiting()
{
    return server.hasPendingConnections() || server.waitForNewConnection(0);
}

void DxpListener::refuseOthers(const std::function<bool()>& busy)
{
    for (int i = 0; i < MaxRefusedAtOnce && hasWaiting() && busy(); ++i) {
        QTcpSocket* s = server.nextPendingConnection();
        if (!s)
            break;
        if (log)
            log(QStringLiteral("connection from %1 refused: a game connection is open").arg(s->peerAddress().toString()));
        // The refusal a DXP initiator understands, after a word why.
        s->write(encodeDxp(DxpMessage::chat("busy: one game connection at a time")));
        s->write(encodeDxp(DxpMessage::gameAcc(name, DxpMessage::Refused)));
        s->waitForBytesWritten(RefuseWaitMs);
        s->disconnectFromHost();
        if (s->state() != QAbstractSocket::UnconnectedState)
            s->waitForDisconnected(RefuseWaitMs);
        delete s;
        ++refused;
    }
}

TcpLink::TcpLink(QTcpSocket* s, DxpListener* l) : socket(s), listener(l)
{
    socket->setReadBufferSize(MaxInput);
    // The system's own buffer is kept small too: what a peer leaves unread
    // piles up where it is counted.
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, int(MaxQueued));
}

TcpLink::~TcpLink()
{
    if (!dropped && socket->state() == QAbstractSocket::ConnectedState) {
        // A last GAMEEND or chat reaches a peer that reads; one that does not
        // is not waited for long.
        QElapsedTimer waited;
        waited.start();
        while (socket->bytesToWrite() > 0 && waited.elapsed() < CloseWaitMs)
            if (!socket->waitForBytesWritten(int(CloseWaitMs - waited.elapsed())))
                break;
        socket->disconnectFromHost();
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->abort();
    }
    delete socket;
}

bool TcpLink::read(QByteArray& data, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (true) {
        if (socket->bytesAvailable() > 0) {
            data += socket->read(ReadChunk);
            return true;
        }
        if (dropped || socket->state() != QAbstractSocket::ConnectedState)
            return false;
        // Only while this connection lasts: once it has gone, the next one is
        // welcome. Its close may be waiting unseen in the system, so it is
        // looked for before anyone is turned away.
        if (listener && listener->hasWaiting()) {
            socket->waitForReadyRead(0);
            if (socket->bytesAvailable() > 0)
                continue;
            if (socket->state() != QAbstractSocket::ConnectedState)
                return false;
            // Turning one away takes a while: the game connection may close meanwhile.
            listener->refuseOthers([this] {
                socket->waitForReadyRead(0);
                return socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0;
            });
        }
        const qint64 left = timeoutMs < 0 ? PollMs : timeoutMs - waited.elapsed();
        if (left < 0)
            return false;
        socket->waitForReadyRead(int(std::min<qint64>(left, PollMs)));
        if (timeoutMs >= 0 && waited.elapsed() >= timeoutMs && socket->bytesAvailable() == 0)
            return false;
    }
}

bool TcpLink::write(const QByteArray& data)
{
    // A peer that has gone is found by the reads.
    if (dropped || socket->state() != QAbstractSocket::ConnectedState)
        return !dropped;
    socket->write(data);
    // Whatever the system takes now; the rest waits in Qt's buffer, which the
    // reads keep emptying.
    socket->flush();
    const qint64 queued = socket->bytesToWrite();
    peak = std::max(peak, queued);
    if (queued > MaxQueued) {
        dropped = true;
        socket->abort();
        return false;
    }
    return true;
}

bool TcpLink::isOpen() const
{
    return !dropped && (socket->state() == QAbstractSocket::ConnectedState || socket->bytesAvailable() > 0);
}

bool parseHostPort(const QString& text, QString& host, quint16& port, QString& error)
{
    const int colon = text.lastIndexOf(u':');
    host = text.left(colon);
    const QString digits = text.mid(colon + 1);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    const bool ok = colon > 0 && digits.size() <= 5 && ArgReader::isDigits(digits);
    const int p = ok ? digits.toInt() : 0;
    if (!ok || host.isEmpty() || p < 1 || p > 65535) {
        error = QStringLiteral("'%1' is not HOST:PORT with a port from 1 to 65535").arg(notation::excerpt(text));
        return false;
    }
    port = quint16(p);
    return true;
}
