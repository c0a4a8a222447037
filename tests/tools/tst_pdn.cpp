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
    void streamedInBoundedMemory_data();
    void streamedInBoundedMemory();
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

void tst_pdn::streamedInBoundedMemory_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out"); // the last line of the output
    QTest::addColumn<QString>("err"); // the first line of the errors
    const QString perft = QStringLiteral(TAVELO_PERFT_EXE);
    const QString match = QStringLiteral(TAVELO_MATCH_EXE);
    const QStringList pdn{"--pdn", "/dev/stdin"};
    const QStringList fen{"--fen-file", "/dev/stdin", "--games", "2", "0", "0"};
    QTest::newRow("PDN, zeros") << perft << pdn << QByteArray(1, '\0') << 2 << "pdn 1 games, 0 plies, 1 too long to read"
                                << "tavelo-perft: /dev/stdin: game 1 (line 1): longer than 1048576 bytes at line 1, passed over";
    QTest::newRow("PDN, a tag repeated") << perft << pdn << QByteArray("[Event \"again\"]\n") << 2
                                         << "pdn 1 games, 0 plies, 1 too long to read"
                                         << "tavelo-perft: /dev/stdin: game 1 (line 1): longer than 1048576 bytes at line 65537, passed over";
    QTest::newRow("FEN, zeros") << match << fen << QByteArray(1, '\0') << 2 << ""
                                << "tavelo-match: /dev/stdin line 1: longer than 1048576 bytes";
    QTest::newRow("FEN, a position repeated") << match << fen << QByteArray("W:W31-50:B1-20\n") << 0
                                              << "B Easy 1: wins" << "game 1/2: ";
}

// 400 MB of input under a limit of 300 MB of address space: the readers keep
// a game or a line at a time, and a match only the positions it plays.
void tst_pdn::streamedInBoundedMemory()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, pattern);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
#ifdef TAVELO_SANITIZED
    // No limit holds the sanitizers' address space: a shorter stream shows the rest.
    const qint64 total = qint64(32) << 20;
#else
    const qint64 total = qint64(400) << 20;
#endif
    const ToolRun r = runToolFed(program, args, pattern, total, qint64(300) << 20);
    QVERIFY2(r.code == code, qPrintable(QString::number(r.code) + u' ' + r.err.join('\n')));
    QVERIFY2(out.isEmpty() ? r.out.isEmpty() : r.out.value(r.out.size() - 1).startsWith(out), qPrintable(r.out.join('\n')));
    QVERIFY2(!r.err.isEmpty() && r.err.first().startsWith(err), qPrintable(r.err.join('\n')));
}

QTEST_GUILESS_MAIN(tst_pdn)
#include "tst_pdn.moc"
