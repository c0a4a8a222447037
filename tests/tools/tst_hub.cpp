#include "hubinput.h"
#include "hubprotocol.h"
#include "hubsession.h"

#include "computerplayer.h"
#include "movegen.h"
#include "notation.h"
#include "position.h"
#include "searchreport.h"
#include "ttable.h"

#include <QProcess>
#include <QTemporaryFile>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

// Lines handed out in order, with stage directions:
// - "<hold>" is a pause in the input: a search's poll (timeout 0) sees nothing
//   there, a waiting read goes past it;
// - "<polls N>" is a pause of N polls;
// - "<time N>" moves the session's clock on by N milliseconds when it is read;
// - "<overflow>" is a line dropped for its length.
// Polls that find the input ended are counted; should a search run on regardless,
// a quit comes after a while, so a broken engine fails the test instead of hanging it.
class ScriptInput : public HubInput {
public:
    explicit ScriptInput(QStringList l) : lines(std::move(l)) {}
    bool readLine(QString& line, int timeoutMs) override
    {
        while (!lines.isEmpty()) {
            const QString& head = lines.first();
            if (head == QLatin1String("<hold>")) {
                if (timeoutMs == 0)
                    return false;
                lines.removeFirst();
            } else if (head.startsWith(QLatin1String("<polls "))) {
                const int left = head.mid(7).chopped(1).toInt();
                if (timeoutMs != 0 || left <= 0) {
                    lines.removeFirst();
                    continue;
                }
                lines.first() = QStringLiteral("<polls %1>").arg(left - 1);
                return false;
            } else if (head.startsWith(QLatin1String("<time "))) {
                now += head.mid(6).chopped(1).toLongLong();
                lines.removeFirst();
            } else if (head == QLatin1String("<overflow>")) {
                lines.removeFirst();
                overflow = true;
                return false;
            } else {
                line = lines.takeFirst();
                return true;
            }
        }
        if (++readsAfterEnd > 50 && !quitSent) {
            quitSent = true;
            line = QStringLiteral("quit");
            return true;
        }
        return false;
    }
    bool atEnd() const override { return lines.isEmpty(); }
    bool takeOverflow() override { return std::exchange(overflow, false); }

    QStringList lines;
    qint64 now = 0;
    int readsAfterEnd = 0;
    bool quitSent = false;
    bool overflow = false;
};

struct Run {
    QStringList out;
    board final;
    int readsAfterEnd = 0;
    // At each `done`: the game clock's time left and moves to go, and the
    // time per move the search was given.
    QList<qint64> clockLeft;
    QList<int> clockMovesToGo;
    QList<qint64> moveTimes;
    thinkStatistic lastSearch;
    SearchLimits lastLimits;
    bool giveAway = false;
};

// The session's own rules are checked on the levels' search, whose node
// counts and depths are exact; a script that names an engine plays it, and
// the handshake shows the Hub's own default.
Run runSession(QStringList script)
{
    if (!script.join(u' ').contains(QLatin1String("name=engine")) && script.value(0) != QLatin1String("hub"))
        script.prepend(QStringLiteral("set-param name=engine value=classic"));
    ScriptInput in(script);
    Run r;
    HubSession* session = nullptr;
    HubSession s(&in, [&](const QString& l) {
        r.out.append(l);
        if (l.startsWith(QLatin1String("done"))) {
            r.clockLeft.append(session->gameClock().remaining());
            r.clockMovesToGo.append(session->gameClock().movesToGo());
            r.moveTimes.append(session->computer().limits().moveTimeMs);
        }
        return true;
    }, [&in] { return in.now; });
    session = &s;
    s.run();
    r.final = s.game().position().view();
    r.readsAfterEnd = in.readsAfterEnd;
    r.lastSearch = s.statistics();
    r.lastLimits = s.computer().limits();
    r.giveAway = s.game().giveAway();
    r.lastSearch.setClock(nullptr); // the script's clock goes with the script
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
    return findHubMove(move, MoveGenerator(Rules::International).describe(Position(position))) >= 0;
}

const QString StartPos = QStringLiteral("Wbbbbbbbbbbbbbbbbbbbbeeeeeeeeeewwwwwwwwwwwwwwwwwwww");

} // namespace
Q_DECLARE_METATYPE(SearchReport)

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
    void otherBoardPositions_data();
    void otherBoardPositions();
    void captureText();
    void findMove_data();
    void findMove();

    void infoOfAReport_data();
    void infoOfAReport();
    void handshake();
    void engineParams_data();
    void engineParams();
    void variant_data();
    void variant();
    void otherBoards_data();
    void otherBoards();
    void boardParams_data();
    void boardParams();
    void thinkGivesLegalMove();
    void levelsAnswer_data();
    void levelsAnswer();
    void budgetsUnderASecond_data();
    void budgetsUnderASecond();
    void clockOverTwoMovesPerControl();
    void depthAfterStop();
    void nodeBudget_data();
    void nodeBudget();
    void masterPlays();
    void levelValues_data();
    void levelValues();
    void newGameResets();
    void stopEndsSearch();
    void streamKeepsTheClock_data();
    void streamKeepsTheClock();
    void floodDuringThink();
    void depthWithinItsTime_data();
    void depthWithinItsTime();
    void quitDuringSearch();
    void commandsWaitForSearch();
    void analyzeWaitsForStop();
    void commandsInOrder_data();
    void commandsInOrder();
    void endOfInput_data();
    void endOfInput();
    void badInput_data();
    void badInput();
    void impossiblePosition_data();
    void impossiblePosition();
    void noLegalMove();
    void overlongLine_data();
    void overlongLine();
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
    QTest::addColumn<QString>("reason");
    QTest::newRow("unterminated quote") << "pos moves=\"32-28 19-23" << "the value of 'moves' has no closing quote";
    QTest::newRow("no name") << "level =5" << "an argument has no name";
    QTest::newRow("quoted command") << "\"go\" think" << "a line must start with a command name";
    QTest::newRow("command with value") << "go=think" << "the command 'go' cannot take a value";
    QTest::newRow("text after quote") << "pos moves=\"32-28\"x" << "no blank after the value of 'moves'";
    QTest::newRow("quote inside value") << "pos moves=32\"28" << "a quote inside the value of 'moves'";
    QTest::newRow("quote inside name") << "pos mo\"ves=1" << "a quote inside the word 'mo'";
}

void tst_hub::rejectLine()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    HubLine l;
    QString error;
    QVERIFY(!parseHubLine(text, l, error));
    QCOMPARE(error, reason);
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
    QTest::addColumn<QString>("reason");
    QTest::newRow("short") << StartPos.left(50) << "a position has 51 characters, not 50";
    QTest::newRow("long") << StartPos + "e" << "a position has 51 characters, not 52";
    QTest::newRow("side") << "X" + StartPos.mid(1) << "a position starts with W or B, not 'X'";
    QTest::newRow("piece") << StartPos.left(30) + "x" + StartPos.mid(31)
                           << "square 30 is 'x', not one of w b W B e";
    QTest::newRow("empty") << QString() << "a position has 51 characters, not 0";
}

void tst_hub::rejectPosition()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    board b(HubBoardSize);
    b.whiteToMove = 0;
    QString error;
    QVERIFY(!parseHubPosition(text, b, error));
    QCOMPARE(error, reason);
    QCOMPARE(b.whiteToMove, (unsigned char)0); // untouched
}

void tst_hub::otherBoardPositions_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("text");
    QTest::newRow("6") << 6 << "W" + QString(6, u'b') + QString(6, u'e') + QString(6, u'w');
    QTest::newRow("8") << 8 << "B" + QString(12, u'b') + QString(8, u'e') + QString(12, u'w');
    QTest::newRow("12") << 12 << "W" + QString(30, u'b') + QString(12, u'e') + QString(30, u'w');
}

// One character per playable square of the board, in the order of the square numbers.
void tst_hub::otherBoardPositions()
{
    QFETCH(int, size);
    QFETCH(QString, text);
    board b;
    QString error;
    QVERIFY2(parseHubPosition(text, b, error, size), qPrintable(error));
    board start(size);
    start.whiteToMove = text[0] == u'W';
    QCOMPARE(b.size, size);
    QCOMPARE(b.whiteToMove, start.whiteToMove);
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y)
            QCOMPARE(int(b.cells[x][y]), int(start.cells[x][y]));
    QCOMPARE(formatHubPosition(b), text);
    QVERIFY(!parseHubPosition(text, b, error, size == 12 ? 10 : 12));
    QCOMPARE(error, QStringLiteral("a position has %1 characters, not %2")
                        .arg(size == 12 ? 51 : 73).arg(text.size()));
}

void tst_hub::captureText()
{
    const MoveGenerator generator(Rules::International);
    const LegalMoves legal = generator.describe(Position(fen("W:W32:B27,17")));
    QCOMPARE(legal.size(), 1);
    QCOMPARE(formatHubMove(legal.first()), QString("32x12x27x17"));

    const LegalMoves start = generator.describe(Position(board(HubBoardSize)));
    QCOMPARE(formatHubMove(start.first()), QString("31-26"));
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
    const LegalMoves legal = MoveGenerator(Rules::International).describe(Position(::fen(fen)));
    QCOMPARE(findHubMove(text, legal) >= 0, found);
}

// A report as the Hub writes it: the score in men, the time in seconds, the
// line in the board's square numbers; a report without a line has no pv.
void tst_hub::infoOfAReport_data()
{
    QTest::addColumn<SearchReport>("report");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("info");
    const auto move = [](int fx, int fy, int tx, int ty, SquareSet taken = 0) {
        return Move(squares::bit(fx, fy), squares::bit(tx, ty), taken);
    };
    // 32-28 19x30, the capture taking 24.
    const SearchReport whole{12, 20, 1235, 480000, 500, {move(3, 3, 4, 4), move(6, 6, 8, 4, squares::at(7, 5))}};
    QTest::newRow("whole") << whole << 10
                           << "info depth=12 score=1.24 nodes=480000 nps=960000 time=0.500 pv=\"32-28 19x30\"";
    const SearchReport losing{3, 3, -999994, 90, 0, {move(0, 0, 1, 1)}};
    QTest::newRow("losing, no time") << losing << 10 << "info depth=3 score=-999.99 nodes=90 nps=0 time=0.000 pv=46-41";
    const SearchReport american{5, 7, -4, 9000, 3, {move(0, 0, 1, 1)}};
    QTest::newRow("8 squares") << american << 8 << "info depth=5 score=0.00 nodes=9000 nps=3000000 time=0.003 pv=29-25";
    const SearchReport bare{1, 1, 5, 9, 1, {}};
    QTest::newRow("no line") << bare << 10 << "info depth=1 score=0.01 nodes=9 nps=9000 time=0.001";
}

void tst_hub::infoOfAReport()
{
    QFETCH(SearchReport, report);
    QFETCH(int, size);
    QFETCH(QString, info);
    QCOMPARE(formatHubLine(QStringLiteral("info"), hubInfo(report, size)), info);
}

void tst_hub::handshake()
{
    const Run r = runSession({"hub", "init", "ping", "set-param name=x value=1", "frobnicate now", "quit",
                              "ping"});
    const QString threads = QString::number(std::min(QThread::idealThreadCount(), ComputerPlayer::MaxThreads));
    QCOMPARE(r.out, QStringList({"id name=Tavelo version=1.0.3 author=\"Tavelo developers\"",
                                 "param name=variant value=normal type=enum values=\"normal losing\"",
                                 "param name=engine value=master type=enum values=\"master classic\"",
                                 "param name=threads value=" + threads + " type=int min=1 max=8",
                                 "param name=rules value=international type=enum values=\"international american polish\"",
                                 "param name=size value=10 type=enum values=\"6 8 10 12\"",
                                 "param name=depth-time value=60 type=int min=1 max=86400",
                                 "param name=hash value=" + QString::number(TTable::DefaultMegabytes)
                                     + " type=int min=1 max=" + QString::number(TTable::MaxMegabytes),
                                 "wait",
                                 "ready", "pong"}));
}

void tst_hub::engineParams_data()
{
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<bool>("master");
    QTest::addColumn<int>("threads"); // 0: one a core, up to 8
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("hash"); // 0: the default
    QTest::newRow("defaults") << QStringList() << true << 0 << "" << 0;
    QTest::newRow("classic") << QStringList{"set-param name=engine value=classic"} << false << 0 << "" << 0;
    QTest::newRow("back to master")
        << QStringList{"set-param name=engine value=classic", "set-param name=engine value=master"} << true << 0 << "" << 0;
    QTest::newRow("unknown engine")
        << QStringList{"set-param name=engine value=classic", "set-param name=engine value=Master"} << false << 0
        << "set-param: engine is master or classic" << 0;
    QTest::newRow("one thread") << QStringList{"set-param name=threads value=1"} << true << 1 << "" << 0;
    QTest::newRow("eight threads") << QStringList{"set-param name=threads value=8"} << true << 8 << "" << 0;
    QTest::newRow("threads 0") << QStringList{"set-param name=threads value=3", "set-param name=threads value=0"}
                               << true << 3 << "set-param: threads is a whole number from 1 to 8" << 0;
    QTest::newRow("threads 9") << QStringList{"set-param name=threads value=3", "set-param name=threads value=9"}
                               << true << 3 << "set-param: threads is a whole number from 1 to 8" << 0;
    QTest::newRow("threads sign") << QStringList{"set-param name=threads value=2", "set-param name=threads value=+4"}
                                  << true << 2 << "set-param: threads is a whole number from 1 to 8" << 0;
    const QString hashError = QStringLiteral("set-param: hash is a whole number of megabytes from 1 to %1").arg(TTable::MaxMegabytes);
    QTest::newRow("hash 100") << QStringList{"set-param name=hash value=100"} << true << 0 << "" << 100;
    QTest::newRow("hash 0") << QStringList{"set-param name=hash value=8", "set-param name=hash value=0"} << true << 0
                            << hashError << 8;
    QTest::newRow("hash too large")
        << QStringList{"set-param name=hash value=8", "set-param name=hash value=" + QString::number(TTable::MaxMegabytes + 1)}
        << true << 0 << hashError << 8;
}

// The engine and its threads stay for the next games; a value refused leaves them as they were.
void tst_hub::engineParams()
{
    QFETCH(QStringList, params);
    QFETCH(bool, master);
    QFETCH(int, threads);
    QFETCH(QString, error);
    QFETCH(int, hash);
    ScriptInput in(params + QStringList{"new-game", "level depth=1", "go think", "<hold>", "quit"});
    QStringList out;
    HubSession s(&in, [&](const QString& l) {
        out.append(l);
        return true;
    });
    s.run();
    QCOMPARE(field(out, "error", "message"), error.isEmpty() ? QString() : error);
    QCOMPARE(s.computer().engine(), master ? ComputerPlayer::Engine::Master : ComputerPlayer::Engine::Classic);
    QCOMPARE(s.computer().threads(),
             threads > 0 ? threads : std::min(QThread::idealThreadCount(), ComputerPlayer::MaxThreads));
    QCOMPARE(s.computer().tableSize(), hash > 0 ? hash : TTable::DefaultMegabytes);
    QVERIFY(isLegal(board(HubBoardSize), field(out, "done", "move")));
}

void tst_hub::variant_data()
{
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<bool>("giveAway");
    QTest::addColumn<QString>("error");
    QTest::newRow("losing") << QStringList{"set-param name=variant value=losing"} << true << "";
    QTest::newRow("back to normal")
        << QStringList{"set-param name=variant value=losing", "set-param name=variant value=normal"} << false << "";
    QTest::newRow("unknown value")
        << QStringList{"set-param name=variant value=losing", "set-param name=variant value=suicide"} << true
        << "set-param: variant is normal or losing";
    QTest::newRow("another parameter") << QStringList{"set-param name=hash value=64"} << false << "";
}

// The variant chooses the give-away search, and stays for the next games.
void tst_hub::variant()
{
    QFETCH(QStringList, params);
    QFETCH(bool, giveAway);
    QFETCH(QString, error);
    const Run r = runSession(params + QStringList{"new-game", "level depth=1", "go think", "<hold>", "quit"});
    QCOMPARE(field(r.out, "error", "message"), error.isEmpty() ? QString() : error);
    QCOMPARE(r.giveAway, giveAway);
    QVERIFY(isLegal(board(HubBoardSize), field(r.out, "done", "move")));
}

void tst_hub::otherBoards_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("moves"); // played from the start before the think
    QTest::newRow("american 8") << "american" << 8 << "classic" << "22-18 11-15";
    QTest::newRow("american 8, master") << "american" << 8 << "master" << "22-18 11-15";
    QTest::newRow("international 6") << "international" << 6 << "classic" << "13-10";
    QTest::newRow("polish 12, master") << "polish" << 12 << "master" << "43-37 30-36";
    QTest::newRow("international 8") << "international" << 8 << "master" << "";
}

// Positions and moves in the board's own square numbers, the moves of its rules.
void tst_hub::otherBoards()
{
    QFETCH(QString, rules);
    QFETCH(int, size);
    QFETCH(QString, engine);
    QFETCH(QString, moves);
    Rules r;
    QVERIFY(notation::parseRules(rules, r));
    board start(size);
    const MoveGenerator generator(r);
    board after = start;
    for (const QString& m : moves.split(u' ', Qt::SkipEmptyParts)) {
        const LegalMoves legal = generator.describe(Position(after));
        const int i = findHubMove(m, legal, size);
        QVERIFY2(i >= 0, qPrintable(m));
        after = MoveGenerator::played(after, legal[i]);
    }
    const Run run = runSession({"set-param name=engine value=" + engine, "set-param name=threads value=1",
                                "set-param name=rules value=" + rules,
                                QStringLiteral("set-param name=size value=%1").arg(size), "level depth=2",
                                QStringLiteral("pos pos=%1 moves=\"%2\"").arg(formatHubPosition(start), moves),
                                "go think", "<hold>", "quit"});
    QCOMPARE(field(run.out, "error", "message"), QString());
    QCOMPARE(run.final.size, size);
    QCOMPARE(formatHubPosition(run.final), formatHubPosition(after));
    const QString done = field(run.out, "done", "move");
    QVERIFY2(findHubMove(done, generator.describe(Position(after)), size) >= 0, qPrintable(run.out.join('\n')));
}

void tst_hub::boardParams_data()
{
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("restarted");
    QTest::newRow("defaults") << QStringList() << Rules::International << 10 << "" << false;
    QTest::newRow("polish 6") << QStringList{"set-param name=size value=6", "set-param name=rules value=polish"}
                              << Rules::Polish << 6 << "" << true;
    QTest::newRow("american 10") << QStringList{"set-param name=rules value=american"} << Rules::American << 10 << ""
                                 << true;
    QTest::newRow("unknown rules") << QStringList{"set-param name=rules value=american", "set-param name=rules value=russian"}
                                   << Rules::American << 10 << "set-param: rules is one of international american polish"
                                   << true;
    QTest::newRow("size 7") << QStringList{"set-param name=size value=8", "set-param name=size value=7"}
                            << Rules::International << 8 << "set-param: size is one of 6 8 10 12" << true;
    QTest::newRow("size 010") << QStringList{"set-param name=size value=8", "set-param name=size value=010"}
                              << Rules::International << 8 << "set-param: size is one of 6 8 10 12" << true;
    QTest::newRow("size word") << QStringList{"set-param name=size value=ten"} << Rules::International << 10
                               << "set-param: size is one of 6 8 10 12" << false;
}

// The rules and the size start a game on the board, and stay for the next
// games; a value refused leaves them and the game as they were.
void tst_hub::boardParams()
{
    QFETCH(QStringList, params);
    QFETCH(Rules, rules);
    QFETCH(int, size);
    QFETCH(QString, error);
    QFETCH(bool, restarted);
    ScriptInput in(QStringList{"pos moves=\"32-28\""} + params
                   + QStringList{"level depth=1", "go think", "<hold>", "quit"});
    QStringList out;
    HubSession s(&in, [&](const QString& l) {
        out.append(l);
        return true;
    });
    s.run();
    QCOMPARE(s.game().rules(), rules);
    QCOMPARE(s.game().size(), size);
    QCOMPARE(s.game().position().size, size);
    const QStringList errors = out.filter(QRegularExpression("^error "));
    QStringList expected;
    if (!error.isEmpty())
        expected << formatHubLine("error", {{"message", error}});
    QCOMPARE(errors, expected);
    // The start of the board, or the game the parameters left alone.
    board now(size);
    if (!restarted) {
        const LegalMoves legal = MoveGenerator(rules).describe(Position(now));
        now = MoveGenerator::played(now, legal[findHubMove("32-28", legal)]);
    }
    QCOMPARE(formatHubPosition(s.game().position().view()), formatHubPosition(now));
    const QString done = field(out, "done", "move");
    QVERIFY2(findHubMove(done, MoveGenerator(rules).describe(Position(now)), size) >= 0, qPrintable(done));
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
    QTest::newRow("depth") << "level depth=2";
    QTest::newRow("nearly no clock") << "level time=0.3";
    QTest::newRow("moves to go") << "level time=0.5 moves=40 inc=0.01";
    QTest::newRow("short move time") << "level move-time=0.01";
    QTest::newRow("move time under a second") << "level move-time=0.6";
    QTest::newRow("nodes") << "level nodes=300";
}

// Every level answers by itself, on the real clock, with a legal move.
void tst_hub::levelsAnswer()
{
    QFETCH(QString, level);
    ScriptInput in({level, "go think", "<hold>", "quit"});
    QStringList out;
    HubSession s(&in, [&](const QString& l) {
        out.append(l);
        return true;
    });
    s.run();
    QVERIFY2(isLegal(board(HubBoardSize), field(out, "done", "move")), qPrintable(out.join('\n')));
}

void tst_hub::budgetsUnderASecond_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<qint64>("budget");
    QTest::newRow("move-time 0.2") << "level move-time=0.2" << qint64(200);
    QTest::newRow("move-time 0.01") << "level move-time=0.01" << qint64(10);
    QTest::newRow("time 0.3, sudden death") << "level time=0.3" << qint64(10);
    QTest::newRow("time 0.5, 40 moves, inc") << "level time=0.5 moves=40 inc=0.01" << qint64(19);
    QTest::newRow("move-time 2.5") << "level move-time=2.5" << qint64(2500);
}

// A budget is honoured to the millisecond, as the time per move and as the hard
// limit, and the think ends once the clock has passed it.
void tst_hub::budgetsUnderASecond()
{
    QFETCH(QString, level);
    QFETCH(qint64, budget);
    const Run r = runSession({level, "go think", "<time 5000>", "<hold>", "quit"});
    QCOMPARE(r.moveTimes, QList<qint64>{budget});
    QCOMPARE(r.lastLimits.ceilingMs, budget);
    QVERIFY(isLegal(board(HubBoardSize), field(r.out, "done", "move")));
}

// 10 s for every 2 moves, on the session's clock: each think is charged the
// time it took, and the third move opens a new period.
void tst_hub::clockOverTwoMovesPerControl()
{
    const Run r = runSession({"level time=10 moves=2", "go think", "<time 1500>", "<hold>", "go think",
                              "<time 3000>", "<hold>", "go think", "<time 5000>", "<hold>", "quit"});
    QCOMPARE(r.moveTimes, (QList<qint64>{2500, 2125, 3875}));
    QCOMPARE(r.clockLeft, (QList<qint64>{8500, 15500, 10500}));
    QCOMPARE(r.clockMovesToGo, (QList<int>{1, 2, 1}));
}

// The final info is the last completed iteration's, however far the broken
// one had gone.
void tst_hub::depthAfterStop()
{
    const Run r = runSession({"level infinite", "go think", "<polls 30>", "stop", "<hold>", "quit"});
    const int done = indexOf(r.out, "done");
    QVERIFY2(done >= 2, qPrintable(r.out.join('\n')));
    int deepest = 0;
    QString deepestScore;
    for (int i = 0; i < done - 1; ++i) {
        const int d = field(QStringList{r.out[i]}, "info", "depth").toInt();
        if (d > deepest) {
            deepest = d;
            deepestScore = field(QStringList{r.out[i]}, "info", "score");
        }
    }
    QVERIFY(deepest >= 3);
    const QStringList final{r.out[done - 1]};
    QCOMPARE(field(final, "info", "depth"), QString::number(deepest));
    QCOMPARE(field(final, "info", "score"), deepestScore);
    QCOMPARE(r.lastLimits.nodes, qint64(0));
}

// The master player, the Hub's own engine, keeps a node budget within a
// little of it on all its threads, and stops an endless think at stop.
void tst_hub::masterPlays()
{
    Run r = runSession({"set-param name=engine value=master", "level nodes=20000", "go think", "<polls 5000>",
                        "stop", "<hold>", "quit"});
    QVERIFY(r.lastSearch.limitStopped);
    QVERIFY2(r.lastSearch.nodes >= 20000 && r.lastSearch.nodes <= 25000, qPrintable(QString::number(r.lastSearch.nodes)));
    QVERIFY(isLegal(board(HubBoardSize), field(r.out, "done", "move")));
    QVERIFY(indexOf(r.out, "info") >= 0);
    r = runSession({"set-param name=engine value=master", "level infinite", "go think", "<polls 30>", "stop", "<hold>",
                    "quit"});
    QVERIFY2(indexOf(r.out, "done") >= 0, qPrintable(r.out.join('\n')));
    QVERIFY(isLegal(board(HubBoardSize), field(r.out, "done", "move")));
}

void tst_hub::nodeBudget_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<qint64>("nodes");
    QTest::newRow("nodes alone") << "level nodes=3000" << qint64(3000);
    QTest::newRow("with a depth") << "level depth=30 nodes=500" << qint64(500);
    QTest::newRow("with a move time") << "level move-time=100 nodes=2000" << qint64(2000);
}

// The search stops at the budget; no info ever counts more.
void tst_hub::nodeBudget()
{
    QFETCH(QString, level);
    QFETCH(qint64, nodes);
    // Should the budget fail, the stop comes long after it.
    const Run r = runSession({level, "go think", "<polls 5000>", "stop", "<hold>", "quit"});
    QCOMPARE(r.lastSearch.nodes, nodes);
    QVERIFY(r.lastSearch.limitStopped);
    int infos = 0;
    for (const QString& l : r.out)
        if (l.startsWith(QLatin1String("info "))) {
            ++infos;
            QVERIFY2(field(QStringList{l}, "info", "nodes").toLongLong() <= nodes, qPrintable(l));
        }
    QVERIFY(infos > 0);
    QVERIFY(isLegal(board(HubBoardSize), field(r.out, "done", "move")));
}

void tst_hub::levelValues_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("depth"); // reached by the think after them; 2 when the level stayed

    const QString depthError = QStringLiteral("level: depth is a whole number from 1 to 30");
    const QString moveTimeError = QStringLiteral("level: move-time is a number of seconds");
    QTest::newRow("depth 0") << QStringList{"level depth=0"} << depthError << 2;
    QTest::newRow("depth 31") << QStringList{"level depth=31"} << depthError << 2;
    QTest::newRow("depth word") << QStringList{"level depth=x"} << depthError << 2;
    QTest::newRow("depth sign") << QStringList{"level depth=+3"} << depthError << 2;
    QTest::newRow("depth empty") << QStringList{"level depth="} << depthError << 2;
    QTest::newRow("move-time negative") << QStringList{"level move-time=-1"} << moveTimeError << 2;
    QTest::newRow("move-time nan") << QStringList{"level move-time=nan"} << moveTimeError << 2;
    QTest::newRow("time infinite") << QStringList{"level time=inf"} << "level: time is a number of seconds" << 2;
    QTest::newRow("moves word") << QStringList{"level time=10 moves=x"} << "level: moves is a whole number" << 2;
    QTest::newRow("inc word") << QStringList{"level time=10 inc=y"} << "level: inc is a number of seconds" << 2;
    QTest::newRow("nodes 0") << QStringList{"level nodes=0"} << "level: nodes is a whole number from 1" << 2;
    QTest::newRow("good depth, bad nodes") << QStringList{"level depth=3 nodes=many"}
                                           << "level: nodes is a whole number from 1" << 2;
    QTest::newRow("unknown word") << QStringList{"level colour=red"} << "" << 2;
    QTest::newRow("unknown word beside depth") << QStringList{"level depth=3 colour=red"} << "" << 3;
    QTest::newRow("a new level drops the node budget") << QStringList{"level nodes=50", "level depth=3"} << ""
                                                       << 3;
}

// A malformed value is an error and leaves the level as it was; words the
// engine does not know are ignored.
void tst_hub::levelValues()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, error);
    QFETCH(int, depth);
    // A level gone wrong may think for ever: the stop comes long after depth 3.
    const Run r = runSession(QStringList{"level depth=2"} + lines
                             + QStringList{"go think", "<polls 3000>", "stop", "<hold>", "quit"});
    QStringList errors;
    for (const QString& l : r.out)
        if (l.startsWith(QLatin1String("error ")))
            errors << field(QStringList{l}, "error", "message");
    QCOMPARE(errors, error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(r.lastSearch.completedDepth, depth);
    QVERIFY(!r.lastSearch.limitStopped);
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
}

void tst_hub::streamKeepsTheClock_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("level");
    QTest::newRow("classic, move time") << "classic" << "level move-time=0.1";
    QTest::newRow("master, move time") << "master" << "level move-time=0.1";
    QTest::newRow("master, clock") << "master" << "level time=3 moves=30";
}

// Pings come without end, each a millisecond after the last: the search still
// ends at its time and answers, long before the stream does.
void tst_hub::streamKeepsTheClock()
{
    QFETCH(QString, engine);
    QFETCH(QString, level);
    QStringList script{"set-param name=engine value=" + engine, "set-param name=threads value=1", level, "go think"};
    const int pings = 100000;
    for (int i = 0; i < pings; ++i)
        script << "<time 1>" << "ping";
    script << "quit";
    ScriptInput in(script);
    QStringList out;
    qint64 doneAt = -1;
    HubSession s(&in, [&](const QString& l) {
        out.append(l);
        if (l.startsWith(QLatin1String("done")))
            doneAt = in.now;
        return true;
    }, [&in] { return in.now; });
    s.run();
    QVERIFY2(doneAt >= 0, "no move");
    QVERIFY2(doneAt < 1000, qPrintable(QString::number(doneAt)));
    QVERIFY(isLegal(board(HubBoardSize), field(out, "done", "move")));
    QCOMPARE(out.count("pong"), pings);
}

// A flood of commands during a think is kept up to the limit and read no
// further; the search ends on its clock, and then every command is carried out,
// in order, a backlog of new games as one.
void tst_hub::floodDuringThink()
{
    QStringList script{"set-param name=engine value=classic", "level move-time=0.1", "go think"};
    const int lines = 20 * HubSession::MaxPendingLines;
    for (int i = 0; i < lines; ++i)
        script << (i % 100 == 99 ? QStringLiteral("pos moves=\"32-28\"") : QStringLiteral("new-game"));
    script << "ping" << "quit";
    ScriptInput in(script);
    QStringList out;
    int keptAtDone = -1;
    HubSession* session = nullptr;
    // The clock moves on a millisecond each time it is read: the think ends with no more input read.
    HubSession s(&in, [&](const QString& l) {
        out.append(l);
        if (l.startsWith(QLatin1String("done")))
            keptAtDone = session->pendingLines();
        return true;
    }, [&in] { return ++in.now; });
    session = &s;
    s.run();
    QCOMPARE(keptAtDone, HubSession::MaxPendingLines);
    QCOMPARE(out.count("pong"), 1);
    QCOMPARE(out.last(), QString("pong"));
    QVERIFY(out.filter(QRegularExpression("^error")).isEmpty());
    // The last pos came after the last new-game.
    const QString last = formatHubPosition(s.game().position().view());
    QCOMPARE(last[0], u'B');
    QCOMPARE(last[28], u'w');
    QCOMPARE(last[32], u'e');
}

void tst_hub::depthWithinItsTime_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<qint64>("seconds"); // the limit
    QTest::addColumn<QString>("error");
    QTest::newRow("classic, by default") << "classic" << QStringList() << qint64(60) << "";
    QTest::newRow("master, by default") << "master" << QStringList() << qint64(60) << "";
    QTest::newRow("classic, 2 s") << "classic" << QStringList{"set-param name=depth-time value=2"} << qint64(2) << "";
    QTest::newRow("master, 2 s") << "master" << QStringList{"set-param name=depth-time value=2"} << qint64(2) << "";
    QTest::newRow("a limit refused") << "classic"
                                     << QStringList{"set-param name=depth-time value=2", "set-param name=depth-time value=0"}
                                     << qint64(2) << "set-param: depth-time is a whole number of seconds from 1 to 86400";
}

// Kings everywhere and captures 39 plies deep: depth 1 alone would take
// minutes. The think stops at its limit on the test clock, plays a legal
// move, and says so on the log stream. A think that ran on past its limit
// would be told to quit a while later, and answer nothing.
void tst_hub::depthWithinItsTime()
{
    QFETCH(QString, engine);
    QFETCH(QStringList, params);
    QFETCH(qint64, seconds);
    QFETCH(QString, error);
    const board dense = fen("B:WK3,K4,K6,K7,K8,13,18,K20,K21,23,K25,28,K30,31,K32,K33,36,K37,K38,43,44,K49,K50:"
                            "B1,K2,5,9,K10,11,K12,14,K15,16,K17,K19,K24,26,K34,K35,K39,41,K42,45,K47,K48");
    ScriptInput in(QStringList{"set-param name=engine value=" + engine, "set-param name=threads value=1"} + params
                   + QStringList{"level depth=1", "pos pos=" + formatHubPosition(dense), "go think",
                                 QStringLiteral("<time %1>").arg(seconds * 1000 + 1), "<polls 2000>", "quit"});
    QStringList out;
    QTemporaryFile log;
    QVERIFY(log.open());
    fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(log.handle(), STDERR_FILENO);
    {
        HubSession s(&in, [&](const QString& l) {
            out.append(l);
            return true;
        }, [&in] { return in.now; });
        s.run();
    }
    fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    QCOMPARE(field(out, "error", "message"), error.isEmpty() ? QString() : error);
    QVERIFY2(isLegal(dense, field(out, "done", "move")), qPrintable(out.join('\n')));
    log.seek(0);
    const QByteArray said = log.readAll();
    QVERIFY2(said.contains(QStringLiteral("tavelo-hub: level depth=1 stopped at its limit of %1 s (set-param name=depth-time) after depth 0")
                               .arg(seconds).toUtf8()),
             said.constData());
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
    const QString single = "pos pos=Wb" + QString(44, u'e') + "w" + QString(4, u'e');
    const Run r = runSession({single, "go analyze", "<hold>", "ping", "stop", "ping", "quit"});
    const int done = indexOf(r.out, "done");
    QVERIFY2(done > indexOf(r.out, "pong"), qPrintable(r.out.join('\n')));
    QCOMPARE(field(r.out, "done", "move"), QString("46-41"));
    QCOMPARE(r.out.last(), QString("pong"));

    // Another command ends the analysis and is then carried out.
    const Run r2 = runSession({single, "go analyze", "<hold>", "hub"});
    const int done2 = indexOf(r2.out, "done");
    QVERIFY2(done2 >= 0 && r2.out[done2].startsWith("done move=") && r2.out.value(done2 + 1).startsWith("id "),
             qPrintable(r2.out.join('\n')));
    QCOMPARE(r2.out.last(), QString("wait"));
}

// An analysis that ends by itself (here a won game at 4 plies), then a new
// position and level and a think: each done answers its own search, and the
// commands run in the order they came, whether they arrived during the
// analysis or after it.
void tst_hub::commandsInOrder_data()
{
    QTest::addColumn<QStringList>("script");
    const QString analysed = "pos pos=WeeeeeeeeeeeeeeeeweBeeeeeeeeWeeeeeeeebeeeeeeBeeweeW";
    const QString start = "pos pos=" + StartPos;
    QTest::newRow("during the analysis") << QStringList{analysed, "go analyze", start, "level depth=1", "<hold>",
                                                        "ping", "go think", "<hold>", "quit"};
    QTest::newRow("after it ended") << QStringList{analysed, "go analyze", "<hold>", start, "level depth=1",
                                                   "ping", "go think", "<hold>", "quit"};
}

void tst_hub::commandsInOrder()
{
    QFETCH(QStringList, script);
    const Run r = runSession(script);
    QStringList dones;
    for (const QString& l : r.out)
        if (l.startsWith(QLatin1String("done")))
            dones << field(QStringList{l}, "done", "move");
    QCOMPARE(dones.size(), 2);
    // The ping came after the new position: the analysis was answered before it.
    QVERIFY2(indexOf(r.out, "done") < indexOf(r.out, "pong"), qPrintable(r.out.join('\n')));
    board analysed;
    QString e;
    QVERIFY(parseHubPosition(script[0].mid(8), analysed, e));
    QCOMPARE(dones[0], QString("28x10x19"));
    QVERIFY(isLegal(analysed, dones[0]));
    QVERIFY2(isLegal(board(HubBoardSize), dones[1]), qPrintable(r.out.join('\n')));
    QCOMPARE(field(QStringList{r.out[r.out.size() - 2]}, "info", "depth"), QString("1"));
}

void tst_hub::endOfInput_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::newRow("during a deep think") << QStringList{"level depth=30", "go think"};
    QTest::newRow("during a timed think") << QStringList{"level move-time=1000", "go think"};
    QTest::newRow("during an analysis") << QStringList{"go analyze"};
    const QString single = "pos pos=Wb" + QString(44, u'e') + "w" + QString(4, u'e');
    QTest::newRow("while an analysis waits") << QStringList{single, "go analyze"};
}

// The GUI has gone: the engine quits at once, even in the middle of a search.
void tst_hub::endOfInput()
{
    QFETCH(QStringList, script);
    const Run r = runSession(script);
    QVERIFY2(r.readsAfterEnd <= 2, qPrintable(QString::number(r.readsAfterEnd)));
    QCOMPARE(indexOf(r.out, "done"), -1);
}

void tst_hub::badInput_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unreadable line") << "pos moves=\"32-28" << "the value of 'moves' has no closing quote";
    QTest::newRow("go alone") << "go" << "go: think or analyze expected";
    QTest::newRow("ponder") << "go ponder" << "go: pondering is not supported";
    QTest::newRow("bad position") << "pos pos=Wxyz" << "pos: a position has 51 characters, not 4";
    QTest::newRow("illegal second move") << "pos moves=\"32-28 32-28\"" << "pos: 32-28 is not a legal move";
    QTest::newRow("illegal first move") << "pos moves=\"32-26\"" << "pos: 32-26 is not a legal move";
}

// Each bad command gets one error with its reason, the next command is
// answered, and a failed pos leaves the position as it was.
void tst_hub::badInput()
{
    QFETCH(QString, line);
    QFETCH(QString, reason);
    const Run r = runSession({line, "ping"});
    QCOMPARE(r.out.size(), 2);
    QCOMPARE(field(QStringList{r.out[0]}, "error", "message"), reason);
    QCOMPARE(r.out[1], QString("pong"));
    QCOMPARE(formatHubPosition(r.final), StartPos);
}

void tst_hub::impossiblePosition_data()
{
    QTest::addColumn<QString>("squares"); // 50 of w b W B e
    QTest::addColumn<QString>("reason");
    const QString empty(50, u'e');
    QTest::newRow("white man crowned") << QString(empty).replace(2, 1, u'w').replace(30, 1, u'b')
                                       << "pos: a white man on square 3, where it would be a king";
    QTest::newRow("black man crowned") << QString(empty).replace(47, 1, u'b').replace(30, 1, u'w')
                                       << "pos: a black man on square 48, where it would be a king";
    QTest::newRow("with moves") << QString(empty).replace(46, 1, u'b').replace(30, 1, u'w')
                                << "pos: a black man on square 47, where it would be a king";
}

// A position no game can come to is refused as DXP and a FEN refuse it; the
// engine keeps the position it had and thinks from there.
void tst_hub::impossiblePosition()
{
    QFETCH(QString, squares);
    QFETCH(QString, reason);
    const QString line = QTest::currentDataTag() == QLatin1String("with moves")
                             ? "pos pos=W" + squares + " moves=\"31-26\""
                             : "pos pos=W" + squares;
    const Run r = runSession({"pos moves=\"32-28\"", line, "level depth=1", "go think", "<hold>", "quit"});
    QCOMPARE(field(r.out, "error", "message"), reason);
    const board kept = fen("B:W28,31,33-50:B1-20");
    QCOMPARE(formatHubPosition(r.final), formatHubPosition(kept));
    QVERIFY2(isLegal(kept, field(r.out, "done", "move")), qPrintable(r.out.join('\n')));
}

void tst_hub::noLegalMove()
{
    const Run r = runSession({"pos pos=Wb" + QString(49, u'e'), "go think", "<hold>", "quit"});
    QCOMPARE(r.out, QStringList({"done"}));
}

void tst_hub::overlongLine_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::newRow("idle") << QStringList{"<overflow>", "ping", "level depth=1", "go think", "<hold>", "quit"};
    QTest::newRow("during a think")
        << QStringList{"level infinite", "go think", "<overflow>", "ping", "<polls 3>", "stop", "<hold>", "quit"};
}

// Reported once, when it comes: before the answer to the line after it.
void tst_hub::overlongLine()
{
    QFETCH(QStringList, script);
    const Run r = runSession(script);
    const QString error = QStringLiteral("error message=\"a line too long was dropped\"");
    QCOMPARE(r.out.count(error), 1);
    const int e = r.out.indexOf(error);
    QVERIFY2(e < indexOf(r.out, "pong") && indexOf(r.out, "pong") < indexOf(r.out, "done"),
             qPrintable(r.out.join('\n')));
}

// A line too long is reported as soon as it outgrows the limit, once however
// long it goes on, and a waiting read returns then rather than at the next line.
void tst_hub::longLineDropped()
{
    int fds[2];
    QVERIFY(::pipe(fds) == 0);
    FdInput in(fds[0]);
    const QByteArray big(3 * FdInput::MaxLine, 'a');
    // Written in pieces so the pipe never blocks: the reader drains between them.
    QString line;
    int reports = 0;
    for (int off = 0; off < big.size(); off += 32768) {
        const QByteArray part = big.mid(off, 32768);
        QCOMPARE(::write(fds[1], part.constData(), part.size()), ssize_t(part.size()));
        QVERIFY(!in.readLine(line, 0));
        if (in.takeOverflow()) {
            ++reports;
            QVERIFY2(off + part.size() > FdInput::MaxLine && off <= FdInput::MaxLine, "not when it outgrew the limit");
        }
    }
    QCOMPARE(reports, 1);
    const char tail[] = "aaa\nping\r\nquit";
    QVERIFY(::write(fds[1], tail, sizeof tail - 1) == ssize_t(sizeof tail - 1));
    ::close(fds[1]);
    QVERIFY(in.readLine(line, 1000));
    QCOMPARE(line, QString("ping"));
    QVERIFY(!in.takeOverflow());
    QVERIFY(in.readLine(line, 1000)); // the last line needs no newline
    QCOMPARE(line, QString("quit"));
    QVERIFY(!in.readLine(line, 1000));
    QVERIFY(in.atEnd());
    ::close(fds[0]);

    // All there at once, for a reader that waits: it hears of the long line first.
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(QByteArray(FdInput::MaxLine + 10, 'a') + "\nping\n");
    file.flush();
    const int fd = ::open(qPrintable(file.fileName()), O_RDONLY);
    QVERIFY(fd >= 0);
    FdInput waiting(fd);
    QVERIFY(!waiting.readLine(line, -1));
    QVERIFY(waiting.takeOverflow());
    QVERIFY(waiting.readLine(line, -1));
    QCOMPARE(line, QString("ping"));
    QVERIFY(!waiting.takeOverflow());
    ::close(fd);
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
    // The input closes in the middle of a search that would never end by itself.
    p.write("go think\n");
    QVERIFY(readUntil("info").last().startsWith("info depth="));
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(!p.readAllStandardOutput().contains("done"));
}

QTEST_GUILESS_MAIN(tst_hub)
#include "tst_hub.moc"
