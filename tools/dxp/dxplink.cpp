#include "dxplink.h"

#include "argreader.h"
#include "dxpmessage.h"

#include <QElapsedTimer>
#include <QTcpSocket>

namespace {

// How long a refused connection may take to receive its answer.
constexpr int RefuseWaitMs = 1000;

} // namespace

DxpListener::DxpListener(const QByteArray& n) : name(n)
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

void DxpListener::refuseOthers()
{
    while (server.hasPendingConnections() || server.waitForNewConnection(0)) {
        QTcpSocket* s = server.nextPendingConnection();
        if (!s)
            break;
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
}

TcpLink::~TcpLink()
{
    if (socket->state() == QAbstractSocket::ConnectedState) {
        socket->waitForBytesWritten(WriteWaitMs);
        socket->disconnectFromHost();
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->waitForDisconnected(RefuseWaitMs);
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
        if (socket->state() != QAbstractSocket::ConnectedState)
            return false;
        // Only while this connection lasts: once it has gone, the next one is welcome.
        if (listener)
            listener->refuseOthers();
        const qint64 left = timeoutMs < 0 ? PollMs : timeoutMs - waited.elapsed();
        if (left < 0)
            return false;
        socket->waitForReadyRead(int(std::min<qint64>(left, PollMs)));
        if (timeoutMs >= 0 && waited.elapsed() >= timeoutMs && socket->bytesAvailable() == 0)
            return false;
    }
}

void TcpLink::write(const QByteArray& data)
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    socket->write(data);
    socket->flush();
    if (socket->bytesToWrite() > 0)
        socket->waitForBytesWritten(WriteWaitMs);
}

bool TcpLink::isOpen() const
{
    return socket->state() == QAbstractSocket::ConnectedState || socket->bytesAvailable() > 0;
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
        error = QStringLiteral("'%1' is not HOST:PORT with a port from 1 to 65535").arg(text);
        return false;
    }
    port = quint16(p);
    return true;
}
