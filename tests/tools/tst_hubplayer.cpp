#include "toolrun.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

const QString Engine = QStringLiteral(SCRIPTED_HUB_EXE);

ToolRun match(const QStringList& args)
{
    return runTool(QStringLiteral(TAVELO_MATCH_EXE), args, 60000);
}

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Gone for good: neither running nor a zombie. A process the test cannot
// reap (the engine's own child, reparented) may stay a zombie until its new
// parent reaps it, but it runs no more.
bool gone(pid_t pid, bool mayBeZombie)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray s = stat.readAll();
    const int close = int(s.lastIndexOf(')'));
    return mayBeZombie && close > 0 && s.mid(close + 2, 1) == "Z";
}

const QRegularExpression GameLine(QStringLiteral(R"(^game (\d+) (1-0|0-1|1/2) (\d+)((?: \d+(?:[-x]\d+)+)*)( \(.*\))?$)"));

} // namespace

class tst_hubplayer : public QObject {
    Q_OBJECT

private slots:
    void plays_data();
    void plays();
    void otherBoards_data();
    void otherBoards();
    void faults_data();
    void faults();
    void cannotStart_data();
    void cannotStart();
    void sprtStopsTheMatch();
};

void tst_hubplayer::plays_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b"); // "hub…:" followed by the engine
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("threads");
    QTest::newRow("the other's node budget") << "n30" << "hub:" << QStringList() << "level nodes=30"
                                             << "set-param name=threads value=1";
    QTest::newRow("the other's depth") << "0" << "hub:" << QStringList() << "level depth=1"
                                       << "set-param name=threads value=1";
    QTest::newRow("its own limit and threads") << "d1" << "hub/mn300:" << QStringList{"--threads", "3"}
                                               << "level nodes=300" << "set-param name=threads value=3";
    QTest::newRow("the other hub's time") << "hub/m0.05:" + Engine << "hub:" << QStringList{"--jobs", "2"}
                                          << "level move-time=0.050" << "set-param name=threads value=1";
}

// The engine hears what a GUI would say, plays both colours, and is named in the PDN by its id.
void tst_hubplayer::plays()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QStringList, extra);
    QFETCH(QString, level);
    QFETCH(QString, threads);
    QTemporaryDir dir;
    const QString log = dir.filePath("log");
    const QString pdn = dir.filePath("games.pdn");
    const ToolRun r = match(extra + QStringList{"--games", "2", "--pdn", pdn, a,
                                                b + Engine + " --name Scripty --log " + log});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.size(), 2 + 3);
    for (int g = 0; g < 2; ++g) {
        const auto m = GameLine.match(r.out[g]);
        QVERIFY2(m.hasMatch() && m.captured(5).isEmpty(), qPrintable(r.out[g]));
    }
    QVERIFY2(r.out[4].startsWith("B hub:" + Engine), qPrintable(r.out[4]));
    QVERIFY2(r.out[4].endsWith(", lost by a crash 0, by a hang 0, by an illegal move 0"), qPrintable(r.out[4]));
    QVERIFY2(r.out[4].contains("mean depth 3.00"), qPrintable(r.out[4]));

    const QStringList heard = readLines(log);
    QVERIFY2(heard.size() > 8, qPrintable(heard.join('\n')));
    // The probe before the match, then the game's own engine (two with two jobs or two hub players).
    QCOMPARE(heard.mid(0, 6), QStringList({"hub", threads, "init", "new-game", level, "quit"}));
    // The game's engines write the one log at once, so only that each was set up holds, not their order.
    const QStringList after = heard.mid(6);
    QVERIFY2(after.contains("hub") && after.contains(threads) && after.contains("init"), qPrintable(heard.join('\n')));
    QVERIFY(heard.contains(level));
    QVERIFY(heard.contains("new-game"));
    QVERIFY(heard.contains("go think"));
    QVERIFY2(std::any_of(heard.begin(), heard.end(),
                         [](const QString& l) { return l.startsWith("pos pos=W") && l.contains("moves=\""); }),
             qPrintable(heard.join('\n')));
    QCOMPARE(heard.last(), QString("quit"));
    QCOMPARE(heard.count("quit"), heard.count("hub"));

    const QString games = readLines(pdn).join('\n');
    QCOMPARE(games.count("\"Scripty 0.1\""), 2);
    QCOMPARE(games.count("\"Scripted 0.1\""), a.startsWith("hub") ? 2 : 0);
}

void tst_hubplayer::otherBoards_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("engine");
    QTest::newRow("american 8") << "american" << 8 << Engine + " --boards";
    QTest::newRow("polish 6") << "polish" << 6 << Engine + " --boards";
    QTest::newRow("international 12") << "international" << 12 << Engine + " --boards";
    QTest::newRow("tavelo-hub, american 8") << "american" << 8 << QStringLiteral(TAVELO_HUB_EXE);
}

// Another board is set up by the engine's own parameters, and spoken in its own square numbers.
void tst_hubplayer::otherBoards()
{
    QFETCH(QString, rules);
    QFETCH(int, size);
    QFETCH(QString, engine);
    QTemporaryDir dir;
    const QString log = dir.filePath("log");
    const bool scripted = engine.startsWith(Engine);
    const ToolRun r = match({"--rules", rules, "--size", QString::number(size), "--games", "2", "mn300",
                             "hub:" + engine + (scripted ? " --log " + log : QString())});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.size(), 2 + 3);
    for (int g = 0; g < 2; ++g) {
        const auto m = GameLine.match(r.out[g]);
        QVERIFY2(m.hasMatch() && m.captured(5).isEmpty(), qPrintable(r.out[g]));
        QVERIFY2(m.captured(3).toInt() > 2, qPrintable(r.out[g]));
    }
    QVERIFY2(r.out[2].contains(QStringLiteral("%1 rules, %2 squares").arg(rules).arg(size)), qPrintable(r.out[2]));
    if (!scripted)
        return;
    const QStringList heard = readLines(log);
    QCOMPARE(heard.mid(0, 5), QStringList({"hub", "set-param name=threads value=1", "set-param name=rules value=" + rules,
                                           QStringLiteral("set-param name=size value=%1").arg(size), "init"}));
    const QStringList positions = heard.filter(QRegularExpression("^pos pos="));
    QVERIFY(!positions.isEmpty());
    for (const QString& p : positions)
        QCOMPARE(p.section(u' ', 1, 1).size(), 4 + 1 + size * size / 2);
}

void tst_hubplayer::faults_data()
{
    QTest::addColumn<QStringList>("engine");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("counts");
    QTest::newRow("crash") << QStringList{"--crash-at", "2"} << "hub:"
                           << "lost at ply 4: its engine crashed, killed by signal 6"
                           << "lost by a crash 1, by a hang 0, by an illegal move 0";
    QTest::newRow("hang under a node budget") << QStringList{"--hang-at", "2"} << "hub:"
                                              << "lost at ply 4: its engine hung: no done in 0.5"
                                              << "lost by a crash 0, by a hang 1, by an illegal move 0";
    QTest::newRow("hang under a move time") << QStringList{"--hang-at", "2"} << "hub/m0.01:"
                                            << "lost at ply 4: its engine hung: no done in 0.4"
                                            << "lost by a crash 0, by a hang 1, by an illegal move 0";
    QTest::newRow("illegal move") << QStringList{"--illegal-at", "2"} << "hub:"
                                  << "lost at ply 4: its engine played the illegal move 1-2"
                                  << "lost by a crash 0, by a hang 0, by an illegal move 1";
    QTest::newRow("unreadable move") << QStringList{"--garbage-at", "2"} << "hub:"
                                     << "lost at ply 4: its engine played the unreadable move 'banana'"
                                     << "lost by a crash 0, by a hang 0, by an illegal move 1";
}

// The engine loses the game it went wrong in, the game's line and the summary say
// so, and the next game is played by a fresh process; a hung one is killed
// with the child it started.
void tst_hubplayer::faults()
{
    QFETCH(QStringList, engine);
    QFETCH(QString, b);
    QFETCH(QString, said);
    QFETCH(QString, counts);
    QTemporaryDir dir;
    const QString pids = dir.filePath("pids");
    const QString log = dir.filePath("log");
    const QStringList command = QStringList{Engine, "--once", dir.filePath("once"), "--pids", pids, "--log", log} + engine;
    const ToolRun r = match({"--games", "2", "--hub-timeout", "0.5", "--hub-grace", "0.4", "n30",
                             b + command.join(u' ')});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.size(), 2 + 3);
    const auto first = GameLine.match(r.out[0]);
    QVERIFY2(first.hasMatch(), qPrintable(r.out[0]));
    QCOMPARE(first.captured(2), QString("1-0"));
    QCOMPARE(first.captured(3), QString("3"));
    QVERIFY2(first.captured(5).startsWith(" (Black (hub:" + Engine), qPrintable(r.out[0]));
    QVERIFY2(first.captured(5).contains(said), qPrintable(r.out[0]));
    const auto second = GameLine.match(r.out[1]);
    QVERIFY2(second.hasMatch() && second.captured(5).isEmpty(), qPrintable(r.out[1]));
    QVERIFY2(second.captured(3).toInt() > 4, qPrintable(r.out[1]));
    QVERIFY2(r.out[4].endsWith(counts), qPrintable(r.out[4]));

    const QStringList heard = readLines(log);
    // The probe, the engine that went wrong, and a fresh one unless it only played a bad move.
    const int engines = said.contains("move") ? 2 : 3;
    QCOMPARE(heard.count("hub"), engines);
    if (said.contains("hung")) {
        const QStringList ids = readLines(pids).value(0).split(u' ');
        QCOMPARE(ids.size(), 2);
        const bool engineGone = gone(ids[0].toInt(), false);
        const bool childGone = gone(ids[1].toInt(), true);
        // A broken kill must not leave them to the next test.
        for (const QString& id : ids)
            ::kill(pid_t(id.toInt()), SIGKILL);
        QVERIFY2(engineGone, "the hung engine is left");
        QVERIFY2(childGone, "the hung engine's child is left running");
    }
}

void tst_hubplayer::cannotStart_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such program") << QStringList() << "hub:/nonexistent/engine"
                                     << "its engine could not be started: No such file or directory";
    QTest::newRow("no handshake") << QStringList() << "hub:" + Engine + " --silent" << "its engine hung: no wait in 0.3";
    // Whether the match first finds its input or its output closed is a race: either says it ended.
    QTest::newRow("not an engine") << QStringList() << "hub:/bin/true" << "exited with status 0";
    QTest::newRow("no other rules") << QStringList{"--rules", "american", "--size", "8"} << "hub:" + Engine
                                    << "its engine cannot play american rules on 8 squares: it announces no rules=american";
    QTest::newRow("no other size") << QStringList{"--size", "8"} << "hub:" + Engine + " --boards --sizes 6,10,12"
                                   << "its engine cannot play international rules on 8 squares: it announces no size=8";
    QTest::newRow("no give-away") << QStringList{"--give-away"} << "hub:" + Engine
                                  << "its engine cannot play the give-away game: it announces no variant=losing";
}

// An engine that cannot play at all ends the match before the first game.
void tst_hubplayer::cannotStart()
{
    QFETCH(QStringList, extra);
    QFETCH(QString, b);
    QFETCH(QString, reason);
    const ToolRun r = match(extra + QStringList{"--hub-timeout", "0.3", "--hub-grace", "0.1", "n30", b});
    QCOMPARE(r.code, 2);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err.size(), 1);
    QVERIFY2(r.err[0].startsWith("tavelo-match: hub:"), qPrintable(r.err[0]));
    QVERIFY2(r.err[0].contains(reason), qPrintable(r.err[0]));
}

// An engine that loses every game at once: the test accepts H1 after 8 pairs
// (each adds ln(s1 / s0) = 0.419 to the LLR, s1 the score of 200 Elo), and
// the games the second job has started by then are not counted. The most
// games the tool takes cost nothing before they are played.
void tst_hubplayer::sprtStopsTheMatch()
{
    const ToolRun r = match({"--sprt", "0", "200", "--games", "100000000", "--jobs", "2", "n30",
                             "hub:" + Engine + " --illegal-at 0"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.size(), 16 + 4);
    QVERIFY2(r.out[16].startsWith("summary: 16 games, "), qPrintable(r.out[16]));
    QVERIFY2(r.out[16].endsWith("score 100.0 % \u00b1 0.0 %, Elo +inf \u00b1 inf"), qPrintable(r.out[16]));
    QCOMPARE(r.out[19], QString("sprt: LLR 3.35 (-2.94, 2.94), Elo 0 to 200, 8 pairs: "
                                "H1 accepted, LEVEL_A is 200 Elo stronger or more"));
}

QTEST_GUILESS_MAIN(tst_hubplayer)
#include "tst_hubplayer.moc"
