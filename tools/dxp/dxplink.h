#ifndef TAVELO_DXPLINK_H
#define TAVELO_DXPLINK_H

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>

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
    virtual void write(const QByteArray& data) = 0;
    // False once the peer has gone and everything it sent has been read.
    virtual bool isOpen() const = 0;
};

// The follower's listening socket. It serves one game connection at a time:
// whoever connects meanwhile is told so and disconnected.
class DxpListener {
public:
    explicit DxpListener(const QByteArray& name);
    ~DxpListener();

    bool listen(const QHostAddress& address, quint16 port, QString& error);
    QHostAddress address() const { return server.serverAddress(); }
    quint16 port() const { return server.serverPort(); }

    // The next connection, waiting as long as it takes; the caller owns it.
    QTcpSocket* accept();
    // Turns away every connection waiting to be accepted.
    void refuseOthers();

    int refused = 0;

private:
    QByteArray name;
    QTcpServer server;
};

// A connected TCP socket. While it is open, any other connection to the
// listener (if there is one) is refused.
class TcpLink : public DxpLink {
public:
    // Reads and writes wait this long at each step, so a second connection is
    // refused while the peer is silent.
    static constexpr int PollMs = 200;
    static constexpr int ReadChunk = 4096;
    static constexpr int WriteWaitMs = 10000;

    TcpLink(QTcpSocket* socket, DxpListener* listener = nullptr);
    ~TcpLink() override;

    bool read(QByteArray& data, int timeoutMs) override;
    void write(const QByteArray& data) override;
    bool isOpen() const override;

private:
    QTcpSocket* socket;
    DxpListener* listener;
};

// "HOST:PORT", "[::1]:PORT"; false with a reason when it is neither.
bool parseHostPort(const QString& text, QString& host, quint16& port, QString& error);

#endif
