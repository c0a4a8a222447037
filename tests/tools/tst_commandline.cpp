// tavelo's own options: the help and the version, printed without a window;
// no display, an unknown option, game files.
#include "toolrun.h"

#include <QtTest>

class tst_commandline : public QObject {
    Q_OBJECT

private slots:
    void texts_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("first");
        QTest::newRow("--version") << "--version" << "Tavelo 1.0.3";
        QTest::newRow("-v") << "-v" << "Tavelo 1.0.3";
        QTest::newRow("--help") << "--help" << "Usage: ";
        QTest::newRow("-h") << "-h" << "Usage: ";
    }
    // With no platform to open a window on, the game could not even start:
    // these texts must come without one.
    void texts()
    {
        QFETCH(QString, option);
        QFETCH(QString, first);
        qputenv("QT_QPA_PLATFORM", "none-at-all");
        const ToolRun r = runTool(QStringLiteral(TAVELO_EXE), {option});
        QCOMPARE(r.code, 0);
        QVERIFY(!r.out.isEmpty());
        QVERIFY2(r.out.first().startsWith(first), qPrintable(r.out.first()));
        if (first == QLatin1String("Usage: ")) {
            QVERIFY(r.out.join(u'\n').contains(QLatin1String("--version")));
        } else {
            QCOMPARE(r.out.size(), 1);
        }
        QVERIFY(r.err.isEmpty());
    }

    // Without a display the game says so in one line and ends, whatever it was
    // asked to open; Qt's own messages and its abort do not reach the user.
    void noDisplay_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("plain") << "xcb" << QStringList{};
        QTest::newRow("unknown option") << "xcb" << QStringList{"--bogus"};
        QTest::newRow("a game file") << "xcb" << QStringList{"game.pdn"};
        QTest::newRow("no such platform") << "none-at-all" << QStringList{};
    }
    void noDisplay()
    {
        QFETCH(QString, platform);
        QFETCH(QStringList, args);
        qputenv("QT_QPA_PLATFORM", platform.toLatin1());
        const QByteArray display = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        const ToolRun r = runTool(QStringLiteral(TAVELO_EXE), args);
        if (!display.isEmpty())
            qputenv("DISPLAY", display);
        QCOMPARE(r.code, 1);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err, QStringList{"tavelo: no display: set DISPLAY or run with -platform offscreen"});
    }

    // One game file at most, refused before any window opens; the help names it.
    void gameFiles()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        const ToolRun r = runTool(QStringLiteral(TAVELO_EXE), {"a.pdn", "b.pdn"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.join(u'\n').contains(QLatin1String("tavelo: one game file at most")), qPrintable(r.err.join(u'\n')));
        qputenv("QT_QPA_PLATFORM", "none-at-all");
        const ToolRun help = runTool(QStringLiteral(TAVELO_EXE), {"--help"});
        QVERIFY(help.out.join(u'\n').contains(QLatin1String("[FILE.pdn]")));
    }

    // An unknown option is refused before any window opens.
    void unknownOption()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        const ToolRun r = runTool(QStringLiteral(TAVELO_EXE), {"--bogus"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.join(u'\n').contains(QLatin1String("bogus")), qPrintable(r.err.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(tst_commandline)
#include "tst_commandline.moc"
