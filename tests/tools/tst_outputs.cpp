// Every tool whose results cannot be written says so and fails: standard
// output that takes nothing, and a PDN file that cannot be written, found
// before the first game when it can be, and never at the cost of a result line.
#include "toolrun.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

const QString Full = QStringLiteral("/dev/full");

} // namespace

class tst_outputs : public QObject {
    Q_OBJECT

private slots:
    void unwritable_data();
    void unwritable();
    void dxpFileFullAfterAGame();
    void closedOutput_data();
    void closedOutput();
    void shortErrorLines_data();
    void shortErrorLines();
};

void tst_outputs::unwritable_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");  // DIR: a directory; MISSING: a file in a folder that is not there
    QTest::addColumn<QString>("outFile");   // standard output, when not read by the test
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("error");     // the last line on standard error
    QTest::addColumn<QStringList>("out");   // the start of each line on standard output

    const QString match = QStringLiteral(TAVELO_MATCH_EXE);
    const QString perft = QStringLiteral(TAVELO_PERFT_EXE);
    const QString hub = QStringLiteral(TAVELO_HUB_EXE);
    const QString dxp = QStringLiteral(TAVELO_DXP_EXE);
    const QStringList none;

    QTest::newRow("match, output full") << match << QStringList{"--games", "2", "0", "0"} << Full << QByteArray()
                                        << "tavelo-match: cannot write standard output: No space left on device" << none;
    QTest::newRow("match, PDN a directory") << match << QStringList{"--games", "2", "--pdn", "DIR", "0", "0"} << ""
                                            << QByteArray() << "tavelo-match: cannot write DIR: Is a directory" << none;
    QTest::newRow("match, PDN in a missing folder")
        << match << QStringList{"--games", "2", "--pdn", "MISSING", "0", "0"} << "" << QByteArray()
        << "tavelo-match: cannot write MISSING: No such file or directory" << none;
    // The device takes the file's opening; the first game's record is what fails, after its line.
    QTest::newRow("match, PDN full") << match << QStringList{"--games", "2", "--pdn", Full, "0", "0"} << ""
                                     << QByteArray() << "tavelo-match: cannot write /dev/full: No space left on device"
                                     << QStringList{"game 1 "};
    QTest::newRow("perft, output full") << perft << QStringList{"4"} << Full << QByteArray()
                                        << "tavelo-perft: cannot write standard output: No space left on device" << none;
    QTest::newRow("perft moves, output full") << perft << QStringList{"--moves"} << Full << QByteArray()
                                              << "tavelo-perft: cannot write standard output: No space left on device" << none;
    QTest::newRow("hub, output full") << hub << QStringList() << Full << QByteArray("hub\ninit\n")
                                      << "tavelo-hub: cannot write standard output: No space left on device" << none;
    QTest::newRow("dxp help, output full") << dxp << QStringList{"--help"} << Full << QByteArray()
                                           << "tavelo-dxp: cannot write standard output: No space left on device" << none;
    // Nobody could learn the port.
    QTest::newRow("dxp follower, output full") << dxp << QStringList{"--listen", "0"} << Full << QByteArray()
                                               << "tavelo-dxp: cannot write standard output: No space left on device" << none;
    QTest::newRow("dxp, PDN a directory") << dxp << QStringList{"--listen", "0", "--pdn", "DIR"} << "" << QByteArray()
                                          << "tavelo-dxp: cannot write DIR: Is a directory" << none;
    QTest::newRow("dxp, PDN in a missing folder") << dxp << QStringList{"--connect", "127.0.0.1:1", "--pdn", "MISSING"} << ""
                                                  << QByteArray() << "tavelo-dxp: cannot write MISSING: No such file or directory"
                                                  << none;
#ifdef TAVELO_RENDER_FORMS_EXE
    QTest::newRow("render-forms, output full") << QStringLiteral(TAVELO_RENDER_FORMS_EXE) << QStringList{"DIR"} << Full
                                               << QByteArray() << "render-forms: cannot write standard output: No space left on device"
                                               << none;
#endif
#ifdef TAVELO_SCREENSHOT_EXE
    QTest::newRow("screenshot, output full") << QStringLiteral(TAVELO_SCREENSHOT_EXE) << QStringList{"DIR/shot.png"} << Full
                                             << QByteArray()
                                             << "tavelo-screenshot: cannot write standard output: No space left on device"
                                             << none;
#endif
}

void tst_outputs::unwritable()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QString, outFile);
    QFETCH(QByteArray, input);
    QFETCH(QString, error);
    QFETCH(QStringList, out);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString missing = dir.filePath("no/such/folder/games.pdn");
    for (QString& a : args)
        a.replace("MISSING", missing).replace("DIR", dir.path());
    error.replace("MISSING", missing).replace("DIR", dir.path());

    const ToolRun r = runTool(program, args, 120000, outFile, input);
    QCOMPARE(r.code, 1);
    QVERIFY2(!r.err.isEmpty() && r.err.last() == error, qPrintable(r.err.join(u'\n')));
    QCOMPARE(r.err.count(error), 1);
    QCOMPARE(r.out.size(), out.size());
    for (int i = 0; i < out.size(); ++i)
        QVERIFY2(r.out[i].startsWith(out[i]), qPrintable(r.out[i]));
}

// A follower whose file fails after a game prints the game's line, says why
// and ends with status 1; the initiator's match is not disturbed.
void tst_outputs::dxpFileFullAfterAGame()
{
    QProcess follower;
    follower.start(QStringLiteral(TAVELO_DXP_EXE), {"--listen", "0", "--depth", "1", "--pdn", Full});
    QVERIFY(follower.waitForStarted());
    while (!follower.canReadLine())
        QVERIFY(follower.waitForReadyRead(30000));
    const QString listening = QString::fromUtf8(follower.readLine()).trimmed();
    QVERIFY2(listening.startsWith("listening on 127.0.0.1:"), qPrintable(listening));
    // White takes Black's last piece: a game of one ply.
    const ToolRun initiator = runTool(QStringLiteral(TAVELO_DXP_EXE),
                                      {"--connect", "127.0.0.1:" + listening.section(u':', -1), "--games", "1", "--depth",
                                       "1", "--fen", "W:W27:B22"});
    QCOMPARE(initiator.code, 0);
    QVERIFY(follower.waitForFinished(30000));
    QCOMPARE(follower.exitCode(), 1);
    const QStringList out = QString::fromUtf8(follower.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(out, QStringList{"game 1 2-0 1 plies, Tavelo - Tavelo"});
    QCOMPARE(initiator.out, out);
    const QStringList err = QString::fromUtf8(follower.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(err.contains("tavelo-dxp: cannot write /dev/full: No space left on device"), qPrintable(err.join(u'\n')));
}

void tst_outputs::closedOutput_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("tool");
    QTest::newRow("match") << QStringLiteral(TAVELO_MATCH_EXE) << QStringList{"--games", "2", "0", "0"} << QByteArray()
                           << "tavelo-match";
    QTest::newRow("perft") << QStringLiteral(TAVELO_PERFT_EXE) << QStringList{"4"} << QByteArray() << "tavelo-perft";
    QTest::newRow("perft moves") << QStringLiteral(TAVELO_PERFT_EXE) << QStringList{"--moves"} << QByteArray()
                                 << "tavelo-perft";
    QTest::newRow("hub") << QStringLiteral(TAVELO_HUB_EXE) << QStringList() << QByteArray("hub\ninit\n") << "tavelo-hub";
    QTest::newRow("dxp") << QStringLiteral(TAVELO_DXP_EXE) << QStringList{"--listen", "0"} << QByteArray() << "tavelo-dxp";
#ifdef TAVELO_RENDER_FORMS_EXE
    QTest::newRow("render-forms") << QStringLiteral(TAVELO_RENDER_FORMS_EXE) << QStringList{"DIR"} << QByteArray()
                                  << "render-forms";
#endif
#ifdef TAVELO_SCREENSHOT_EXE
    QTest::newRow("screenshot") << QStringLiteral(TAVELO_SCREENSHOT_EXE) << QStringList{"DIR/shot.png"} << QByteArray()
                                << "tavelo-screenshot";
#endif
}

// Standard output a pipe whose reader has gone: the tool says so and fails,
// as on a full disk, rather than dying of SIGPIPE without a word.
void tst_outputs::closedOutput()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, tool);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (QString& a : args)
        a.replace("DIR", dir.path());
    int fds[2];
    QVERIFY(::pipe(fds) == 0);
    ::close(fds[0]);
    QProcess p;
    const int writeEnd = fds[1];
    p.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); });
    p.start(program, args);
    QVERIFY(p.waitForStarted(30000));
    ::close(fds[1]);
    p.write(input);
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    const QStringList err = QString::fromUtf8(p.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    const QString said = tool + QStringLiteral(": cannot write standard output: Broken pipe");
    QVERIFY2(err.count(said) == 1, qPrintable(err.join(u'\n')));
}

void tst_outputs::shortErrorLines_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args"); // HUGE: a token of 100,000 characters, near the most one argument may be
    QTest::addColumn<QByteArray>("input");
    const QString match = QStringLiteral(TAVELO_MATCH_EXE);
    const QString perft = QStringLiteral(TAVELO_PERFT_EXE);
    const QString dxp = QStringLiteral(TAVELO_DXP_EXE);
    QTest::newRow("match, a level") << match << QStringList{"HUGE", "0"} << QByteArray();
    QTest::newRow("match, an option") << match << QStringList{"--HUGE", "0", "0"} << QByteArray();
    QTest::newRow("match, the games") << match << QStringList{"--games", "HUGE", "0", "0"} << QByteArray();
    QTest::newRow("match, a hub level") << match << QStringList{"hub/HUGE:x", "0"} << QByteArray();
    QTest::newRow("perft, a FEN") << perft << QStringList{"--fen", "W:W31:BHUGE", "1"} << QByteArray();
    QTest::newRow("perft, the side of a FEN") << perft << QStringList{"--fen", "HUGE:W31:B1", "1"} << QByteArray();
    QTest::newRow("perft, the depth") << perft << QStringList{"HUGE"} << QByteArray();
    QTest::newRow("dxp, an address") << dxp << QStringList{"--listen", "0", "--bind", "HUGE"} << QByteArray();
    QTest::newRow("hub, a move") << QStringLiteral(TAVELO_HUB_EXE) << QStringList()
                                 << "pos moves=\"" + QByteArray(200000, '3') + "\"\nquit\n";
    QTest::newRow("hub, a word") << QStringLiteral(TAVELO_HUB_EXE) << QStringList()
                                 << "level " + QByteArray(200000, 'w') + "\"\nquit\n";
}

// A bad token of any length is quoted in 80 characters and an ellipsis.
void tst_outputs::shortErrorLines()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    const QString huge(100000, u'7');
    for (QString& a : args)
        a.replace("HUGE", huge);
    const ToolRun r = runTool(program, args, 60000, QString(), input);
    const QStringList said = r.err + r.out.filter(QRegularExpression("^error "));
    QVERIFY2(!said.isEmpty(), "no error line");
    for (const QString& l : said) {
        QVERIFY2(l.size() < 300, qPrintable(l.left(300)));
        QVERIFY2(l.contains(QStringLiteral("\u2026")), qPrintable(l));
    }
}

QTEST_GUILESS_MAIN(tst_outputs)
#include "tst_outputs.moc"
