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
        QTest::newRow("a game file") << "xcb" << QStringList{"game.pdn"};
        QTest::newRow("no such platform") << "none-at-all" << QStringList{};
        // The platform named on the command line is the one tried, whatever
        // the environment says and wherever it stands beside the file.
        QTest::newRow("-platform, a file") << "offscreen" << QStringList{"-platform", "none-at-all", "game.pdn"};
        QTest::newRow("a file, -platform") << "offscreen" << QStringList{"game.pdn", "-platform", "none-at-all"};
        QTest::newRow("--platform=") << "offscreen" << QStringList{"--platform=none-at-all", "game.pdn"};
        QTest::newRow("a Qt option of its own") << "xcb" << QStringList{"-style", "fusion", "game.pdn"};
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

    // -platform NAME beside the texts, in either order: the application
    // object's option is not read as a bundle of one-letter options.
    void textsWithPlatform_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("first");
        QTest::newRow("-platform --version") << QStringList{"-platform", "offscreen", "--version"} << "Tavelo 1.0.3";
        QTest::newRow("--version -platform") << QStringList{"--version", "-platform", "offscreen"} << "Tavelo 1.0.3";
        QTest::newRow("-platform --help") << QStringList{"-platform", "offscreen", "--help"} << "Usage: ";
        QTest::newRow("--help -platform") << QStringList{"--help", "-platform", "xcb"} << "Usage: ";
        QTest::newRow("-style -v") << QStringList{"-style", "fusion", "-v"} << "Tavelo 1.0.3";
    }
    void textsWithPlatform()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, first);
        qputenv("QT_QPA_PLATFORM", "none-at-all");
        const ToolRun r = runTool(QStringLiteral(TAVELO_EXE), args);
        QCOMPARE(r.code, 0);
        QVERIFY(!r.out.isEmpty());
        QVERIFY2(r.out.first().startsWith(first), qPrintable(r.out.join(u'\n') + r.err.join(u'\n')));
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err.join(u'\n')));
    }

    // The help lists every option the game takes.
    void helpListsTheOptions()
    {
        qputenv("QT_QPA_PLATFORM", "none-at-all");
        const ToolRun r = runTool(QStringLiteral(TAVELO_EXE), {"--help"});
        const QString help = r.out.join(u'\n');
        for (const char* option : {"--help", "--version", "platform <NAME>", "[FILE.pdn]"})
            QVERIFY2(help.contains(QLatin1String(option)), option);
    }

    // An unknown option, or one without its value, is named as such before
    // any window opens, whether or not there is a display.
    void refusedOptions_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown") << "offscreen" << QStringList{"--bogus"} << "tavelo: Unknown option 'bogus'.";
        QTest::newRow("unknown, no display") << "xcb" << QStringList{"--bogus"} << "tavelo: Unknown option 'bogus'.";
        QTest::newRow("one dash, after a file")
            << "offscreen" << QStringList{"game.pdn", "-bogus"} << "tavelo: Unknown option 'bogus'.";
        QTest::newRow("beside -platform")
            << "xcb" << QStringList{"-platform", "offscreen", "--bogus"} << "tavelo: Unknown option 'bogus'.";
        QTest::newRow("-platform without a name")
            << "offscreen" << QStringList{"-platform"} << "tavelo: Missing value after '-platform'.";
    }
    void refusedOptions()
    {
        QFETCH(QString, platform);
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        qputenv("QT_QPA_PLATFORM", platform.toLatin1());
        const QByteArray display = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        const ToolRun r = runTool(QStringLiteral(TAVELO_EXE), args);
        if (!display.isEmpty())
            qputenv("DISPLAY", display);
        QCOMPARE(r.code, 1);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err, QStringList{message});
    }
};

QTEST_GUILESS_MAIN(tst_commandline)
#include "tst_commandline.moc"
