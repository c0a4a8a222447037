// tavelo's own options: the help and the version, printed without a window.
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
