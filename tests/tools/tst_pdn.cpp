// The tools' PDN files: tavelo-match writes them, tavelo-perft checks them.
#include "toolrun.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

class tst_pdn : public QObject {
    Q_OBJECT

private slots:
    void perftChecksFile();
    void matchWritesPdn_data();
    void matchWritesPdn();
};

void tst_pdn::perftChecksFile()
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.pdn");
    const QString bad = dir.filePath("bad.pdn");
    const QByteArray first = "[White \"A\"]\n[Black \"B\"]\n[GameType \"20\"]\n\n1. 32-28 17-22 2. 28x17 11x22 2-0\n\n";
    QFile f(good);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(first + "[GameType \"21\"]\n\n1. 11-15 23-19 *\n");
    f.close();
    QFile g(bad);
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write(first + "[GameType \"20\"]\n\n1. 32-28 17-22 2. 28x17 11x22 3. 33-28 12-18 *\n");
    g.close();

    const QString perft = QStringLiteral(TAVELO_PERFT_EXE);
    ToolRun r = runTool(perft, {"--pdn", good});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, (QStringList{"game 1 2-0 4 plies, A - B", "game 2 * 2 plies",
                                 "pdn 2 games, 6 plies, every move legal"}));

    r = runTool(perft, {"--pdn", bad});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.err, QStringList{"tavelo-perft: " + bad + ": game 2 (line 7): move 3 (Black) 12-18: not a legal move"});

    for (const QStringList& args : {QStringList{"--pdn", dir.filePath("none.pdn")}, QStringList{"--pdn", good, "3"},
                                    QStringList{"--pdn", good, "--rules", "american"}, QStringList{"--pdn="}}) {
        r = runTool(perft, args);
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err.size(), 1);
        QVERIFY(r.out.isEmpty());
    }
}

void tst_pdn::matchWritesPdn_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("type");
    QTest::newRow("international 10") << QStringList{} << "[GameType \"20\"]";
    QTest::newRow("american 8 give-away") << QStringList{"--rules", "american", "--size", "8", "--give-away"}
                                          << "[GameType \"21\"]";
    QTest::newRow("polish 12") << QStringList{"--rules", "polish", "--size", "12"} << "[GameType \"32,W,12,12,N2,0\"]";
}

// The games of tavelo-match land in the file, each replays, and their results
// are the match's own.
void tst_pdn::matchWritesPdn()
{
    QFETCH(QStringList, args);
    QFETCH(QString, type);
    QTemporaryDir dir;
    const QString file = dir.filePath("match.pdn");
    const ToolRun m = runTool(QStringLiteral(TAVELO_MATCH_EXE), args + QStringList{"--games", "2", "--pdn", file, "d1", "0"});
    QCOMPARE(m.code, 0);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QCOMPARE(text.count(type), 2);
    QVERIFY(text.contains("[White \"Tavelo depth 1\"]\n[Black \"Tavelo Easy 1\"]"));
    QVERIFY(text.contains("[Round \"2\"]\n[White \"Tavelo Easy 1\"]\n[Black \"Tavelo depth 1\"]"));

    const ToolRun r = runTool(QStringLiteral(TAVELO_PERFT_EXE), {"--pdn", file});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.size(), 3);
    const QMap<QString, QString> results = args.contains("american")
                                               ? QMap<QString, QString>{{"1-0", "1-0"}, {"0-1", "0-1"}, {"1/2", "1/2-1/2"}}
                                               : QMap<QString, QString>{{"1-0", "2-0"}, {"0-1", "0-2"}, {"1/2", "1-1"}};
    for (int g = 0; g < 2; ++g) {
        // "game 1 1-0 57 ..." from the match, "game 1 2-0 57 plies, ..." from the file.
        const QStringList played = m.out[g].split(u' ');
        const QString result = results.value(played[2]);
        QVERIFY2(r.out[g].startsWith(QStringLiteral("game %1 %2 %3 plies").arg(g + 1).arg(result, played[3])),
                 qPrintable(r.out[g] + " / " + m.out[g]));
    }
}

QTEST_GUILESS_MAIN(tst_pdn)
#include "tst_pdn.moc"
