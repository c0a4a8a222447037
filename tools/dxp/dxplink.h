#ifndef TAVELO_DXPLINK_H
#define TAVELO_DXPLINK_H

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

// Where a session's bytes come from and go to: a TCP connection in the
// program, a script in tests. Everything blocks for at most the time asked:
// the engine is single-threaded and its search polls the link.
class DxpLink {
public:
    virtual ~DxpLink() = default;
    // Appends what came within timeoutMs (negative: for as long as it takes) to
    // `data`. False when nothing came: in time, or because the link has closed.
    virtual bool read(QByteArray& data, int timeoutMs) = 0;
    // Queues `data` for the peer without waiting for it to be read; on a link
    // that has closed, does nothing. False when the peer had left too much
    // unread already: the link has then closed.
    virtual bool write(const QByteArray& data) = 0;
    // False once the peer has gone and everything it sent has been read.
    virtual bool isOpen() const = 0;
};

// The follower's listening socket. It serves one game connection at a time:
// whoever connects meanwhile is told so and disconnected.
class DxpListener {
public:
    using Log = std::function<void(const QString&)>;

    // At most this many connections are turned away at one look, so that a
    // flood of them cannot keep the follower from its game.
    static constexpr int MaxRefusedAtOnce = 16;

    explicit DxpListener(const QByteArray& name, Log log = Log());
    ~DxpListener();

    bool listen(const QHostAddress& address, quint16 port, QString& error);
    QHostAddress address() const { return server.serverAddress(); }
    quint16 port() const { return server.serverPort(); }

    // The next connection, waiting as long as it takes; the caller owns it.
    QTcpSocket* accept();
    // Someone is waiting to be accepted.
    bool hasWaiting();
    // Turns away the connections waiting to be accepted, each only while
    // `busy` (the game connection is still open) says so: one that comes after
    // the game connection has closed is served, however many came before it.
    void refuseOthers(const std::function<bool()>& busy);

    int refused = 0;

private:
    QByteArray name;
    Log log;
    QTcpServer server;
};

// A connected TCP socket. While it is open, any other connection to the
// listener (if there is one) is refused. Memory is bounded both ways: Qt
// reads no more than MaxInput ahead of the session, and a peer that lets more
// than MaxQueued of its answers pile up is disconnected.
class TcpLink : public DxpLink {
public:
    // Reads wait this long at each step, so a second connection is refused
    // while the peer is silent.
    static constexpr int PollMs = 200;
    static constexpr int ReadChunk = 4096;
    static constexpr qint64 MaxInput = 64 * 1024;
    static constexpr qint64 MaxQueued = 64 * 1024;
    // How long a last message may take to leave when the link is closed.
    static constexpr int CloseWaitMs = 1000;

    TcpLink(QTcpSocket* socket, DxpListener* listener = nullptr);
    ~TcpLink() override;

    bool read(QByteArray& data, int timeoutMs) override;
    bool write(const QByteArray& data) override;
    bool isOpen() const override;

    // The most output that was ever waiting for the peer.
    qint64 peakQueued() const { return peak; }

private:
    QTcpSocket* socket;
    DxpListener* listener;
    bool dropped = false;
    qint64 peak = 0;
};

// "HOST:PORT", "[::1]:PORT"; false with a reason when it is neither.
bool parseHostPort(const QString& text, QString& host, quint16& port, QString& error);

#endif
