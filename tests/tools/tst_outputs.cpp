// Every tool whose results cannot be written says so and fails: standard
// output that takes nothing, and a PDN file that cannot be written, found
// before the first game when it can be, and never at the cost of a result line.
#include "toolrun.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Full = QStringLiteral("/dev/full");

} // namespace

class tst_outputs : public QObject {
    Q_OBJECT

private slots:
    void unwritable_data();
    void unwritable();
    void dxpFileFullAfterAGame();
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

QTEST_GUILESS_MAIN(tst_outputs)
#include "tst_outputs.moc"
