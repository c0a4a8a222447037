#include "hubinput.h"
#include "hubprotocol.h"
#include "hubsession.h"

#include "abstractengine.h"
#include "intengine.h"
#include "notation.h"
#include "thinkstatistic.h"

#include <QProcess>
#include <QtTest>

#include <unistd.h>

namespace {

// Lines handed out in order. "<hold>" stands for a pause in the input: a
// search's poll (timeout 0) sees nothing there, a waiting read goes past it.
class ScriptInput : public HubInput {
public:
    explicit ScriptInput(QStringList l) : lines(std::move(l)) {}
    bool readLine(QString& line, int timeoutMs) override
    {
        if (!lines.isEmpty() && lines.first() == QLatin1String("<hold>")) {
            if (timeoutMs == 0)
                return false;
            lines.removeFirst();
        }
        if (lines.isEmpty())
            return false;
        line = lines.takeFirst();
        return true;
    }
    bool atEnd() const override { return lines.isEmpty(); }

    QStringList lines;
};

struct Run {
    QStringList out;
    board final;
};

Run runSession(const QStringList& script)
{
    ScriptInput in(script);
    Run r;
    HubSession s(&in, [&](const QString& l) { r.out.append(l); });
    s.run();
    r.final = s.currentPosition();
    return r;
}

// The value of `name` in the first output line of `command`, or a null string.
QString field(const QStringList& out, const QString& command, const QString& name)
{
    for (const QString& l : out) {
        HubLine h;
        QString e;
        if (parseHubLine(l, h, e) && h.command == command)
            return h.value(name);
    }
    return QString();
}

int indexOf(const QStringList& out, const QString& command)
{
    for (int i = 0; i < out.size(); ++i)
        if (out[i] == command || out[i].startsWith(command + u' '))
            return i;
    return -1;
}

board fen(const QString& text)
{
    board b(HubBoardSize);
    QString e;
    if (!notation::parseFen(text, HubBoardSize, b, e))
        qFatal("bad test FEN %s: %s", qPrintable(text), qPrintable(e));
    return b;
}

bool isLegal(const board& position, const QString& move)
{
    board b = position;
    thinkStatistic st;
    XY::B_SIZE = HubBoardSize;
    IntEngine e(&b, 1, &st, HubBoardSize);
    e.FillMoveList();
    return findHubMove(move, *e.getMoveList()) >= 0;
}

const QString StartPos = QStringLiteral("Wbbbbbbbbbbbbbbbbbbbbeeeeeeeeeewwwwwwwwwwwwwwwwwwww");

} // namespace

class tst_hub : public QObject {
    Q_OBJECT

private slots:
    void parseLine_data();
    void parseLine();
    void rejectLine_data();
    void rejectLine();
    void formatRoundTrip();
    void position();
    void rejectPosition_data();
    void rejectPosition();
    void captureText();
    void findMove_data();
    void findMove();

    void handshake();
    void thinkGivesLegalMove();
    void levelsAnswer_data();
    void levelsAnswer();
    void newGameResets();
    void stopEndsSearch();
    void quitDuringSearch();
    void commandsWaitForSearch();
    void analyzeWaitsForStop();
    void endOfInput();
    void badInput();
    void noLegalMove();
    void longLineDropped();
    void wholeTool();
};

void tst_hub::parseLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("args"); // name=value pairs, flattened

    QTest::newRow("command alone") << "hub" << "hub" << QStringList();
    QTest::newRow("flag") << "go think" << "go" << QStringList{"think", ""};
    QTest::newRow("values") << "level time=300 moves=40 inc=2.5" << "level"
                            << QStringList{"time", "300", "moves", "40", "inc", "2.5"};
    QTest::newRow("quoted blanks") << "pos pos=Wee moves=\"32-28 19-23\""
                                   << "pos" << QStringList{"pos", "Wee", "moves", "32-28 19-23"};
    QTest::newRow("empty quoted") << "error message=\"\"" << "error" << QStringList{"message", ""};
    QTest::newRow("blanks and tabs") << "  \tgo   analyze \r" << "go" << QStringList{"analyze", ""};
    QTest::newRow("blank line") << "   " << "" << QStringList();
    QTest::newRow("empty value") << "set-param name=x value=" << "set-param"
                                 << QStringList{"name", "x", "value", ""};
}

void tst_hub::parseLine()
{
    QFETCH(QString, text);
    QFETCH(QString, command);
    QFETCH(QStringList, args);
    HubLine l;
    QString error;
    QVERIFY2(parseHubLine(text, l, error), qPrintable(error));
    QCOMPARE(l.command, command);
    QStringList flat;
    for (const auto& a : l.args)
        flat << a.first << a.second;
    QCOMPARE(flat, args);
}

void tst_hub::rejectLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("unterminated quote") << "pos moves=\"32-28 19-23";
    QTest::newRow("no name") << "level =5";
    QTest::newRow("quoted command") << "\"go\" think";
    QTest::newRow("command with value") << "go=think";
    QTest::newRow("text after quote") << "pos moves=\"32-28\"x";
    QTest::newRow("quote inside value") << "pos moves=32\"28";
    QTest::newRow("quote inside name") << "pos mo\"ves=1";
}

void tst_hub::rejectLine()
{
    QFETCH(QString, text);
    HubLine l;
    QString error;
    QVERIFY(!parseHubLine(text, l, error));
    QVERIFY(!error.isEmpty());
}

void tst_hub::formatRoundTrip()
{
    const QList<QPair<QString, QString>> args = {
        {"message", "a line must start with a command name"}, {"depth", "7"}, {"empty", ""}, {"eq", "a=b"}};
    const QString line = formatHubLine("error", args);
    QVERIFY2(line.startsWith("error message=\"a line must start with a command name\" depth=7 empty=\"\" eq=\"a=b\""),
             qPrintable(line));
    HubLine l;
    QString error;
    QVERIFY(parseHubLine(line, l, error));
    QCOMPARE(l.command, QString("error"));
    QCOMPARE(l.args, args);
    // A quote cannot travel inside a value: the line must still be readable.
    QVERIFY(parseHubLine(formatHubLine("error", {{"message", "say \"x\""}}), l, error));
}

void tst_hub::position()
{
    board b;
    QString error;
    QVERIFY(parseHubPosition(StartPos, b, error));
    const board start(HubBoardSize);
    QCOMPARE(b.whiteToMove, start.whiteToMove);
    for (int x = 0; x < HubBoardSize; ++x)
        for (int y = 0; y < HubBoardSize; ++y)
            QCOMPARE(int(b.cells[x][y]), int(start.cells[x][y]));
    QCOMPARE(formatHubPosition(b), StartPos);

    // Kings and Black to move; square 1 is the top row's first playable square.
    QString text = "B" + QString(50, u'e');
    text[1] = u'W';
    text[46] = u'b';
    QVERIFY(parseHubPosition(text, b, error));
    QCOMPARE(b.whiteToMove, (unsigned char)0);
    QCOMPARE(int(*b.Get(XY(1, 9))), int(WhiteKing));
    QCOMPARE(int(*b.Get(XY(0, 0))), int(BlackMan));
    QCOMPARE(formatHubPosition(b), text);
}

void tst_hub::rejectPosition_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("short") << StartPos.left(50);
    QTest::newRow("long") << StartPos + "e";
    QTest::newRow("side") << "X" + StartPos.mid(1);
    QTest::newRow("piece") << StartPos.left(30) + "x" + StartPos.mid(31);
    QTest::newRow("empty") << QString();
}

void tst_hub::rejectPosition()
{
    QFETCH(QString, text);
    board b(HubBoardSize);
    b.whiteToMove = 0;
    QString error;
    QVERIFY(!parseHubPosition(text, b, error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(b.whiteToMove, (unsigned char)0); // untouched
}

void tst_hub::captureText()
{
    board b = fen("W:W32:B27,17");
    thinkStatistic st;
    XY::B_SIZE = HubBoardSize;
    IntEngine e(&b, 1, &st, HubBoardSize);
    e.FillMoveList();
    QCOMPARE(e.getMoveList()->size(), 1);
    QCOMPARE(formatHubMove(*e.getLegalMove(0)), QString("32x12x27x17"));

    board q(HubBoardSize);
    IntEngine eq(&q, 1, &st, HubBoardSize);
    eq.FillMoveList();
    QCOMPARE(formatHubMove(*eq.getLegalMove(0)), QString("31-26"));
}

void tst_hub::findMove_data()
{
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");

    const QString capture = "W:W32:B27,17";
    QTest::newRow("quiet") << "W:W31-50:B1-20" << "32-28" << true;
    QTest::newRow("quiet not legal") << "W:W31-50:B1-20" << "32-26" << false;
    QTest::newRow("capture") << capture << "32x12x27x17" << true;
    QTest::newRow("taken in any order") << capture << "32x12x17x27" << true;
    QTest::newRow("start and end only") << capture << "32x12" << true;
    QTest::newRow("wrong taken") << capture << "32x12x27x18" << false;
    QTest::newRow("taken twice") << capture << "32x12x27x27" << false;
    QTest::newRow("quiet while capture") << capture << "32-28" << false;
    QTest::newRow("dash capture") << capture << "32-12" << false;
    QTest::newRow("not a number") << capture << "32xabx27" << false;
    QTest::newRow("off the board") << capture << "32x51" << false;
    QTest::newRow("three squares quiet") << "W:W31-50:B1-20" << "32-28-23" << false;
    QTest::newRow("empty") << "W:W31-50:B1-20" << "" << false;
}

void tst_hub::findMove()
{
    QFETCH(QString, fen);
    QFETCH(QString, text);
    QFETCH(bool, found);
    board b = ::fen(fen);
    thinkStatistic st;
    XY::B_SIZE = HubBoardSize;
    IntEngine e(&b, 1, &st, HubBoardSize);
    e.FillMoveList();
    QCOMPARE(findHubMove(text, *e.getMoveList()) >= 0, found);
}

void tst_hub::handshake()
{
    const Run r = runSession({"hub", "init", "ping", "set-param name=x value=1", "frobnicate now", "quit",
                              "ping"});
    QCOMPARE(r.out, QStringList({"id name=Tavelo version=1.0.3 author=\"Tavelo developers\"", "wait",
                                 "ready", "pong"}));
}

void tst_hub::thinkGivesLegalMove()
{
    const Run r = runSession({"level depth=3", "pos moves=\"32-28 19-23\"", "go think", "<hold>", "quit"});
    const int done = indexOf(r.out, "done");
    QVERIFY2(done >= 0, qPrintable(r.out.join('\n')));
    QCOMPARE(done, r.out.size() - 1);
    QVERIFY(indexOf(r.out, "info") >= 0 && indexOf(r.out, "info") < done);
    QVERIFY(!field(r.out, "info", "depth").isEmpty());
    QVERIFY(!field(r.out, "info", "score").isEmpty());

    // The engine does not play its own move: the position stays as pos left it.
    QCOMPARE(r.final.whiteToMove, (unsigned char)1);
    QVERIFY(isLegal(r.final, field(r.out, "done", "move")));
    // 32-28 19-23 is a capture for White now: the answer must take.
    QVERIFY(field(r.out, "done", "move").contains(u'x'));
}

void tst_hub::levelsAnswer_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("depth"); // of the last info line, when fixed
    QTest::newRow("depth") << "level depth=2" << "2";
    QTest::newRow("nearly no clock") << "level time=0.3" << "4";
    QTest::newRow("moves to go") << "level time=0.5 moves=40 inc=0.01" << "4";
    // A whole second of thinking for a fraction of one would overrun the GUI's clock.
    QTest::newRow("short move time") << "level move-time=0.01" << "4";
    QTest::newRow("move time under a second") << "level move-time=0.6" << "4";
}

// Every level answers by itself, with a legal move; a clock too short for a
// timed think falls back on a shallow fixed depth.
void tst_hub::levelsAnswer()
{
    QFETCH(QString, level);
    QFETCH(QString, depth);
    const Run r = runSession({level, "go think", "<hold>", "quit"});
    QVERIFY2(isLegal(board(HubBoardSize), field(r.out, "done", "move")), qPrintable(r.out.join('\n')));
    if (!depth.isEmpty()) {
        const int last = indexOf(r.out, "done") - 1;
        QVERIFY(last >= 0);
        QCOMPARE(field(QStringList{r.out[last]}, "info", "depth"), depth);
    }
}

void tst_hub::newGameResets()
{
    const Run r = runSession({"pos moves=\"32-28 19-23\"", "new-game"});
    QCOMPARE(formatHubPosition(r.final), StartPos);
}

void tst_hub::stopEndsSearch()
{
    const Run r = runSession({"level infinite", "go think", "ping", "stop", "<hold>", "ping", "quit"});
    const int pong = indexOf(r.out, "pong");
    const int done = indexOf(r.out, "done");
    QVERIFY2(pong >= 0 && done > pong, qPrintable(r.out.join('\n')));
    QVERIFY(isLegal(board(HubBoardSize), field(r.out, "done", "move")));
    QCOMPARE(r.out.last(), QString("pong"));
    QVERIFY(!AbstractEngine::breakThinking);
}

void tst_hub::quitDuringSearch()
{
    const Run r = runSession({"level infinite", "go think", "quit", "<hold>", "ping"});
    QCOMPARE(indexOf(r.out, "done"), -1);
    QCOMPARE(indexOf(r.out, "pong"), -1);
}

void tst_hub::commandsWaitForSearch()
{
    // The pos arrives during the search; it must not disturb it and must count after it.
    const Run r = runSession({"level infinite", "go think", "pos moves=\"32-28\"", "ping", "stop", "<hold>",
                              "quit"});
    const int done = indexOf(r.out, "done");
    QVERIFY(done > indexOf(r.out, "pong"));
    QVERIFY(isLegal(board(HubBoardSize), field(r.out, "done", "move")));
    QCOMPARE(r.final.whiteToMove, (unsigned char)0);
    QCOMPARE(*r.final.Get(XY(4, 4)) & CellPieceBits, int(WhiteMan)); // square 28
}

void tst_hub::analyzeWaitsForStop()
{
    // A single legal move ends the search at once; the analysis still waits.
    const QString single = "pos pos=W" + QString(45, u'e') + "w" + QString(3, u'e') + "b";
    const Run r = runSession({single, "go analyze", "<hold>", "ping", "stop", "ping", "quit"});
    const int done = indexOf(r.out, "done");
    QVERIFY2(done > indexOf(r.out, "pong"), qPrintable(r.out.join('\n')));
    QCOMPARE(field(r.out, "done", "move"), QString("46-41"));
    QCOMPARE(r.out.last(), QString("pong"));

    // Another command ends the analysis and is then carried out.
    const Run r2 = runSession({single, "go analyze", "<hold>", "hub"});
    QVERIFY(r2.out.size() >= 3 && r2.out[r2.out.size() - 3].startsWith("done move="));
    QCOMPARE(r2.out.last(), QString("wait"));
}

void tst_hub::endOfInput()
{
    // A bounded search still answers after the input has closed.
    Run r = runSession({"level depth=2", "go think"});
    QVERIFY(isLegal(board(HubBoardSize), field(r.out, "done", "move")));
    // An endless one is stopped by it.
    r = runSession({"level infinite", "go think"});
    QVERIFY(isLegal(board(HubBoardSize), field(r.out, "done", "move")));
    r = runSession({"go analyze"});
    QVERIFY(isLegal(board(HubBoardSize), field(r.out, "done", "move")));
}

void tst_hub::badInput()
{
    const Run r = runSession({"pos moves=\"32-28", "level depth=0", "level depth=x", "level move-time=-1",
                              "level time=10 moves=x", "level time=10 inc=y", "go", "go ponder",
                              "pos pos=Wxyz", "pos moves=\"32-28 32-28\"", "ping"});
    QCOMPARE(r.out.size(), 11);
    for (int i = 0; i < 10; ++i) {
        QVERIFY2(r.out[i].startsWith("error message="), qPrintable(r.out[i]));
        QVERIFY(!field(QStringList{r.out[i]}, "error", "message").isEmpty());
    }
    QCOMPARE(r.out.last(), QString("pong"));
    // A failed pos leaves the position as it was.
    QCOMPARE(r.final.whiteToMove, (unsigned char)1);
    QCOMPARE(formatHubPosition(r.final), StartPos);
}

void tst_hub::noLegalMove()
{
    const Run r = runSession({"pos pos=W" + QString(49, u'e') + "b", "go think"});
    QCOMPARE(r.out, QStringList({"done"}));
}

void tst_hub::longLineDropped()
{
    int fds[2];
    QVERIFY(::pipe(fds) == 0);
    FdInput in(fds[0]);
    const QByteArray big(FdInput::MaxLine + 10, 'a');
    // Written in pieces so the pipe never blocks: the reader drains between them.
    QString line;
    for (int off = 0; off < big.size(); off += 32768) {
        const QByteArray part = big.mid(off, 32768);
        QCOMPARE(::write(fds[1], part.constData(), part.size()), ssize_t(part.size()));
        QVERIFY(!in.readLine(line, 0));
    }
    const char tail[] = "aaa\nping\r\nquit";
    QVERIFY(::write(fds[1], tail, sizeof tail - 1) == ssize_t(sizeof tail - 1));
    ::close(fds[1]);
    QVERIFY(in.readLine(line, 1000));
    QCOMPARE(line, QString("ping"));
    QVERIFY(in.takeOverflow());
    QVERIFY(!in.takeOverflow());
    QVERIFY(in.readLine(line, 1000)); // the last line needs no newline
    QCOMPARE(line, QString("quit"));
    QVERIFY(!in.readLine(line, 1000));
    QVERIFY(in.atEnd());
    ::close(fds[0]);
}

// The built program over real pipes: stdin polled during an endless search.
void tst_hub::wholeTool()
{
    QProcess p;
    p.start(QStringLiteral(TAVELO_HUB_EXE), QStringList());
    QVERIFY(p.waitForStarted(10000));
    auto readUntil = [&](const QString& command) {
        QStringList seen;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            while (p.canReadLine()) {
                const QString l = QString::fromUtf8(p.readLine()).trimmed();
                seen << l;
                if (l == command || l.startsWith(command + u' '))
                    return seen;
            }
            p.waitForReadyRead(200);
        }
        return seen << QStringLiteral("<timeout>");
    };
    p.write("hub\n");
    QCOMPARE(readUntil("wait").last(), QString("wait"));
    p.write("init\nlevel infinite\npos\ngo think\n");
    QVERIFY(readUntil("ready").last() == "ready");
    QVERIFY(readUntil("info").last().startsWith("info depth="));
    p.write("ping\n");
    QCOMPARE(readUntil("pong").last(), QString("pong"));
    p.write("stop\n");
    const QString done = readUntil("done").last();
    QVERIFY2(done.startsWith("done move="), qPrintable(done));
    QVERIFY(isLegal(board(HubBoardSize), done.mid(10)));
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_hub)
#include "tst_hub.moc"
