#include "ruleset.h"
#include "matchgame.h"
#include "matchoptions.h"
#include "sprt.h"

#include "computerplayer.h"
#include "game.h"
#include "movegen.h"
#include "notation.h"
#include "position.h"
#include "thinkstatistic.h"

#include "lockedposition.h"
#include "recordingseam.h"
#include "toolrun.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <memory>
#include <numeric>

namespace {

ToolRun runTool(const QStringList& args)
{
    return ::runTool(QStringLiteral(TAVELO_MATCH_EXE), args);
}

// The move of `list` whose text (the whole path) is `text`, or -1.
int findPath(const QString& text, const LegalMoves& list, int size)
{
    for (int i = 0; i < list.size(); ++i)
        if (notation::moveText(list[i], size).section(u' ', 0, 0) == text)
            return i;
    return -1;
}

// The moves of a match's game played again on a game of its own from `start`,
// as far as each is legal and the game has not ended before it.
Game replay(Rules rules, int size, bool giveAway, const board& start, const QStringList& moves)
{
    Game g;
    g.start(rules, size, giveAway, Position(start));
    for (const QString& text : moves)
        if (g.end().over() || !g.play(findPath(text, g.legalMoves(), size)))
            break;
    return g;
}

} // namespace

class tst_match : public QObject {
    Q_OBJECT

private slots:
    void args_data();
    void args();
    void badArgs_data();
    void badArgs();
    void playerArgs_data();
    void playerArgs();
    void hubArgs_data();
    void hubArgs();
    void levels_data();
    void levels();
    void score_data();
    void score();
    void sprt_data();
    void sprt();
    void drawRule_data();
    void drawRule();
    void repetitionThroughTheTool();
    void gameReplays_data();
    void gameReplays();
    void finishedPosition();
    void toolOutput();
    void fenFromPipe();
    void toolBadInput_data();
    void toolBadInput();
    void jobsKeepTheGames();
};

void tst_match::args_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("giveAway");
    QTest::addColumn<int>("games");
    QTest::addColumn<QString>("fenFile");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");

    QTest::newRow("defaults") << QStringList{"2", "0"} << Rules::International << 10 << false << 2 << ""
                              << "2 sec/move" << "Easy 1";
    QTest::newRow("everything") << QStringList{"--rules", "american", "--size", "8", "--give-away", "--games",
                                               "20", "--fen-file", "p.fen", "d3", "7"}
                                << Rules::American << 8 << true << 20 << "p.fen" << "depth 3"
                                << "infinite (until break)";
    QTest::newRow("equals form") << QStringList{"--rules=polish", "--size=12", "--games=1", "d30", "d1"}
                                 << Rules::Polish << 12 << false << 1 << "" << "depth 30" << "depth 1";
    QTest::newRow("levels first") << QStringList{"1", "6", "--size", "6"} << Rules::International << 6
                                  << false << 2 << "" << "Easy 2" << "1 min/move";
    QTest::newRow("node budget") << QStringList{"n20000", "d6"} << Rules::International << 10 << false << 2 << ""
                                 << "20000 nodes" << "depth 6";
    QTest::newRow("the most games") << QStringList{"--games", "100000000", "0", "1"} << Rules::International << 10
                                    << false << 100000000 << "" << "Easy 1" << "Easy 2";
}

void tst_match::args()
{
    QFETCH(QStringList, args);
    QFETCH(Rules, rules);
    QFETCH(int, size);
    QFETCH(bool, giveAway);
    QFETCH(int, games);
    QFETCH(QString, fenFile);
    QFETCH(QString, a);
    QFETCH(QString, b);
    MatchOptions o;
    QString error;
    QVERIFY2(parseMatchArgs(args, o, error), qPrintable(error));
    QVERIFY(o.rules == rules);
    QCOMPARE(o.size, size);
    QCOMPARE(o.giveAway, giveAway);
    QCOMPARE(o.games, games);
    QCOMPARE(o.fenFile, fenFile);
    QCOMPARE(o.a.name(), a);
    QCOMPARE(o.b.name(), b);
}

void tst_match::badArgs_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason");
    const QString twoLevels = QStringLiteral("two levels expected, LEVEL_A and LEVEL_B");
    const auto level = [](const char* text) {
        return QStringLiteral("level '%1': a level is 0 to 8, a depth d1 to d30 or a node budget n1 to n1000000000")
            .arg(QLatin1String(text));
    };
    const auto depth = [](const char* text) {
        return QStringLiteral("level '%1': a fixed depth is d1 to d30").arg(QLatin1String(text));
    };
    const auto nodes = [](const char* text) {
        return QStringLiteral("level '%1': a node budget is n1 to n1000000000").arg(QLatin1String(text));
    };
    QTest::newRow("no levels") << QStringList() << twoLevels;
    QTest::newRow("one level") << QStringList{"2"} << twoLevels;
    QTest::newRow("three levels") << QStringList{"2", "0", "1"} << "too many arguments: '1'";
    QTest::newRow("level 9") << QStringList{"9", "0"} << level("9");
    QTest::newRow("negative level") << QStringList{"0", "-1"} << "unknown option '-1'";
    QTest::newRow("level word") << QStringList{"easy", "0"} << level("easy");
    QTest::newRow("level 02") << QStringList{"02", "0"} << level("02");
    QTest::newRow("depth 0") << QStringList{"d0", "0"} << depth("d0");
    QTest::newRow("depth 31") << QStringList{"d31", "0"} << depth("d31");
    QTest::newRow("depth sign") << QStringList{"d+3", "0"} << depth("d+3");
    QTest::newRow("depth empty") << QStringList{"d", "0"} << depth("d");
    QTest::newRow("depth blank") << QStringList{"d 3", "0"} << depth("d 3");
    QTest::newRow("depth trailing blank") << QStringList{"d3 ", "0"} << depth("d3 ");
    QTest::newRow("nodes 0") << QStringList{"0", "n0"} << nodes("n0");
    QTest::newRow("nodes too many") << QStringList{"n1000000001", "0"} << nodes("n1000000001");
    QTest::newRow("nodes sign") << QStringList{"n+5", "0"} << nodes("n+5");
    QTest::newRow("nodes empty") << QStringList{"n", "0"} << nodes("n");
    QTest::newRow("nodes word") << QStringList{"n2k", "0"} << nodes("n2k");
    QTest::newRow("unknown option") << QStringList{"--fast", "2", "0"} << "unknown option '--fast'";
    QTest::newRow("unknown rules") << QStringList{"--rules", "russian", "2", "0"}
                                   << "unknown rules 'russian' (international, american or polish)";
    QTest::newRow("size 9") << QStringList{"--size", "9", "2", "0"} << "board size '9' is not 6, 8, 10 or 12";
    QTest::newRow("size 010") << QStringList{"--size", "010", "2", "0"} << "board size '010' is not 6, 8, 10 or 12";
    QTest::newRow("size missing") << QStringList{"2", "0", "--size"} << "option --size needs a value";
    QTest::newRow("games 0") << QStringList{"--games", "0", "2", "0"}
                             << "number of games '0' is not a whole number from 1 to 100000000";
    QTest::newRow("games word") << QStringList{"--games", "ten", "2", "0"}
                                << "number of games 'ten' is not a whole number from 1 to 100000000";
    QTest::newRow("games past the limit") << QStringList{"--games", "100000001", "2", "0"}
                                          << "number of games '100000001' is not a whole number from 1 to 100000000";
    QTest::newRow("games, the largest int") << QStringList{"--games", "2147483647", "2", "0"}
                                            << "number of games '2147483647' is not a whole number from 1 to 100000000";
    QTest::newRow("fen file empty") << QStringList{"--fen-file=", "2", "0"} << "option --fen-file needs a file name";
    QTest::newRow("give-away value") << QStringList{"--give-away=1", "2", "0"} << "option --give-away takes no value";
    const auto master = [](const char* text) {
        return QStringLiteral("level '%1': the master player's time is m0.001 to m86400 seconds a move")
            .arg(QLatin1String(text));
    };
    const auto masterNodes = [](const char* text) {
        return QStringLiteral("level '%1': the master player's node budget is mn1 to mn1000000000")
            .arg(QLatin1String(text));
    };
    QTest::newRow("master no time") << QStringList{"m", "0"} << master("m");
    QTest::newRow("master 0") << QStringList{"m0", "0"} << master("m0");
    QTest::newRow("master 0.0001") << QStringList{"m0.0001", "0"} << master("m0.0001");
    QTest::newRow("master point alone") << QStringList{"m2.", "0"} << master("m2.");
    QTest::newRow("master no whole part") << QStringList{"m.5", "0"} << master("m.5");
    QTest::newRow("master comma") << QStringList{"m0,5", "0"} << master("m0,5");
    QTest::newRow("master sign") << QStringList{"m+2", "0"} << master("m+2");
    QTest::newRow("master exponent") << QStringList{"m1e3", "0"} << master("m1e3");
    QTest::newRow("master a day and more") << QStringList{"m86400.001", "0"} << master("m86400.001");
    QTest::newRow("master nodes 0") << QStringList{"0", "mn0"} << masterNodes("mn0");
    QTest::newRow("master nodes empty") << QStringList{"0", "mn"} << masterNodes("mn");
    QTest::newRow("master nodes word") << QStringList{"0", "mn2k"} << masterNodes("mn2k");
    QTest::newRow("master nodes too many") << QStringList{"0", "mn1000000001"} << masterNodes("mn1000000001");
    QTest::newRow("master with tables, no time") << QStringList{"mt", "0"} << master("mt");
    QTest::newRow("master with tables, nodes 0") << QStringList{"0", "mtn0"} << masterNodes("mtn0");
    QTest::newRow("master with the game's evaluation, no time") << QStringList{"mg", "0"} << master("mg");
    QTest::newRow("jobs 0") << QStringList{"--jobs", "0", "2", "0"}
                            << "number of jobs '0' is not a whole number from 1 to 64";
    QTest::newRow("jobs 65") << QStringList{"--jobs=65", "2", "0"}
                             << "number of jobs '65' is not a whole number from 1 to 64";
    QTest::newRow("jobs word") << QStringList{"--jobs", "all", "2", "0"}
                               << "number of jobs 'all' is not a whole number from 1 to 64";
    QTest::newRow("jobs missing") << QStringList{"2", "0", "--jobs"} << "option --jobs needs a value";
    QTest::newRow("threads 0") << QStringList{"--threads", "0", "m2", "0"}
                               << "number of threads '0' is not a whole number from 1 to 8";
    QTest::newRow("threads 9") << QStringList{"--threads", "9", "m2", "0"}
                               << "number of threads '9' is not a whole number from 1 to 8";
    QTest::newRow("hub without a command") << QStringList{"m2", "hub: "}
                                           << "level 'hub: ': a hub player needs the command of its engine";
    const QString hubLimit = QStringLiteral("level '%1': a hub player's limit is m<seconds>, n<nodes> or d<plies>");
    QTest::newRow("hub limit unknown") << QStringList{"hub/x:e", "m2"} << hubLimit.arg("hub/x:e");
    QTest::newRow("hub limit a level") << QStringList{"hub/3:e", "m2"} << hubLimit.arg("hub/3:e");
    QTest::newRow("hub limit with tables") << QStringList{"hub/mt2:e", "m2"} << hubLimit.arg("hub/mt2:e");
    QTest::newRow("hub, not a hub") << QStringList{"hubx", "m2"}
                                    << "level 'hubx': a hub player is hub:COMMAND or hub/LIMIT:COMMAND";
    QTest::newRow("hub against infinite") << QStringList{"hub:e", "7"}
                                          << "level '7' has no limit for the hub player to take: give it one, as in hub/m2:COMMAND";
    QTest::newRow("two hubs, no limit") << QStringList{"hub:e", "hub:f"}
                                        << "level 'hub:f' has no limit for the hub player to take: give it one, as in hub/m2:COMMAND";
    QTest::newRow("hub grace 0") << QStringList{"--hub-grace", "0", "m2", "0"}
                                 << "option --hub-grace: '0' is not 0.001 to 86400 seconds";
    QTest::newRow("hub timeout word") << QStringList{"--hub-timeout=soon", "m2", "0"}
                                      << "option --hub-timeout: 'soon' is not 0.001 to 86400 seconds";
    const QString sprt = QStringLiteral("option --sprt: '%1' are not two Elo differences from -400 to 400, the first below the second");
    QTest::newRow("sprt one value") << QStringList{"m2", "0", "--sprt", "5"} << "option --sprt needs a value";
    QTest::newRow("sprt attached") << QStringList{"--sprt=0", "5", "m2", "0"} << "option --sprt takes two values: --sprt ELO0 ELO1";
    QTest::newRow("sprt reversed") << QStringList{"--sprt", "5", "0", "m2", "0"} << sprt.arg("5 0");
    QTest::newRow("sprt equal") << QStringList{"--sprt", "5", "5", "m2", "0"} << sprt.arg("5 5");
    QTest::newRow("sprt too far") << QStringList{"--sprt", "0", "401", "m2", "0"} << sprt.arg("0 401");
    QTest::newRow("sprt not a number") << QStringList{"--sprt", "nan", "5", "m2", "0"} << sprt.arg("nan 5");
}

void tst_match::hubArgs_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QStringList>("command"); // the hub player's, A's or else B's
    QTest::addColumn<int>("games");
    QTest::newRow("a master's time") << QStringList{"m2", "hub:../engine  --x 1 "} << "master 2 s"
                                     << "hub:../engine --x 1 (2 s a move)" << QStringList{"../engine", "--x", "1"} << 2;
    QTest::newRow("split at tabs, no quotes") << QStringList{"m2", "hub:e\t-v\t\"a b\""} << "master 2 s"
                                              << "hub:e -v \"a b\" (2 s a move)" << QStringList{"e", "-v", "\"a", "b\""} << 2;
    QTest::newRow("a master's nodes") << QStringList{"hub:e", "mn20000"} << "hub:e (20000 nodes)"
                                      << "master 20000 nodes" << QStringList{"e"} << 2;
    QTest::newRow("a level's time") << QStringList{"hub:e", "3"} << "hub:e (5 s a move)" << "5 sec/move"
                                    << QStringList{"e"} << 2;
    QTest::newRow("a level's depth") << QStringList{"0", "hub:e"} << "Easy 1" << "hub:e (depth 1)"
                                     << QStringList{"e"} << 2;
    QTest::newRow("the master level") << QStringList{"hub:e", "8"} << "hub:e (5 s a move)" << "Master (5 sec/move)"
                                      << QStringList{"e"} << 2;
    QTest::newRow("its own limit") << QStringList{"hub/m0.25:e", "d3"} << "hub:e (0.25 s a move)" << "depth 3"
                                   << QStringList{"e"} << 2;
    QTest::newRow("two hubs, one limit") << QStringList{"hub/d4:a b", "hub:c"} << "hub:a b (depth 4)"
                                         << "hub:c (depth 4)" << QStringList{"a", "b"} << 2;
    QTest::newRow("nodes against a limit") << QStringList{"hub/n300:e", "7"} << "hub:e (300 nodes)"
                                           << "infinite (until break)" << QStringList{"e"} << 2;
    QTest::newRow("sprt") << QStringList{"--sprt", "-5", "5", "hub:e", "m1"} << "hub:e (1 s a move)" << "master 1 s"
                          << QStringList{"e"} << 100000;
    QTest::newRow("sprt, games given") << QStringList{"--games", "300", "--sprt", "0", "5", "hub:e", "m1"}
                                       << "hub:e (1 s a move)" << "master 1 s" << QStringList{"e"} << 300;
}

// A hub player's command is split at blanks, with no shell, and it takes the
// other player's limit when it has none of its own.
void tst_match::hubArgs()
{
    QFETCH(QStringList, args);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QStringList, command);
    QFETCH(int, games);
    MatchOptions o;
    QString error;
    QVERIFY2(parseMatchArgs(args, o, error), qPrintable(error));
    QCOMPARE(o.a.name(), a);
    QCOMPARE(o.b.name(), b);
    QCOMPARE((o.a.isHub() ? o.a : o.b).hubCommand, command);
    QCOMPARE(o.games, games);
    QCOMPARE(o.sprt, args.contains("--sprt"));
    QVERIFY(!o.a.playsMaster() || !o.a.isHub());
}

void tst_match::playerArgs_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("a");
    QTest::addColumn<bool>("aMaster");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("bMaster");
    QTest::addColumn<int>("jobs");
    QTest::addColumn<int>("threads");
    QTest::newRow("defaults") << QStringList{"m2", "3"} << "master 2 s" << true << "5 sec/move" << false << 1 << 1;
    QTest::newRow("decimal seconds") << QStringList{"m0.5", "mn20000", "--jobs", "4"} << "master 0.5 s" << true
                                     << "master 20000 nodes" << true << 4 << 1;
    QTest::newRow("master level") << QStringList{"8", "n100", "--threads=8", "--jobs=64"}
                                  << "Master (5 sec/move)" << true << "100 nodes" << false << 64 << 8;
    QTest::newRow("thousandths") << QStringList{"m0.001", "m86400"} << "master 0.001 s" << true << "master 86400 s"
                                 << true << 1 << 1;
    QTest::newRow("with tables") << QStringList{"mt2", "mtn20000"} << "master 2 s with tables" << true
                                 << "master 20000 nodes with tables" << true << 1 << 1;
    QTest::newRow("with the game's evaluation") << QStringList{"mg2", "mgn20000"}
                                                << "master 2 s with the game's evaluation" << true
                                                << "master 20000 nodes with the game's evaluation" << true << 1 << 1;
}

void tst_match::playerArgs()
{
    QFETCH(QStringList, args);
    QFETCH(QString, a);
    QFETCH(bool, aMaster);
    QFETCH(QString, b);
    QFETCH(bool, bMaster);
    QFETCH(int, jobs);
    QFETCH(int, threads);
    MatchOptions o;
    QString error;
    QVERIFY2(parseMatchArgs(args, o, error), qPrintable(error));
    QCOMPARE(o.a.name(), a);
    QCOMPARE(o.b.name(), b);
    QCOMPARE(o.jobs, jobs);
    QCOMPARE(o.threads, threads);
    // The engine and the threads reach the players as the game sets them up.
    const auto engine = [](bool master) {
        return master ? ComputerPlayer::Engine::Master : ComputerPlayer::Engine::Classic;
    };
    ComputerPlayer pa(Rules::International);
    ComputerPlayer pb(Rules::International);
    pa.setEngine(engine(!aMaster));
    pb.setEngine(engine(!bMaster));
    o.a.apply(pa, o.threads);
    o.b.apply(pb, o.threads);
    QCOMPARE(pa.engine(), engine(aMaster));
    QCOMPARE(pb.engine(), engine(bMaster));
    QCOMPARE(pa.endgameTables(), a.endsWith(QLatin1String("with tables")));
    QCOMPARE(pb.endgameTables(), b.endsWith(QLatin1String("with tables")));
    QCOMPARE(pa.learnedEvaluation(), !a.endsWith(QLatin1String("the game's evaluation")));
    QCOMPARE(pb.learnedEvaluation(), !b.endsWith(QLatin1String("the game's evaluation")));
    QCOMPARE(pa.threads(), threads);
}

void tst_match::badArgs()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    MatchOptions o;
    QString error;
    QVERIFY(!parseMatchArgs(args, o, error));
    QCOMPARE(error, reason);
}

// What each kind of level holds its player to: the game's levels as their
// table has them, a depth or a node budget with the timed levels' small random
// term, the master player without one, so that a node budget repeats its games.
void tst_match::levels_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<int>("depth");
    QTest::addColumn<qint64>("moveMs");
    QTest::addColumn<qint64>("ceilingMs");
    QTest::addColumn<qint64>("nodes");
    QTest::addColumn<int>("randRange");
    const qint64 none = SearchLimits::NoLimit;
    const qint64 untimed = SearchLimits::NoTime;
    QTest::newRow("Easy 1") << "0" << 1 << untimed << none << qint64(0) << 1000;
    QTest::newRow("Easy 2") << "1" << 2 << untimed << none << qint64(0) << 400;
    QTest::newRow("2 sec") << "2" << 0 << qint64(2000) << qint64(8000) << qint64(0) << 5;
    QTest::newRow("1 min") << "6" << 0 << qint64(60000) << qint64(240000) << qint64(0) << 5;
    QTest::newRow("infinite") << "7" << 0 << untimed << none << qint64(0) << 5;
    QTest::newRow("master 5 s") << "8" << 0 << qint64(5000) << qint64(20000) << qint64(0) << 1;
    QTest::newRow("depth 6") << "d6" << 6 << untimed << none << qint64(0) << 5;
    QTest::newRow("20000 nodes") << "n20000" << 0 << untimed << none << qint64(20000) << 5;
    QTest::newRow("master 2 s") << "m2" << 0 << qint64(2000) << qint64(8000) << qint64(0) << 1;
    QTest::newRow("master half a second") << "m0.5" << 0 << qint64(500) << qint64(2000) << qint64(0) << 1;
    QTest::newRow("master 1.25 s") << "m1.25" << 0 << qint64(1250) << qint64(5000) << qint64(0) << 1;
    QTest::newRow("master 2 s with tables") << "mt2" << 0 << qint64(2000) << qint64(8000) << qint64(0) << 1;
    QTest::newRow("master node budget") << "mn20000" << 0 << untimed << none << qint64(20000) << 1;
}

void tst_match::levels()
{
    QFETCH(QString, level);
    QFETCH(int, depth);
    QFETCH(qint64, moveMs);
    QFETCH(qint64, ceilingMs);
    QFETCH(qint64, nodes);
    QFETCH(int, randRange);
    MatchLevel l;
    QString error;
    QVERIFY2(parseMatchLevel(level, l, error), qPrintable(error));
    const SearchLimits limits = l.limits();
    QCOMPARE(limits.depth, depth);
    QCOMPARE(limits.moveTimeMs, moveMs);
    QCOMPARE(limits.ceilingMs, ceilingMs);
    QCOMPARE(limits.nodes, nodes);
    QCOMPARE(limits.randRange, randRange);
    QVERIFY(!limits.onClock());
}

void tst_match::score_data()
{
    QTest::addColumn<int>("wins");
    QTest::addColumn<int>("draws");
    QTest::addColumn<int>("losses");
    QTest::addColumn<QString>("text");
    QTest::newRow("even") << 5 << 10 << 5 << "score 50.0 % \u00b1 15.5 %, Elo 0 \u00b1 108";
    QTest::newRow("ahead") << 10 << 5 << 5 << "score 62.5 % \u00b1 18.2 %, Elo +89 \u00b1 135";
    QTest::newRow("behind") << 5 << 5 << 10 << "score 37.5 % \u00b1 18.2 %, Elo -89 \u00b1 135";
    QTest::newRow("all draws") << 0 << 8 << 0 << "score 50.0 % \u00b1 0.0 %, Elo 0 \u00b1 0";
    QTest::newRow("all won") << 4 << 0 << 0 << "score 100.0 % \u00b1 0.0 %, Elo +inf \u00b1 inf";
    QTest::newRow("all lost") << 0 << 0 << 3 << "score 0.0 % \u00b1 0.0 %, Elo -inf \u00b1 inf";
}

// Worked by hand: 10 wins, 5 draws, 5 losses score 0.625 with a spread of
// sqrt(0.171875 / 20) = 0.0927, 1.96 times that is 18.2 %; the Elo
// slope there is 400 / (ln 10 * 0.625 * 0.375) = 741 a unit of score: 135.
void tst_match::score()
{
    QFETCH(int, wins);
    QFETCH(int, draws);
    QFETCH(int, losses);
    QFETCH(QString, text);
    QCOMPARE(matchScoreText(matchScore(wins, draws, losses)), text);
}

void tst_match::sprt_data()
{
    QTest::addColumn<QList<int>>("pairs"); // how many pairs scored 0, ½, 1, 1½ and 2 points
    QTest::addColumn<double>("elo0");
    QTest::addColumn<double>("elo1");
    QTest::addColumn<double>("llr");
    QTest::addColumn<Sprt::Decision>("decision");
    QTest::newRow("ahead, undecided") << QList<int>{0, 10, 40, 30, 20} << 0.0 << 10.0 << 2.8365 << Sprt::Decision::None;
    QTest::newRow("ahead, H1") << QList<int>{0, 10, 40, 30, 20} << -10.0 << 10.0 << 5.7559 << Sprt::Decision::H1;
    QTest::newRow("behind, H0") << QList<int>{20, 40, 40, 10, 0} << 0.0 << 10.0 << -3.2114 << Sprt::Decision::H0;
    QTest::newRow("even, between") << QList<int>{5, 20, 50, 20, 5} << -10.0 << 10.0 << 0.0 << Sprt::Decision::None;
    QTest::newRow("even, one bound") << QList<int>{5, 20, 50, 20, 5} << 0.0 << 10.0 << -0.2065 << Sprt::Decision::None;
    QTest::newRow("all drawn pairs, just short") << QList<int>{0, 0, 100, 0, 0} << 0.0 << 10.0 << -2.9112
                                                 << Sprt::Decision::None;
    QTest::newRow("behind, not enough") << QList<int>{30, 60, 80, 50, 20} << -10.0 << 10.0 << -2.6714
                                        << Sprt::Decision::None;
    QTest::newRow("a pair won") << QList<int>{0, 0, 0, 0, 1} << 0.0 << 200.0 << 0.4189 << Sprt::Decision::None;
    QTest::newRow("no pairs") << QList<int>{0, 0, 0, 0, 0} << 0.0 << 10.0 << 0.0 << Sprt::Decision::None;
}

// Worked apart from the tool, by Newton's method on the same definition: for
// each hypothesis λ solves Σ p̂_i d_i / (1 + λ d_i) = 0, d_i = x_i - s, and the
// LLR is N Σ p̂_i ln((1 + λ0 d0_i) / (1 + λ1 d1_i)), an empty count taken as
// 0.001. For one pair won, p̂ is all but 0.001s at 1, so the LLR is about
// ln(s1 / s0) = ln(0.7597 / 0.5) = 0.4189.
void tst_match::sprt()
{
    QFETCH(QList<int>, pairs);
    QFETCH(double, elo0);
    QFETCH(double, elo1);
    QFETCH(double, llr);
    QFETCH(Sprt::Decision, decision);
    Sprt t(elo0, elo1);
    for (int k = 0; k < pairs.size(); ++k)
        for (int i = 0; i < pairs[k]; ++i)
            t.addPair(k * 0.5);
    QCOMPARE(t.pairs(), std::accumulate(pairs.begin(), pairs.end(), 0));
    QVERIFY2(std::abs(t.llr() - llr) < 0.0005, qPrintable(QString::number(t.llr(), 'f', 5)));
    QCOMPARE(t.decision(), decision);
    QVERIFY(std::abs(t.upperBound() - std::log(0.95 / 0.05)) < 1e-12);
    QVERIFY(std::abs(t.lowerBound() + std::log(0.95 / 0.05)) < 1e-12);
    QVERIFY2(t.text().startsWith(QStringLiteral("sprt: LLR %1 (-2.94, 2.94), ").arg(t.llr(), 0, 'f', 2)),
             qPrintable(t.text()));
}

void tst_match::drawRule_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<DrawRule::Kind>("kind");
    QTest::newRow("international") << Rules::International << false << DrawRule::KingMoves;
    QTest::newRow("polish") << Rules::Polish << false << DrawRule::KingMoves;
    QTest::newRow("american") << Rules::American << false << DrawRule::QuietMoves;
    QTest::newRow("international, locked") << Rules::International << true << DrawRule::Repetition;
    QTest::newRow("polish, locked") << Rules::Polish << true << DrawRule::Repetition;
    QTest::newRow("american, locked") << Rules::American << true << DrawRule::Repetition;
}

// Two walls of men that can neither move nor take keep each side's kings in
// its own two rows: whatever the levels play, the game's draw rules end it, by
// the repetition or at the limit of the moves with kings only. With every piece
// locked but a king a side in a pen of two squares, the repetition ends it at ply 8.
void tst_match::drawRule()
{
    QFETCH(Rules, rules);
    QFETCH(bool, locked);
    QFETCH(DrawRule::Kind, kind);
    RecordingSeam seam;
    MatchOptions opt;
    QString error;
    QVERIFY(parseMatchArgs({"0", "1", "--size", "8"}, opt, error));
    opt.rules = rules;
    board start(8);
    if (locked) {
        start = lockedPosition(8);
    } else {
        start.clear();
        start.cells[0][0] = start.cells[4][0] = WhiteKing;
        start.cells[7][7] = BlackKing;
        for (int x = 0; x < 8; x += 2) {
            start.cells[x][2] = start.cells[x + 1][3] = WhiteMan;
            start.cells[x][4] = start.cells[x + 1][5] = BlackMan;
        }
    }
    PlayerStats ws, bs;
    const GameRecord r = playMatchGame(opt, start, opt.a, opt.b, ws, bs, 1);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.result().outcome(), GameResult::Outcome::Draw);
    const DrawRule::Kind rule = r.result().rule();
    const int plies = r.game.plies();
    if (locked) {
        QCOMPARE(rule, kind);
        QCOMPARE(plies, 8);
    } else if (rule == DrawRule::Repetition) {
        QVERIFY(plies < DrawRule::limitPlies(kind));
    } else {
        QCOMPARE(rule, kind);
        QCOMPARE(plies, DrawRule::limitPlies(kind));
    }
    // The game ends at the first position a rule draws, and only there.
    const Game replayed = replay(rules, 8, false, start, r.moveTexts());
    QCOMPARE(replayed.plies(), plies);
    QCOMPARE(GameResult::of(replayed.end()), r.result());
}

// The tool ends a locked game by the repetition: a draw on its line and in its PDN file.
void tst_match::repetitionThroughTheTool()
{
    QTemporaryDir dir;
    const QString fen = dir.filePath("locked.fen");
    const QString pdnFile = dir.filePath("locked.pdn");
    QFile f(fen);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(notation::formatFen(lockedPosition(10)).toLatin1() + '\n');
    f.close();
    const ToolRun r = runTool({"--games", "1", "--fen-file", fen, "--pdn", pdnFile, "0", "1"});
    QCOMPARE(r.code, 0);
    QVERIFY(!r.out.isEmpty());
    QVERIFY2(r.out.first().startsWith(QLatin1String("game 1 1/2 8 ")), qPrintable(r.out.first()));
    QFile p(pdnFile);
    QVERIFY(p.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(p.readAll());
    QVERIFY2(text.contains(QLatin1String("[Result \"1-1\"]")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("1. 45-50 6-1 2. 50-45 1-6 3. 45-50 6-1 4. 50-45 1-6 1-1")), qPrintable(text));
}

void tst_match::gameReplays_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("giveAway");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::newRow("international 6") << Rules::International << 6 << false << "0" << "1";
    QTest::newRow("american 8") << Rules::American << 8 << false << "1" << "0";
    QTest::newRow("polish 8 give-away") << Rules::Polish << 8 << true << "0" << "0";
    QTest::newRow("international 12 depth") << Rules::International << 12 << false << "d1" << "0";
    QTest::newRow("international 8 nodes") << Rules::International << 8 << false << "n300" << "d1";
}

// A played game must replay move by move on a fresh engine, and end as its result says.
void tst_match::gameReplays()
{
    QFETCH(Rules, rules);
    QFETCH(int, size);
    QFETCH(bool, giveAway);
    QFETCH(QString, a);
    QFETCH(QString, b);
    RecordingSeam seam;

    MatchOptions opt;
    QString error;
    QVERIFY(parseMatchArgs({a, b}, opt, error));
    opt.rules = rules;
    opt.size = size;
    opt.giveAway = giveAway;
    PlayerStats ws, bs;
    const GameRecord r = playMatchGame(opt, board(size), opt.a, opt.b, ws, bs, 1);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    const QStringList moves = r.moveTexts();
    QCOMPARE(moves.size(), r.game.plies());
    QCOMPARE(ws.moves + bs.moves, qint64(moves.size()));
    QVERIFY(ws.nodes > 0);
    QCOMPARE(seam.messages.size(), 0);

    const Game replayed = replay(rules, size, giveAway, board(size), moves);
    QCOMPARE(replayed.plies(), moves.size());
    const GameResult end = GameResult::of(replayed.end());
    QCOMPARE(end, r.result());
    if (end.outcome() != GameResult::Outcome::Draw) {
        QCOMPARE(end.reason(), GameResult::Reason::NoMove);
        QCOMPARE(end.outcome() == GameResult::Outcome::WhiteWins, replayed.position().whiteToMove == giveAway);
    }
}

// A start position without a move for the side to move is a game of no plies.
void tst_match::finishedPosition()
{
    RecordingSeam seam;
    MatchOptions opt;
    QString error;
    QVERIFY(parseMatchArgs({"0", "0"}, opt, error));
    board b(10);
    QVERIFY(notation::parseFen("B:W31:B", 10, b, error));
    PlayerStats ws, bs;
    GameRecord r = playMatchGame(opt, b, opt.a, opt.b, ws, bs, 1);
    QCOMPARE(r.result(), GameResult::win(true, GameResult::Reason::NoMove));
    QCOMPARE(r.game.plies(), 0);
    opt.giveAway = true;
    r = playMatchGame(opt, b, opt.a, opt.b, ws, bs, 1);
    QCOMPARE(r.result(), GameResult::win(false, GameResult::Reason::NoMove));
}

void tst_match::toolOutput()
{
    QTemporaryFile fen;
    QVERIFY(fen.open());
    fen.write("# two positions, each played twice\n\nW:W31-50:B1-20\nB:W28,31-45:B1-20\n");
    fen.close();
    const ToolRun r = runTool({"--size", "10", "--games", "3", "--fen-file", fen.fileName(), "0", "1"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.size(), 3 + 3);
    const QRegularExpression game(
        QStringLiteral(R"(^game (\d+) (1-0|0-1|1/2) (\d+)((?: \d+(?:[-x]\d+)+)*)$)"));
    for (int g = 0; g < 3; ++g) {
        const auto m = game.match(r.out[g]);
        QVERIFY2(m.hasMatch(), qPrintable(r.out[g]));
        QCOMPARE(m.captured(1).toInt(), g + 1);
        const QStringList moves = m.captured(4).split(u' ', Qt::SkipEmptyParts);
        QCOMPARE(moves.size(), m.captured(3).toInt());
        QVERIFY(!moves.isEmpty());
        // Games 1 and 2 start from the first position, White to move; game 3 from
        // the second, where Black (on 1 to 20) moves first.
        const int from = moves.first().section(QRegularExpression("[-x]"), 0, 0).toInt();
        QCOMPARE(from <= 20, g == 2);
    }
    QVERIFY(r.out[3].startsWith("summary: 3 games, international rules, 10 squares"));
    QVERIFY(r.out[4].startsWith("A Easy 1: wins "));
    QVERIFY(r.out[5].startsWith("B Easy 2: wins "));
    // Easy 2 stops before its second ply only when the first finds the game decided.
    const QRegularExpression depth(QStringLiteral("mean depth (\\d+\\.\\d\\d)"));
    QCOMPARE(depth.match(r.out[4]).captured(1), QString("1.00"));
    const double d2 = depth.match(r.out[5]).captured(1).toDouble();
    QVERIFY2(d2 > 1.5 && d2 <= 2.0, qPrintable(r.out[5]));
    QVERIFY(r.out[4].contains(" nodes/s, longest think "));
    QCOMPARE(r.err.size(), 3);
    QVERIFY(r.err[0].startsWith("game 1/3: "));
}

// The positions may come from a pipe, which has nothing to read when it is opened.
void tst_match::fenFromPipe()
{
    QProcess p;
    p.start(QStringLiteral(TAVELO_MATCH_EXE), {"--fen-file", "/dev/stdin", "--games", "2", "0", "0"});
    QVERIFY(p.waitForStarted());
    p.write("# from a pipe\nB:W28,31-45:B1-20\n");
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(out.size() >= 2, qPrintable(out.join('\n')));
    // Black moves first in both games: the position came through.
    for (int g = 0; g < 2; ++g)
        QVERIFY2(out[g].section(u' ', 4, 4).section(QRegularExpression("[-x]"), 0, 0).toInt() <= 20,
                 qPrintable(out[g]));
}

void tst_match::toolBadInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("fen"); // contents of a FEN file given by --fen-file, when not empty
    QTest::newRow("unknown option") << QStringList{"--nope", "0", "0"} << "";
    QTest::newRow("bad size") << QStringList{"--size", "7", "0", "0"} << "";
    QTest::newRow("bad level") << QStringList{"0", "x"} << "";
    QTest::newRow("missing file") << QStringList{"--fen-file", "/nonexistent/tavelo.fen", "0", "0"} << "";
    QTest::newRow("malformed fen") << QStringList{"0", "0"} << "W:W31-50:B1-20\nW:W99:B1\n";
    QTest::newRow("no position") << QStringList{"0", "0"} << "\n# nothing\n";
    QTest::newRow("a man crowned") << QStringList{"0", "0"} << "W:W31-50:B1-20\nW:W1:B50\n";
    QTest::newRow("a line too long") << QStringList{"0", "0"} << "W:W31-50:B1-20\n" + QString(2 << 20, u'W') + "\n";
}

void tst_match::toolBadInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, fen);
    QTemporaryFile f;
    if (!fen.isEmpty()) {
        QVERIFY(f.open());
        f.write(fen.toUtf8());
        f.close();
        args.prepend(f.fileName());
        args.prepend("--fen-file");
    }
    const ToolRun r = runTool(args);
    QCOMPARE(r.code, 2);
    QCOMPARE(r.err.size(), 1);
    QVERIFY(r.err[0].startsWith("tavelo-match: "));
    QVERIFY(r.out.isEmpty());
}

// Games played at once come out as one after the other would play them: in
// their order, with the same moves, when the players repeat themselves.
void tst_match::jobsKeepTheGames()
{
    const QStringList args{"--size", "8", "--games", "4", "mn300", "mn500"};
    const ToolRun one = runTool(args + QStringList{"--jobs", "1"});
    const ToolRun two = runTool(args + QStringList{"--jobs", "2"});
    QCOMPARE(one.code, 0);
    QCOMPARE(two.code, 0);
    QCOMPARE(one.out.size(), 4 + 3);
    QCOMPARE(two.out.mid(0, 4), one.out.mid(0, 4));
    QVERIFY2(two.out[4].startsWith("summary: 4 games, international rules, 8 squares, "), qPrintable(two.out[4]));
    QCOMPARE(two.out[4].section(", ", 4), one.out[4].section(", ", 4));
    QVERIFY2(two.out[4].contains(QRegularExpression(", score \\d+\\.\\d % \u00b1 \\d+\\.\\d %, Elo [-+]?\\w+ \u00b1 \\w+$")),
             qPrintable(two.out[4]));
    QCOMPARE(two.out.mid(5, 2).replaceInStrings(QRegularExpression(", mean depth.*"), ""),
             one.out.mid(5, 2).replaceInStrings(QRegularExpression(", mean depth.*"), ""));
    QCOMPARE(two.err.size(), 4);
    for (int g = 0; g < 4; ++g)
        QVERIFY2(two.err[g].startsWith(QStringLiteral("game %1/4: ").arg(g + 1)), qPrintable(two.err[g]));
}

QTEST_GUILESS_MAIN(tst_match)
#include "tst_match.moc"
