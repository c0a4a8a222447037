#include "ruleset.h"
#include "dxplink.h"
#include "dxpmessage.h"
#include "dxpoptions.h"
#include "dxpscriptlink.h"
#include "dxpsession.h"
#include "game.h"
#include "lockedposition.h"

#include "movegen.h"
#include "notation.h"
#include "pdn.h"
#include "position.h"
#include "thinkstatistic.h"
#include "toolrun.h"

#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

const QByteArray Hold = ScriptLink::Hold;

// A peer that answers each move with its first legal move that leaves nothing
// to take, and a GAMEEND with its own; it sends its request, and its first
// move when it has White.
class PeerLink : public DxpLink {
public:
    PeerLink(const QByteArray& request, const board& start) : pos(start)
    {
        queue << request;
    }
    bool read(QByteArray& data, int) override
    {
        if (queue.isEmpty())
            return false;
        data += queue.takeFirst();
        return true;
    }
    bool write(const QByteArray& data) override
    {
        decoder.feed(data);
        DxpMessage m;
        QString error;
        while (decoder.next(m, error) == DxpDecoder::Message) {
            if (m.type == DxpMessage::GameAcc && bool(pos.whiteToMove) == white) {
                reply();
            } else if (m.type == DxpMessage::Move) {
                for (const LegalMove& l : generator.describe(Position(pos))) {
                    if (notation::squareNumber(l.path.first(), 10) == m.from
                        && notation::squareNumber(l.path.last(), 10) == m.to) {
                        pos = MoveGenerator::played(pos, l);
                        break;
                    }
                }
                reply();
            } else if (m.type == DxpMessage::GameEnd) {
                queue << encodeDxp(DxpMessage::gameEnd(DxpMessage::Unknown, 1));
                closing = true;
            }
        }
        return true;
    }
    bool isOpen() const override { return !closing || !queue.isEmpty(); }

    bool white = false;

private:
    void reply()
    {
        const LegalMoves legal = generator.describe(Position(pos));
        if (legal.isEmpty())
            return;
        int pick = 0;
        for (int i = int(legal.size()) - 1; i >= 0; --i) {
            const LegalMoves replies = generator.describe(Position(MoveGenerator::played(pos, legal[i])));
            if (replies.isEmpty() || !replies.first().isCapture())
                pick = i;
        }
        const LegalMove m = legal[pick];
        QList<int> taken;
        for (const XY& t : m.taken)
            taken << notation::squareNumber(t, 10);
        queue << encodeDxp(DxpMessage::move(0, notation::squareNumber(m.path.first(), 10),
                                            notation::squareNumber(m.path.last(), 10), taken));
        pos = MoveGenerator::played(pos, m);
    }

    board pos;
    const MoveGenerator generator{Rules::International};
    DxpDecoder decoder;
    QList<QByteArray> queue;
    bool closing = false;
};

// A scripted peer on a test clock. "<time N>" moves the clock on by N ms. When
// the chunks run out the peer falls silent but the link stays open: a read
// then finds nothing and moves the clock on by its timeout, as a real wait
// would, and a read without a timeout closes the link instead (a wait
// without end is what a silent peer must not get). Each message written is
// timed.
class ClockLink : public ScriptLink {
public:
    static constexpr qint64 GiveUpMs = qint64(1000) * 86400 * 7;

    ClockLink(QList<QByteArray> c, qint64& now) : ScriptLink(std::move(c)), now(now) {}
    bool read(QByteArray& data, int timeoutMs) override
    {
        while (!chunks.isEmpty()) {
            if (chunks.first().startsWith("<time ")) {
                now += chunks.takeFirst().mid(6).chopped(1).toLongLong();
            } else if (chunks.first() == Hold) {
                if (timeoutMs == 0)
                    return false;
                chunks.removeFirst();
            } else {
                data += chunks.takeFirst();
                return true;
            }
        }
        if (closeAtEnd || timeoutMs < 0 || now > GiveUpMs) {
            endless = !closeAtEnd;
            closed = true;
            return false;
        }
        now += timeoutMs;
        return false;
    }
    bool write(const QByteArray& data) override
    {
        sentAt << now;
        return ScriptLink::write(data);
    }
    bool isOpen() const override { return !closed && (!closeAtEnd || !chunks.isEmpty()); }

    qint64& now;
    bool closeAtEnd = false;
    bool closed = false;
    bool endless = false; // a read without a limit came while the peer was silent
    QList<qint64> sentAt;
};

QByteArray wait(qint64 ms)
{
    return QByteArrayLiteral("<time ") + QByteArray::number(ms) + '>';
}

QByteArray req(bool whiteFollower)
{
    return encodeDxp(DxpMessage::gameReq("Script", whiteFollower, 1, 50));
}

QByteArray setUp(bool whiteFollower, const QString& fen)
{
    board b(10);
    QString e;
    if (!notation::parseFen(fen, 10, b, e))
        qFatal("bad test FEN %s: %s", qPrintable(fen), qPrintable(e));
    DxpMessage m = DxpMessage::gameReq("Script", whiteFollower, 1, 50);
    m.setUp = true;
    m.whiteToMove = b.whiteToMove;
    m.squares = dxpSquares(b);
    return encodeDxp(m);
}

QByteArray mv(int from, int to, const QList<int>& taken = {})
{
    return encodeDxp(DxpMessage::move(0, from, to, taken));
}

QByteArray end(int reason, int stop)
{
    return encodeDxp(DxpMessage::gameEnd(reason, stop));
}

// What a session sent, one word a message ("A0" a GAMEACC with code 0, "M" a
// move, "E10" a GAMEEND, "C" a CHAT, "K1", "RZ" a GAMEREQ for a Black
// follower), and the texts of its chats.
struct Sent {
    QString words;
    QStringList chats;
    QList<DxpMessage> messages;
};

Sent sent(const QByteArray& bytes)
{
    Sent s;
    DxpDecoder d;
    d.feed(bytes);
    DxpMessage m;
    QString error;
    QStringList words;
    for (DxpDecoder::Status st; (st = d.next(m, error)) != DxpDecoder::NeedMore;) {
        if (st == DxpDecoder::Error) {
            words << "error: " + error;
            continue;
        }
        s.messages << m;
        switch (m.type) {
        case DxpMessage::GameAcc: words << QStringLiteral("A%1").arg(m.code); break;
        case DxpMessage::Move: words << "M"; break;
        case DxpMessage::GameEnd: words << QStringLiteral("E%1%2").arg(m.reason).arg(m.stop); break;
        case DxpMessage::Chat: words << "C"; s.chats << QString::fromLatin1(m.text); break;
        case DxpMessage::BackAcc: words << QStringLiteral("K%1").arg(m.code); break;
        case DxpMessage::GameReq: words << (m.whiteFollower ? "RW" : "RZ"); break;
        default: words << QString(QLatin1Char(char(m.type))); break;
        }
    }
    s.words = words.join(u' ');
    return s;
}

struct Served {
    Sent sent;
    QStringList out;
    QStringList log;
    bool matchOk = false;
};

DxpConfig testConfig(const QString& pdnFile = QString())
{
    DxpConfig c;
    c.depth = 5; // deep enough for the search to poll the link, fast enough for a test
    c.games = 0;
    c.pdnFile = pdnFile;
    return c;
}

Served serve(const QList<QByteArray>& script, const DxpConfig& config = testConfig())
{
    Served r;
    ScriptLink link(script);
    DxpSession s(config, [&](const QString& l) { r.out << l; return true; }, [&](const QString& l) { r.log << l; });
    s.serve(&link);
    r.sent = sent(link.written);
    return r;
}

Served match(const QList<QByteArray>& script, int games, const QString& fen, GameClock::Clock clock = {})
{
    Served r;
    ScriptLink link(script);
    DxpConfig c = testConfig();
    c.games = games;
    if (!fen.isEmpty()) {
        QString e;
        c.setUp = notation::parseFen(fen, 10, c.start, e);
    }
    DxpSession s(c, [&](const QString& l) { r.out << l; return true; }, [&](const QString& l) { r.log << l; }, clock);
    r.matchOk = s.runMatch(&link);
    r.sent = sent(link.written);
    return r;
}

// A started tavelo-dxp follower and the port it listens on.
struct Follower {
    QProcess process;
    quint16 port = 0;
};

bool startFollower(Follower& f, const QStringList& args)
{
    f.process.start(QStringLiteral(TAVELO_DXP_EXE), QStringList{"--listen", "0"} + args);
    if (!f.process.waitForStarted())
        return false;
    // The first line names the port the system chose.
    while (!f.process.canReadLine())
        if (!f.process.waitForReadyRead(30000))
            return false;
    const QString line = QString::fromUtf8(f.process.readLine()).trimmed();
    if (!line.startsWith(QLatin1String("listening on 127.0.0.1:")))
        return false;
    f.port = quint16(line.section(u':', -1).toInt());
    return f.port != 0;
}

// Reads messages from a socket until one of type `until` comes; all of them, in order.
QList<DxpMessage> readUntil(QTcpSocket& s, DxpDecoder& d, DxpMessage::Type until)
{
    QList<DxpMessage> got;
    while (true) {
        DxpMessage m;
        QString error;
        DxpDecoder::Status st;
        while ((st = d.next(m, error)) != DxpDecoder::NeedMore) {
            if (st == DxpDecoder::Message)
                got << m;
            if (st == DxpDecoder::Message && m.type == until)
                return got;
        }
        if (s.bytesAvailable() == 0 && !s.waitForReadyRead(30000))
            return got;
        d.feed(s.readAll());
    }
}

// Reads the process's output until a line starts with `prefix`; every line read is kept.
bool waitForLine(QProcess& p, QStringList& lines, const QString& prefix)
{
    while (true) {
        while (p.canReadLine()) {
            lines << QString::fromUtf8(p.readLine()).trimmed();
            if (lines.last().startsWith(prefix))
                return true;
        }
        if (!p.waitForReadyRead(30000))
            return false;
    }
}

QString types(const QList<DxpMessage>& list)
{
    QString s;
    for (const DxpMessage& m : list)
        s += QLatin1Char(char(m.type));
    return s;
}

} // namespace

class tst_dxp : public QObject {
    Q_OBJECT

private slots:
    void args_data();
    void args();
    void engineArgs_data();
    void engineArgs();
    void badArgs_data();
    void badArgs();
    void follower_data();
    void follower();
    void forcedReply();
    void followerWritesPdn();
    void drawRule();
    void repetition();
    void initiator_data();
    void initiator();
    void chatterIsNoAnswer();
    void silentPeer_data();
    void silentPeer();
    void silentFollower_data();
    void silentFollower();
    void depthWithinMoveLimit_data();
    void depthWithinMoveLimit();
    void peerThatDoesNotRead();
    void nonReaderOnSocket();
    void reconnectAfterClose();
    void refusedOnlyWhileBusy_data();
    void refusedOnlyWhileBusy();
    void logLimit_data();
    void logLimit();
    void resultsNotWritten_data();
    void resultsNotWritten();
    void loopbackMatch();
    void followerStaysUp();
};

void tst_dxp::args_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("follower");
    QTest::addColumn<QString>("address"); // bind address, or HOST:PORT to connect to
    QTest::addColumn<int>("games");
    // Name, depth, minutes/moves and the PDN file, as the configuration holds them.
    QTest::addColumn<QString>("config");
    QTest::newRow("follower") << QStringList{"--listen", "0"} << true << "127.0.0.1:0" << 0
                              << "Tavelo d0 5/75 - limits 30 30 300";
    QTest::newRow("follower bound") << QStringList{"--listen=27531", "--bind", "::1", "--games", "4"} << true
                                    << "::1:27531" << 4 << "Tavelo d0 5/75 - limits 30 30 300";
    QTest::newRow("initiator") << QStringList{"--connect", "localhost:27531", "--minutes", "10", "--moves", "50"}
                               << false << "localhost:27531" << 2 << "Tavelo d0 10/50 - limits 30 30 300";
    QTest::newRow("initiator ipv6") << QStringList{"--connect", "[::1]:1", "--games=1", "--name", "Tavelo 2",
                                                   "--depth", "3", "--pdn", "x.pdn"}
                                    << false << "::1:1" << 1 << "Tavelo 2 d3 5/75 x.pdn limits 30 30 300";
    QTest::newRow("limits") << QStringList{"--listen", "0", "--request-limit", "5", "--grace=0", "--move-limit", "86400"}
                            << true << "127.0.0.1:0" << 0 << "Tavelo d0 5/75 - limits 5 0 86400";
}

void tst_dxp::args()
{
    QFETCH(QStringList, args);
    QFETCH(bool, follower);
    QFETCH(QString, address);
    QFETCH(int, games);
    QFETCH(QString, config);
    DxpOptions o;
    QString error;
    QVERIFY2(parseDxpArgs(args, o, error), qPrintable(error));
    QCOMPARE(o.follower, follower);
    QCOMPARE(QStringLiteral("%1:%2").arg(follower ? o.bind.toString() : o.host).arg(o.port), address);
    QCOMPARE(o.config.games, games);
    const DxpConfig& c = o.config;
    QCOMPARE(QStringLiteral("%1 d%2 %3/%4 %5 limits %6 %7 %8")
                 .arg(QString::fromLatin1(c.name))
                 .arg(c.depth)
                 .arg(c.minutes)
                 .arg(c.moves)
                 .arg(c.pdnFile.isEmpty() ? QStringLiteral("-") : c.pdnFile)
                 .arg(c.requestSeconds)
                 .arg(c.graceSeconds)
                 .arg(c.moveSeconds),
             config);
}

void tst_dxp::engineArgs_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("master");
    QTest::addColumn<int>("threads"); // 0: one a core, up to 8
    QTest::newRow("defaults") << QStringList{"--listen", "0"} << true << 0;
    QTest::newRow("classic") << QStringList{"--listen", "0", "--engine", "classic"} << false << 0;
    QTest::newRow("master, threads") << QStringList{"--connect", "h:1", "--engine=master", "--threads", "3"} << true << 3;
    QTest::newRow("eight threads") << QStringList{"--connect", "h:1", "--threads=8"} << true << 8;
    QTest::newRow("one thread") << QStringList{"--listen", "0", "--threads", "1"} << true << 1;
}

void tst_dxp::engineArgs()
{
    QFETCH(QStringList, args);
    QFETCH(bool, master);
    QFETCH(int, threads);
    DxpOptions o;
    QString error;
    QVERIFY2(parseDxpArgs(args, o, error), qPrintable(error));
    QCOMPARE(o.config.engine, master ? ComputerPlayer::Engine::Master : ComputerPlayer::Engine::Classic);
    QCOMPARE(o.config.threads, threads > 0 ? threads : std::min(QThread::idealThreadCount(), ComputerPlayer::MaxThreads));
}

void tst_dxp::badArgs_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason");
    QTest::newRow("engine unknown") << QStringList{"--listen", "0", "--engine", "strong"}
        << "--engine 'strong' is not master or classic";
    QTest::newRow("engine capitals") << QStringList{"--listen", "0", "--engine=Master"}
        << "--engine 'Master' is not master or classic";
    QTest::newRow("engine empty") << QStringList{"--listen", "0", "--engine="} << "--engine '' is not master or classic";
    QTest::newRow("engine missing") << QStringList{"--listen", "0", "--engine"} << "option --engine needs a value";
    QTest::newRow("threads 0") << QStringList{"--listen", "0", "--threads", "0"}
        << "--threads '0' is not a whole number from 1 to 8";
    QTest::newRow("threads 9") << QStringList{"--connect", "h:1", "--threads", "9"}
        << "--threads '9' is not a whole number from 1 to 8";
    QTest::newRow("threads word") << QStringList{"--connect", "h:1", "--threads", "all"}
        << "--threads 'all' is not a whole number from 1 to 8";
    QTest::newRow("no role") << QStringList{"--name", "x"}
        << "one of --listen PORT or --connect HOST:PORT is needed";
    QTest::newRow("both roles") << QStringList{"--listen", "0", "--connect", "h:1"}
        << "one of --listen PORT or --connect HOST:PORT is needed";
    QTest::newRow("port too big") << QStringList{"--listen", "65536"}
        << "--listen '65536' is not a whole number from 0 to 65535";
    QTest::newRow("port sign") << QStringList{"--listen", "+5"}
        << "--listen '+5' is not a whole number from 0 to 65535";
    QTest::newRow("connect no port") << QStringList{"--connect", "localhost"}
        << "'localhost' is not HOST:PORT with a port from 1 to 65535";
    QTest::newRow("connect port 0") << QStringList{"--connect", "localhost:0"}
        << "'localhost:0' is not HOST:PORT with a port from 1 to 65535";
    QTest::newRow("connect port word") << QStringList{"--connect", "localhost:dxp"}
        << "'localhost:dxp' is not HOST:PORT with a port from 1 to 65535";
    QTest::newRow("bind a name") << QStringList{"--listen", "0", "--bind", "localhost"}
        << "--bind 'localhost' is not an IP address";
    QTest::newRow("bind initiator") << QStringList{"--connect", "h:1", "--bind", "127.0.0.1"}
        << "--bind is the follower's (--listen)";
    QTest::newRow("minutes follower") << QStringList{"--listen", "0", "--minutes", "5"}
        << "--minutes is the initiator's (--connect)";
    QTest::newRow("fen follower") << QStringList{"--listen", "0", "--fen", "W:W31:B1"}
        << "--fen is the initiator's (--connect)";
    QTest::newRow("minutes 1000") << QStringList{"--connect", "h:1", "--minutes", "1000"}
        << "--minutes '1000' is not a whole number from 0 to 999";
    QTest::newRow("moves word") << QStringList{"--connect", "h:1", "--moves", "all"}
        << "--moves 'all' is not a whole number from 0 to 999";
    QTest::newRow("games 0") << QStringList{"--connect", "h:1", "--games", "0"}
        << "--games '0' is not a whole number from 1 to 1000000";
    QTest::newRow("depth 31") << QStringList{"--connect", "h:1", "--depth", "31"}
        << "--depth '31' is not a whole number from 1 to 30";
    QTest::newRow("name long") << QStringList{"--connect", "h:1", "--name", QString(33, u'n')}
        << "--name is 1 to 32 printable ASCII characters";
    QTest::newRow("name empty") << QStringList{"--connect", "h:1", "--name="}
        << "--name is 1 to 32 printable ASCII characters";
    QTest::newRow("name not ascii") << QStringList{"--connect", "h:1", "--name", QStringLiteral("Tavelö")}
        << "--name is 1 to 32 printable ASCII characters";
    QTest::newRow("fen malformed") << QStringList{"--connect", "h:1", "--fen", "W:W51:B1"}
        << "--fen: square 51 out of range (1-50)";
    QTest::newRow("fen crowned man") << QStringList{"--connect", "h:1", "--fen", "W:W3,31:B20"}
        << "--fen: a white man on square 3, where it would be a king";
    QTest::newRow("pdn empty") << QStringList{"--connect", "h:1", "--pdn="}
        << "--pdn needs a file name";
    QTest::newRow("request limit 0") << QStringList{"--listen", "0", "--request-limit", "0"}
        << "--request-limit '0' is not a whole number from 1 to 86400";
    QTest::newRow("grace negative") << QStringList{"--listen", "0", "--grace", "-1"}
        << "--grace '-1' is not a whole number from 0 to 86400";
    QTest::newRow("move limit a week") << QStringList{"--connect", "h:1", "--move-limit", "604800"}
        << "--move-limit '604800' is not a whole number from 1 to 86400";
    QTest::newRow("value missing") << QStringList{"--connect"}
        << "option --connect needs a value";
    QTest::newRow("unknown") << QStringList{"--listen", "0", "--ponder"}
        << "unknown argument '--ponder'";
}

void tst_dxp::badArgs()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    DxpOptions o;
    QString error;
    QVERIFY(!parseDxpArgs(args, o, error));
    QCOMPARE(error, reason);
}

void tst_dxp::follower_data()
{
    QTest::addColumn<QList<QByteArray>>("script");
    QTest::addColumn<QString>("words");  // what the follower sent
    QTest::addColumn<QString>("chat");   // in its first chat
    QTest::addColumn<QString>("result"); // the start of its last game line

    QTest::newRow("garbage while idle") << QList<QByteArray>{"hello" + QByteArray(1, '\0'), req(false), mv(32, 28), Hold,
                                                             end(1, 0)}
                                        << "C A0 M E30" << "malformed message: unknown message type 'h'"
                                        << "game 1 0-2 2 plies, Script - Tavelo (the peer ended it: lost)";
    QTest::newRow("garbage in game") << QList<QByteArray>{req(false), QByteArray("M12", 4), req(false)}
                                     << "A0 C E00 A0" << "malformed message: MOVE: 3 bytes"
                                     << "game 2 * 0 plies, Script - Tavelo (the connection dropped)";
    QTest::newRow("over-long") << QList<QByteArray>{req(false), QByteArray(600, 'M'), Hold, QByteArray(1, '\0'), req(true),
                                                    Hold}
                               << "A0 C E00 A0 M" << "malformed message: a message longer than 512 bytes"
                               << "game 2 * 1 plies, Tavelo - Script (the connection dropped)";
    QTest::newRow("illegal move") << QList<QByteArray>{req(false), mv(33, 27)} << "A0 C E00" << "illegal move 33-27"
                                  << "game 1 * 0 plies, Script - Tavelo (the illegal move 33-27)";
    QTest::newRow("out of turn") << QList<QByteArray>{req(true), mv(32, 28)} << "A0 C E00"
                                 << "move 32-28 out of turn: White is to move"
                                 << "game 1 * 0 plies, Tavelo - Script (a move out of turn)";
    QTest::newRow("out of turn, with the request") << QList<QByteArray>{setUp(true, "W:W27,49:B3,22") + mv(22, 31, {27})}
                                                   << "A0 C E00" << "move 22x31x27 out of turn: White is to move"
                                                   << "game 1 * 0 plies, Tavelo - Script (a move out of turn)";
    QTest::newRow("move while idle") << QList<QByteArray>{mv(32, 28)} << "C" << "no game is running: move 32-28 ignored"
                                     << "";
    QTest::newRow("dropped") << QList<QByteArray>{req(false), mv(32, 28), Hold} << "A0 M" << ""
                             << "game 1 * 2 plies, Script - Tavelo (the connection dropped)";
    QTest::newRow("dropped while thinking") << QList<QByteArray>{req(true)} << "A0" << ""
                                            << "game 1 * 0 plies, Tavelo - Script (the connection dropped)";
    QTest::newRow("peer wins") << QList<QByteArray>{req(true), Hold, end(3, 1)} << "A0 M E10" << ""
                               << "game 1 0-2 1 plies, Tavelo - Script (the peer ended it: won)";
    QTest::newRow("draw offered in thought") << QList<QByteArray>{req(true), end(2, 0)} << "A0 E20" << ""
                                             << "game 1 1-1 0 plies, Tavelo - Script (the peer ended it: drawn)";
    QTest::newRow("other version") << QList<QByteArray>{"R02" + QByteArray(50, ' ') + '\0'} << "C A1"
                                   << "protocol version 02 is not spoken here" << "";
    QTest::newRow("request in game") << QList<QByteArray>{req(false), req(false), mv(32, 28), Hold, end(2, 1)}
                                     << "A0 C A2 M E20" << "a game is running: request refused"
                                     << "game 1 1-1 2 plies, Script - Tavelo (the peer ended it: drawn)";
    QTest::newRow("take-back") << QList<QByteArray>{req(false), mv(32, 28), Hold, QByteArray("B001W", 6), end(0, 1)}
                               << "A0 M K1 E00" << "" << "game 1 * 2 plies, Script - Tavelo (the peer ended it: for no reason given)";
    QTest::newRow("set-up, crowned man") << QList<QByteArray>{setUp(false, "W:W3,31:B20")} << "C A2"
                                         << "game refused: a white man on square 3, where it would be a king" << "";
    QTest::newRow("set-up, no move") << QList<QByteArray>{setUp(false, "B:W31:B")} << "A0 E10" << ""
                                     << "game 1 2-0 0 plies, Script - Tavelo";
    QTest::newRow("set-up, we win") << QList<QByteArray>{setUp(true, "W:W27:B22"), Hold} << "A0 M E30" << ""
                                    << "game 1 2-0 1 plies, Tavelo - Script";
    // A capture names its pieces in any order; it must name all of them, and no other.
    QTest::newRow("capture, pieces in any order") << QList<QByteArray>{setUp(false, "W:W38:B22,32,K5"), mv(38, 18, {22, 32}), Hold}
                                                  << "A0 M" << "" << "game 1 * 2 plies, Script - Tavelo (the connection dropped)";
    QTest::newRow("capture, a piece short") << QList<QByteArray>{setUp(false, "W:W38:B22,32,K5"), mv(38, 18, {32})}
                                            << "A0 C E00" << "illegal move 38x18x32" << "game 1 * 0 plies, Script - Tavelo (the illegal move 38x18x32)";
    QTest::newRow("capture, a wrong piece") << QList<QByteArray>{setUp(false, "W:W38:B22,32,K5"), mv(38, 18, {32, 23})}
                                            << "A0 C E00" << "illegal move 38x18x32x23" << "game 1 * 0 plies, Script - Tavelo (the illegal move 38x18x32x23)";
    QTest::newRow("capture as a quiet move") << QList<QByteArray>{setUp(false, "W:W38:B22,32,K5"), mv(38, 18)}
                                             << "A0 C E00" << "illegal move 38-18" << "game 1 * 0 plies, Script - Tavelo (the illegal move 38-18)";
}

// Whatever a follower is sent, it answers each message as the protocol has
// it, says what was wrong, ends a game that cannot go on and is ready for the next.
void tst_dxp::follower()
{
    QFETCH(QList<QByteArray>, script);
    QFETCH(QString, words);
    QFETCH(QString, chat);
    QFETCH(QString, result);
    const Served r = serve(script);
    QCOMPARE(r.sent.words, words);
    if (!chat.isEmpty()) {
        QVERIFY(!r.sent.chats.isEmpty());
        QVERIFY2(r.sent.chats.first().startsWith(chat), qPrintable(r.sent.chats.first()));
    }
    if (result.isEmpty())
        QVERIFY(r.out.isEmpty());
    else
        QCOMPARE(r.out.last(), result);
}

// The reply to 32-28 is forced (23x32), so the only search is a few nodes for
// its score: the early 37x28, sent before the peer had the reply, is found out
// of turn all the same. The search lets the link in every 201st node by a
// count that runs on from search to search, so the game is played often
// enough for that count to be at every point of its round.
void tst_dxp::forcedReply()
{
    const QList<QByteArray> script{setUp(false, "W:W32,37:B23"), mv(32, 28) + mv(37, 28, {32})};
    for (int i = 0; i < 250; ++i) {
        const Served r = serve(script);
        QCOMPARE(r.sent.words, QString("A0 C E00"));
        QCOMPARE(r.sent.chats.first(), QString("move 37x28x32 out of turn: Black is to move"));
        QCOMPARE(r.out, QStringList{"game 1 * 1 plies, Script - Tavelo (a move out of turn)"});
    }
}

// A follower's games, broken ones too, go to its PDN file and replay there.
void tst_dxp::followerWritesPdn()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("games.pdn");
    const Served r = serve({req(false), mv(32, 28), Hold, end(2, 0), req(true), Hold, mv(12, 17)}, testConfig(file));
    QCOMPARE(r.sent.words, QString("A0 M E20 A0 M C E00"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QList<pdn::Text> games;
    QString error;
    QVERIFY2(pdn::read(QString::fromUtf8(f.readAll()), games, error), qPrintable(error));
    QCOMPARE(games.size(), 2);
    QCOMPARE(games[0].tag("White"), QString("Script"));
    QCOMPARE(games[0].tag("Black"), QString("Tavelo"));
    QCOMPARE(games[0].result, QString("1-1"));
    QCOMPARE(games[0].moves.size(), 2);
    QCOMPARE(games[0].moves[0], QString("32-28"));
    QCOMPARE(games[1].tag("White"), QString("Tavelo"));
    QCOMPARE(games[1].tag("Round"), QString("2"));
    QCOMPARE(games[1].result, QString("*"));
    QCOMPARE(games[1].moves.size(), 1); // the illegal move is not kept
    for (const pdn::Text& t : games) {
        Game g;
        QVERIFY2(Game::fromPdn(t, g, error), qPrintable(error));
    }
}

// A game from `start` the follower plays with White against the peer; its lines.
QStringList followSetUp(const board& start, const DxpConfig& config)
{
    DxpMessage req = DxpMessage::gameReq("Peer", true, 1, 50);
    req.setUp = true;
    req.whiteToMove = start.whiteToMove;
    req.squares = dxpSquares(start);
    PeerLink link(encodeDxp(req), start);
    QStringList out;
    DxpSession s(config, [&](const QString& l) { out << l; return true; }, [](const QString&) {});
    s.serve(&link);
    return out;
}

// Kings alone against each other: the draw rule ends the game after five
// moves each, and the follower says so.
void tst_dxp::drawRule()
{
    board start(10);
    QString error;
    QVERIFY(notation::parseFen("B:WK46:BK1", 10, start, error));
    QCOMPARE(followSetUp(start, testConfig()),
             QStringList{"game 1 1-1 10 plies, Tavelo - Peer (5 moves each, two pieces against a king)"});
}

// Every piece locked but a king a side: the third time the start comes back
// the follower ends the game as a draw, names the rule, and files it as one.
void tst_dxp::repetition()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("games.pdn");
    QCOMPARE(followSetUp(lockedPosition(10), testConfig(file)),
             QStringList{"game 1 1-1 8 plies, Tavelo - Peer (the same position three times)"});
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QList<pdn::Text> games;
    QString error;
    QVERIFY2(pdn::read(QString::fromUtf8(f.readAll()), games, error), qPrintable(error));
    QCOMPARE(games.size(), 1);
    QCOMPARE(games[0].result, QString("1-1"));
    QCOMPARE(games[0].tag("Result"), QString("1-1"));
    QCOMPARE(games[0].moves, (QStringList{"45-50", "6-1", "50-45", "1-6", "45-50", "6-1", "50-45", "1-6"}));
}

void tst_dxp::initiator_data()
{
    QTest::addColumn<QList<QByteArray>>("script");
    QTest::addColumn<int>("games");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("log"); // the start of the last log line
    QTest::addColumn<QString>("fen"); // the start, when not the start position
    const QByteArray acc = encodeDxp(DxpMessage::gameAcc("Script", 0));
    // Colours alternate; the last game's GAMEEND says no more games.
    QTest::newRow("two games") << QList<QByteArray>{acc, Hold, end(1, 0), acc, mv(32, 28), Hold, end(3, 0)} << 2
                               << "RZ M E30 RW M E11" << true << "game 2: Script (White)" << "";
    QTest::newRow("refused") << QList<QByteArray>{encodeDxp(DxpMessage::gameAcc("Script", 2))} << 2 << "RZ" << false
                             << "Script refused the game (code 2)" << "";
    QTest::newRow("no answer") << QList<QByteArray>{} << 1 << "RZ" << false << "the connection dropped" << "";
    QTest::newRow("chat before the answer") << QList<QByteArray>{encodeDxp(DxpMessage::chat("hi")), QByteArray("x", 2),
                                                                 acc, Hold, end(2, 1)}
                                            << 3 << "RZ C M E20" << true << "the follower wants no more games" << "";
    QTest::newRow("move before the answer") << QList<QByteArray>{mv(19, 23), acc, Hold, end(1, 1)} << 2 << "RZ C M E30"
                                            << true << "the follower wants no more games" << "";
    QTest::newRow("illegal reply") << QList<QByteArray>{acc, Hold, mv(1, 7)} << 2 << "RZ M C E00" << false
                                   << "to peer: illegal move 1-7" << "";
    // The initiator ends the game; the follower's answer says it wants no more.
    QTest::newRow("answer ends the match") << QList<QByteArray>{acc, Hold, end(1, 1)} << 2 << "RZ M E30" << true
                                           << "the follower wants no more games" << "W:W27:B22";
}

void tst_dxp::initiator()
{
    QFETCH(QList<QByteArray>, script);
    QFETCH(int, games);
    QFETCH(QString, words);
    QFETCH(bool, ok);
    QFETCH(QString, log);
    QFETCH(QString, fen);
    const Served r = match(script, games, fen);
    QCOMPARE(r.sent.words, words);
    QCOMPARE(r.matchOk, ok);
    QVERIFY(!r.log.isEmpty());
    QVERIFY2(r.log.last().startsWith(log), qPrintable(r.log.join(u'\n')));
    const DxpMessage& first = r.sent.messages.first();
    QCOMPARE(first.name, QByteArray("Tavelo"));
    QCOMPARE(first.minutes, 5);
    QCOMPARE(first.moves, 75);
    QCOMPARE(first.setUp, !fen.isEmpty());
    if (first.setUp) {
        board b(10);
        QString error;
        QVERIFY(notation::parseFen(fen, 10, b, error));
        QCOMPARE(first.squares, dxpSquares(b));
        QCOMPARE(first.whiteToMove, bool(b.whiteToMove));
    }
}

// A follower that chats on and never answers the request is given up on all
// the same when the wait is over, not when it falls silent.
void tst_dxp::chatterIsNoAnswer()
{
    qint64 ms = 0;
    const Served r = match(QList<QByteArray>(200, encodeDxp(DxpMessage::chat("still thinking"))), 1, QString(),
                           [&ms] { return ms += 1000; });
    QCOMPARE(r.sent.words, QString("RZ"));
    QVERIFY(!r.matchOk);
    QCOMPARE(r.log.last(), QString("the follower did not answer the game request"));
    QVERIFY2(ms < 200 * 1000, qPrintable(QString::number(ms)));
}

void tst_dxp::silentPeer_data()
{
    QTest::addColumn<QList<QByteArray>>("script");
    QTest::addColumn<int>("depth");   // 0: the follower plays by the clock
    QTest::addColumn<QList<int>>("limits"); // request, grace, move limit (s), when not the defaults
    QTest::addColumn<QString>("words");
    // When each message went, in ms after the one before (-1: whenever the search is done).
    QTest::addColumn<QList<qint64>>("after");
    QTest::addColumn<QString>("chat");     // the last chat
    QTest::addColumn<QString>("result");   // the last game line, if any

    const QList<int> defaults;
    QTest::newRow("no request") << QList<QByteArray>{} << 5 << defaults << "C" << QList<qint64>{30000}
                                << "no game request in 30 s: closing the connection" << "";
    // Chatter and refused requests are no game: they do not put the end off.
    QTest::newRow("chatter is no request") << QList<QByteArray>{wait(10000), encodeDxp(DxpMessage::chat("hi")), wait(10000),
                                                                setUp(false, "W:W3:B20")}
                                           << 5 << defaults << "C A2 C" << QList<qint64>{20000, 0, 10000}
                                           << "no game request in 30 s: closing the connection" << "";
    // One minute for 50 moves and 30 s of grace; then the wait for the next request.
    QTest::newRow("no move, on the clock") << QList<QByteArray>{req(false)} << 0 << defaults << "A0 C E30 C"
                                           << QList<qint64>{0, 90000, 0, 30000}
                                           << "no game request in 30 s: closing the connection"
                                           << "game 1 0-2 0 plies, Script - Tavelo (the peer ran out of time)";
    // 50 s of the peer's minute go on its first move: 10 s and the grace are left for the next.
    QTest::newRow("the clock runs down") << QList<QByteArray>{req(false), wait(50000), mv(32, 28)} << 0 << defaults
                                         << "A0 M C E30 C" << QList<qint64>{0, -1, 40000, 0, 30000}
                                         << "no game request in 30 s: closing the connection"
                                         << "game 1 0-2 2 plies, Script - Tavelo (the peer ran out of time)";
    QTest::newRow("no move, no clock") << QList<QByteArray>{req(false)} << 5 << defaults << "A0 C E30 C"
                                       << QList<qint64>{0, 300000, 0, 30000}
                                       << "no game request in 30 s: closing the connection"
                                       << "game 1 0-2 0 plies, Script - Tavelo (the peer ran out of time)";
    QTest::newRow("limits as given") << QList<QByteArray>{req(false)} << 0 << QList<int>{10, 5, 300} << "A0 C E30 C"
                                     << QList<qint64>{0, 65000, 0, 10000}
                                     << "no game request in 10 s: closing the connection"
                                     << "game 1 0-2 0 plies, Script - Tavelo (the peer ran out of time)";
    QTest::newRow("move limit as given") << QList<QByteArray>{req(false)} << 5 << QList<int>{30, 30, 7} << "A0 C E30 C"
                                         << QList<qint64>{0, 7000, 0, 30000}
                                         << "no game request in 30 s: closing the connection"
                                         << "game 1 0-2 0 plies, Script - Tavelo (the peer ran out of time)";
}

// A follower waits for no silent peer without end: not for a game request,
// not for a move (the peer's clock and a grace, or a fixed time a move), and
// says why it gives up. Everything runs on a test clock.
void tst_dxp::silentPeer()
{
    QFETCH(QList<QByteArray>, script);
    QFETCH(int, depth);
    QFETCH(QList<int>, limits);
    QFETCH(QString, words);
    QFETCH(QList<qint64>, after);
    QFETCH(QString, chat);
    QFETCH(QString, result);
    qint64 now = 0;
    ClockLink link(script, now);
    DxpConfig c = testConfig();
    c.depth = depth;
    if (!limits.isEmpty()) {
        c.requestSeconds = limits[0];
        c.graceSeconds = limits[1];
        c.moveSeconds = limits[2];
    }
    QStringList out;
    QStringList log;
    {
        // The search reads the clock too: a think by the clock must see time pass to end.
        DxpSession s(c, [&](const QString& l) { out << l; return true; }, [&](const QString& l) { log << l; },
                     [&now] { return now += 10; });
        s.serve(&link);
    }
    QVERIFY(!link.endless);
    const Sent got = sent(link.written);
    QCOMPARE(got.words, words);
    QCOMPARE(got.chats.last(), chat);
    QCOMPARE(link.sentAt.size(), after.size());
    // Reading the clock moves it on a little; a second is far more than that, and far less than any limit.
    for (int i = 0; i < after.size(); ++i) {
        const qint64 gap = link.sentAt[i] - (i > 0 ? link.sentAt[i - 1] : 0);
        QVERIFY2(after[i] < 0 || qAbs(gap - after[i]) < 1000,
                 qPrintable(QStringLiteral("message %1 %2 ms after the one before").arg(i).arg(gap)));
    }
    if (result.isEmpty())
        QVERIFY(out.isEmpty());
    else
        QCOMPARE(out.last(), result);
}

void tst_dxp::silentFollower_data()
{
    QTest::addColumn<QList<QByteArray>>("script");
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("words");
    QTest::addColumn<qint64>("waited"); // from our move to the GAMEEND
    QTest::addColumn<QString>("log");

    const QByteArray acc = encodeDxp(DxpMessage::gameAcc("Script", 0));
    // Then the GAMEEND is not answered either.
    QTest::newRow("no move, no clock") << QList<QByteArray>{acc} << 5 << "RZ M C E30" << qint64(300000)
                                       << "the follower did not answer the end of game 1";
    // The follower has not moved: its five minutes and the grace.
    QTest::newRow("no move, on the clock") << QList<QByteArray>{acc} << 0 << "RZ M C E30" << qint64(330000)
                                           << "the follower did not answer the end of game 1";
    QTest::newRow("silent after a move") << QList<QByteArray>{acc, Hold, wait(1000), mv(19, 23)} << 5
                                         << "RZ M M C E30" << qint64(300000)
                                         << "the follower did not answer the end of game 1";
}

// The initiator gives up on a follower that accepted and fell silent as a
// follower does on a silent initiator: it loses on time, and the match stops.
void tst_dxp::silentFollower()
{
    QFETCH(QList<QByteArray>, script);
    QFETCH(int, depth);
    QFETCH(QString, words);
    QFETCH(qint64, waited);
    QFETCH(QString, log);
    qint64 now = 0;
    ClockLink link(script, now);
    DxpConfig c = testConfig();
    c.depth = depth;
    c.games = 2;
    QStringList out;
    QStringList logged;
    bool ok = true;
    {
        DxpSession s(c, [&](const QString& l) { out << l; return true; }, [&](const QString& l) { logged << l; },
                     [&now] { return now += 10; });
        ok = s.runMatch(&link);
    }
    QVERIFY(!ok);
    QVERIFY(!link.endless);
    const Sent got = sent(link.written);
    QCOMPARE(got.words, words);
    QCOMPARE(logged.last(), log);
    QVERIFY2(got.chats.last().startsWith("time is up"), qPrintable(got.chats.last()));
    const qint64 moved = link.sentAt[link.sentAt.size() - 3];
    const qint64 ended = link.sentAt.last();
    QVERIFY2(qAbs(ended - moved - waited) < 1000,
             qPrintable(QStringLiteral("our move at %1 ms, GAMEEND at %2 ms").arg(moved).arg(ended)));
    QCOMPARE(out.size(), 1);
    QVERIFY2(out.last().startsWith("game 1 2-0 ") && out.last().endsWith("(the peer ran out of time)"),
             qPrintable(out.last()));
}

void tst_dxp::depthWithinMoveLimit_data()
{
    QTest::addColumn<int>("engine");
    QTest::addColumn<int>("limit"); // --move-limit, seconds
    QTest::newRow("classic") << int(ComputerPlayer::Engine::Classic) << 300;
    QTest::newRow("master") << int(ComputerPlayer::Engine::Master) << 300;
    QTest::newRow("classic, 20 s") << int(ComputerPlayer::Engine::Classic) << 20;
}

// Kings everywhere, captures 39 plies deep: depth 1 alone would take minutes.
// The follower's think stops at --move-limit on the test clock, its move goes
// out, and the log says why.
void tst_dxp::depthWithinMoveLimit()
{
    QFETCH(int, engine);
    QFETCH(int, limit);
    const QString dense = "B:WK3,K4,K6,K7,K8,13,18,K20,K21,23,K25,28,K30,31,K32,K33,36,K37,K38,43,44,K49,K50:"
                          "B1,K2,5,9,K10,11,K12,14,K15,16,K17,K19,K24,26,K34,K35,K39,41,K42,45,K47,K48";
    qint64 now = 0;
    ClockLink link({setUp(false, dense), wait(qint64(limit) * 1000 + 1), Hold}, now);
    link.closeAtEnd = true;
    DxpConfig c = testConfig();
    c.depth = 1;
    c.engine = ComputerPlayer::Engine(engine);
    c.threads = 1;
    c.moveSeconds = limit;
    QStringList logged;
    {
        DxpSession s(c, [&](const QString&) { return true; }, [&](const QString& l) { logged << l; }, [&now] { return now; });
        s.serve(&link);
    }
    const Sent got = sent(link.written);
    QVERIFY2(got.words.startsWith("A0 M"), qPrintable(got.words));
    QVERIFY2(logged.contains(QStringLiteral("depth 1 stopped at its limit of %1 s (--move-limit) after depth 0").arg(limit)),
             qPrintable(logged.join('\n')));
}

namespace {

// A peer that reads nothing of what it is sent: past `unread` bytes the link
// gives up on it, as the TCP link does past its bound.
class UnreadLink : public ScriptLink {
public:
    UnreadLink(QList<QByteArray> c, qint64 unread) : ScriptLink(std::move(c)), unread(unread) {}
    bool write(const QByteArray& data) override
    {
        if (dropped)
            return true;
        ScriptLink::write(data);
        dropped = written.size() > unread;
        return !dropped;
    }
    bool isOpen() const override { return !dropped && ScriptLink::isOpen(); }
    bool read(QByteArray& data, int timeoutMs) override { return !dropped && ScriptLink::read(data, timeoutMs); }

    qint64 unread;
    bool dropped = false;
};

} // namespace

// Each request is answered; once the peer has left too much unread it is
// disconnected with a line in the log, and nothing more of it is read.
void tst_dxp::peerThatDoesNotRead()
{
    const QList<QByteArray> backReqs(10000, QByteArray("B001W", 6));
    UnreadLink link(backReqs, 300);
    QStringList log;
    DxpSession s(testConfig(), [](const QString&) { return true; }, [&](const QString& l) { log << l; });
    s.serve(&link);
    QCOMPARE(log, QStringList{"disconnected: the peer leaves what it is sent unread"});
    QVERIFY2(link.chunks.size() > 9800, qPrintable(QString::number(link.chunks.size())));
}

namespace {

// A socket address of the loopback interface.
sockaddr_in loopback(quint16 port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

} // namespace

// A client with a small receive buffer that floods requests and reads none of
// the answers: the TCP link keeps at most its bound queued and drops the peer.
void tst_dxp::nonReaderOnSocket()
{
    DxpListener listener("Tavelo");
    QString error;
    QVERIFY2(listener.listen(QHostAddress::LocalHost, 0, error), qPrintable(error));
    std::atomic<bool> stop{false};
    std::atomic<qint64> sentBytes{0};
    std::thread flood([&, port = listener.port()] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int small = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        const sockaddr_in a = loopback(port);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            return;
        }
        QByteArray block;
        for (int i = 0; i < 1000; ++i)
            block += QByteArray("B001W", 6);
        while (!stop && sentBytes < 64 * 1024 * 1024) {
            const ssize_t n = ::send(fd, block.constData(), size_t(block.size()), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sentBytes += n;
        }
        while (!stop)
            std::this_thread::yield();
        ::close(fd);
    });
    QStringList log;
    {
        TcpLink link(listener.accept(), &listener);
        DxpSession s(testConfig(), [](const QString&) { return true; }, [&](const QString& l) { log << l; });
        s.serve(&link);
        QVERIFY2(link.peakQueued() <= TcpLink::MaxQueued + 3, qPrintable(QString::number(link.peakQueued())));
        QVERIFY(!link.isOpen());
    }
    stop = true;
    flood.join();
    QCOMPARE(log, QStringList{"disconnected: the peer leaves what it is sent unread"});
    QVERIFY(sentBytes < 64 * 1024 * 1024);
}

// "Busy" only while the game connection is really open: a close the follower
// has not looked at yet frees it for whoever connects next.
void tst_dxp::reconnectAfterClose()
{
    DxpListener listener("Tavelo");
    QString error;
    QVERIFY2(listener.listen(QHostAddress::LocalHost, 0, error), qPrintable(error));
    QTcpSocket a;
    a.connectToHost(QHostAddress::LocalHost, listener.port());
    QVERIFY(a.waitForConnected(30000));
    TcpLink link(listener.accept(), &listener);

    // While A is there, another is turned away.
    QTcpSocket other;
    other.connectToHost(QHostAddress::LocalHost, listener.port());
    QVERIFY(other.waitForConnected(30000));
    QByteArray data;
    for (int i = 0; i < 100 && listener.refused == 0; ++i)
        QVERIFY(!link.read(data, 0));
    QCOMPARE(listener.refused, 1);
    DxpDecoder d;
    const QList<DxpMessage> got = readUntil(other, d, DxpMessage::GameAcc);
    QCOMPARE(types(got), QString("CA"));

    // A closes, B connects at once: the link finds the close before it looks at B.
    a.disconnectFromHost();
    QVERIFY(a.state() == QAbstractSocket::UnconnectedState || a.waitForDisconnected(30000));
    QTcpSocket b;
    b.connectToHost(QHostAddress::LocalHost, listener.port());
    QVERIFY(b.waitForConnected(30000));
    QVERIFY(listener.hasWaiting());
    QVERIFY(!link.read(data, 0));
    QVERIFY(!link.isOpen());
    QCOMPARE(listener.refused, 1);
    QTcpSocket* next = listener.accept();
    QVERIFY(next);
    QCOMPARE(next->peerPort(), b.localPort());
    delete next;
}

void tst_dxp::refusedOnlyWhileBusy_data()
{
    QTest::addColumn<int>("busyFor"); // how many looks find the game connection still open
    QTest::addColumn<int>("refused");
    QTest::newRow("closed before the first") << 0 << 0;
    QTest::newRow("closed after the first refusal") << 1 << 1;
    QTest::newRow("open throughout") << 3 << 3;
}

// Three wait while a game connection is open; it closes after `busyFor` looks
// (the listener asks before each refusal). Those after the close are served.
void tst_dxp::refusedOnlyWhileBusy()
{
    QFETCH(int, busyFor);
    QFETCH(int, refused);
    DxpListener listener("Tavelo");
    QString error;
    QVERIFY2(listener.listen(QHostAddress::LocalHost, 0, error), qPrintable(error));
    QTcpSocket waiting[3];
    for (QTcpSocket& s : waiting) {
        s.connectToHost(QHostAddress::LocalHost, listener.port());
        QVERIFY(s.waitForConnected(30000));
    }
    for (int i = 0; i < 100 && !listener.hasWaiting(); ++i)
        QTest::qWait(10);
    int looks = 0;
    listener.refuseOthers([&] { return looks++ < busyFor; });
    QCOMPARE(listener.refused, refused);
    for (int i = 0; i < 3; ++i) {
        if (i < refused) {
            DxpDecoder d;
            QCOMPARE(types(readUntil(waiting[i], d, DxpMessage::GameAcc)), QString("CA"));
            continue;
        }
        QTcpSocket* next = listener.accept();
        QVERIFY(next);
        QCOMPARE(next->peerPort(), waiting[i].localPort());
        delete next;
    }
}

void tst_dxp::logLimit_data()
{
    QTest::addColumn<int>("gapMs"); // between two chats
    QTest::addColumn<QStringList>("lines"); // the log, when it is known exactly
    QTest::newRow("at once") << 0 << QStringList{"peer says: hi", "peer says \u2026 2,999 more like this"};
    QTest::newRow("over three seconds") << 1 << QStringList();
}

// A peer's chatter is counted, and of each kind of line at most one a second is written.
void tst_dxp::logLimit()
{
    QFETCH(int, gapMs);
    QFETCH(QStringList, lines);
    QList<QByteArray> script;
    for (int i = 0; i < 3000; ++i)
        script << wait(gapMs) << encodeDxp(DxpMessage::chat("hi"));
    qint64 now = 0;
    ClockLink link(script, now);
    link.closeAtEnd = true;
    QStringList log;
    {
        DxpSession s(testConfig(), [](const QString&) { return true; }, [&](const QString& l) { log << l; },
                     [&now] { return now; });
        s.serve(&link);
    }
    if (!lines.isEmpty())
        QCOMPARE(log, lines);
    // Every chat is in the log, written or counted; no more than one line a second.
    qint64 total = 0;
    const QRegularExpression count(QStringLiteral("^peer says \u2026 ([0-9,]+) more like this$"));
    for (const QString& l : log) {
        const QRegularExpressionMatch m = count.match(l);
        total += m.hasMatch() ? m.captured(1).remove(u',').toLongLong() : 1;
    }
    QCOMPARE(total, qint64(3000));
    QVERIFY2(log.size() <= 2 * (now / LogLimit::IntervalMs + 1), qPrintable(log.join(u'\n')));
}

void tst_dxp::resultsNotWritten_data()
{
    QTest::addColumn<QString>("pdnFile");
    QTest::addColumn<bool>("outOk");
    QTest::addColumn<QString>("log");
    QTest::newRow("PDN file full") << "/dev/full" << true << "cannot write /dev/full: No space left on device";
    QTest::newRow("standard output failed") << "" << false << "";
}

// A result that cannot be written stops the session: the line goes out
// before the file is written, and the next game is not played.
void tst_dxp::resultsNotWritten()
{
    QFETCH(QString, pdnFile);
    QFETCH(bool, outOk);
    QFETCH(QString, log);
    ScriptLink link({setUp(false, "B:W31:B"), req(false), mv(32, 28)});
    QStringList out;
    QStringList logged;
    DxpSession s(testConfig(pdnFile), [&](const QString& l) { out << l; return outOk; },
                 [&](const QString& l) { logged << l; });
    s.serve(&link);
    QVERIFY(s.failed());
    QVERIFY(s.done());
    QCOMPARE(sent(link.written).words, QString("A0 E10"));
    QCOMPARE(out, QStringList{"game 1 2-0 0 plies, Script - Tavelo"});
    if (!log.isEmpty())
        QCOMPARE(logged.last(), log);
}

// Two processes play a match over loopback, colours alternating, and each
// writes the games to a PDN file that replays move for move.
void tst_dxp::loopbackMatch()
{
    QTemporaryDir dir;
    const QString followerPdn = dir.filePath("follower.pdn");
    const QString initiatorPdn = dir.filePath("initiator.pdn");
    Follower f;
    QVERIFY(startFollower(f, {"--games", "2", "--depth", "2", "--name", "Follower", "--pdn", followerPdn}));
    const ToolRun initiator = runTool(QStringLiteral(TAVELO_DXP_EXE),
                                      {"--connect", QStringLiteral("127.0.0.1:%1").arg(f.port), "--games", "2",
                                       "--depth", "2", "--pdn", initiatorPdn},
                                      120000);
    QCOMPARE(initiator.code, 0);
    QVERIFY(f.process.waitForFinished(30000));
    QCOMPARE(f.process.exitCode(), 0);

    const QStringList games = initiator.out;
    QCOMPARE(games.size(), 2);
    QVERIFY2(games[0].contains(" plies, Tavelo - Follower"), qPrintable(games[0]));
    QVERIFY2(games[1].contains(" plies, Follower - Tavelo"), qPrintable(games[1]));
    QCOMPARE(QString::fromUtf8(f.process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts), games);

    QStringList texts;
    for (const QString& file : {followerPdn, initiatorPdn}) {
        QFile pf(file);
        QVERIFY(pf.open(QIODevice::ReadOnly));
        texts << QString::fromUtf8(pf.readAll());
        QList<pdn::Text> read;
        QString error;
        QVERIFY2(pdn::read(texts.last(), read, error), qPrintable(error));
        QCOMPARE(read.size(), 2);
        for (int g = 0; g < 2; ++g) {
            Game game;
            QVERIFY2(Game::fromPdn(read[g], game, error), qPrintable(error));
            QCOMPARE(game.plies(), games[g].section(u' ', 3, 3).toInt());
            QCOMPARE(read[g].result, games[g].section(u' ', 2, 2));
            QVERIFY(read[g].result != "*");
        }
    }
    // The same games, seen from either side; the date aside, which a midnight could change.
    const QRegularExpression date(QStringLiteral("\\[Date \"[^\"]*\"\\]"));
    QCOMPARE(texts[0].remove(date), texts[1].remove(date));
}

// A follower process outlives garbage, an illegal move and a dropped
// connection, refuses a second connection while it serves one, and takes the next game.
void tst_dxp::followerStaysUp()
{
    Follower f;
    QVERIFY(startFollower(f, {"--depth", "2"}));
    const QString host = QStringLiteral("127.0.0.1");
    QTcpSocket a;
    a.connectToHost(host, f.port);
    QVERIFY(a.waitForConnected(30000));
    DxpDecoder da;
    a.write(QByteArray("garbage", 8));
    QList<DxpMessage> got = readUntil(a, da, DxpMessage::Chat);
    QCOMPARE(types(got), QString("C"));
    QVERIFY(got[0].text.startsWith("malformed message"));

    a.write(req(false) + mv(33, 27));
    got = readUntil(a, da, DxpMessage::GameEnd);
    QCOMPARE(types(got), QString("ACE"));
    QCOMPARE(got[0].code, 0);
    QVERIFY(got[1].text.startsWith("illegal move 33-27"));

    // One game connection at a time: a second is told so and closed.
    QTcpSocket b;
    b.connectToHost(host, f.port);
    QVERIFY(b.waitForConnected(30000));
    b.write(req(false));
    DxpDecoder db;
    got = readUntil(b, db, DxpMessage::GameAcc);
    QCOMPARE(types(got), QString("CA"));
    QCOMPARE(got[1].code, int(DxpMessage::Refused));
    QVERIFY(b.state() == QAbstractSocket::UnconnectedState || b.waitForDisconnected(30000));

    // The first connection still plays: a game, then the line drops mid-game.
    a.write(req(false) + mv(32, 28));
    got = readUntil(a, da, DxpMessage::Move);
    QCOMPARE(types(got), QString("AM"));
    QCOMPARE(got[0].code, 0);
    a.abort();
    // Once the follower has seen the line drop, it takes the next connection.
    QStringList lines;
    QVERIFY(waitForLine(f.process, lines, "game 2 "));

    QTcpSocket c;
    c.connectToHost(host, f.port);
    QVERIFY(c.waitForConnected(30000));
    c.write(req(true));
    DxpDecoder dc;
    got = readUntil(c, dc, DxpMessage::Move);
    QCOMPARE(types(got), QString("AM"));
    QCOMPARE(got[0].code, 0);
    c.write(end(2, 1));
    got = readUntil(c, dc, DxpMessage::GameEnd);
    QCOMPARE(types(got), QString("E"));
    c.disconnectFromHost();
    QVERIFY(waitForLine(f.process, lines, "game 3 "));

    QCOMPARE(f.process.state(), QProcess::Running);
    f.process.terminate();
    QVERIFY(f.process.waitForFinished(30000));
    QCOMPARE(lines, (QStringList{"game 1 * 0 plies, Script - Tavelo (the illegal move 33-27)",
                                 "game 2 * 2 plies, Script - Tavelo (the connection dropped)",
                                 "game 3 1-1 1 plies, Tavelo - Script (the peer ended it: drawn)"}));
}

QTEST_GUILESS_MAIN(tst_dxp)
#include "tst_dxp.moc"
