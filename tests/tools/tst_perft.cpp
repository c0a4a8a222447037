#include "perft.h"

#include "toolrun.h"

#include <QProcess>
#include <QtTest>

namespace {

using Run = ToolRun;

Run perftTool(const QStringList& args)
{
    return runTool(QStringLiteral(TAVELO_PERFT_EXE), args, 20000);
}

} // namespace

class tst_perft : public QObject {
    Q_OBJECT

private slots:
    void perftLines();
    void moves_data();
    void moves();
    void divide();
    void eval_data();
    void eval();
    void uniqueDropsDuplicateRoutes();
    void badInput_data();
    void badInput();
};

void tst_perft::perftLines()
{
    const Run r = perftTool({"3"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.size(), 4);
    QCOMPARE(r.out.mid(0, 3), (QStringList{"perft 1 9", "perft 2 81", "perft 3 658"}));
    QVERIFY2(QRegularExpression("^time \\d+\\.\\d{3} s, \\d+ leaves/s$").match(r.out[3]).hasMatch(),
             qPrintable(r.out[3]));
    const Run am = perftTool({"--rules", "american", "4"});
    QCOMPARE(am.out.mid(0, 4), (QStringList{"perft 1 7", "perft 2 49", "perft 3 302", "perft 4 1469"}));
}

void tst_perft::moves_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("start") << QStringList{"--moves"}
                           << QStringList{"31-26", "31-27", "32-27", "32-28", "33-28",
                                          "33-29", "34-29", "34-30", "35-30"};
    QTest::newRow("capture") << QStringList{"--moves", "--fen", "W:W28:B23,14"} << QStringList{"28x19x10 23,14"};
    QTest::newRow("American 8") << QStringList{"--rules=american", "--moves"}
                                << QStringList{"21-17", "22-17", "22-18", "23-18", "23-19", "24-19", "24-20"};
    QTest::newRow("Black to move, 6") << QStringList{"--size", "6", "--moves", "--fen", "B:W11:B8"}
                                      << QStringList{"8x13 11"};
}

void tst_perft::moves()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, lines);
    const Run r = perftTool(args);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, lines);
    QVERIFY(r.err.isEmpty());
}

void tst_perft::divide()
{
    const Run r = perftTool({"--divide", "2"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.size(), 1 + 9 + 2);
    QCOMPARE(r.out[1], QStringLiteral("divide 31-26 9"));
    QCOMPARE(r.out[10], QStringLiteral("perft 2 81"));
}

void tst_perft::eval_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("line");
    QTest::newRow("start") << QStringList{"--eval"} << "eval 0 0 0 0 0";
    QTest::newRow("American start") << QStringList{"--eval", "--rules", "american"} << "eval 0 0 0 0 0";
    // Late phase: man (3, 5) on its run, king (8, 8).
    QTest::newRow("runaway man") << QStringList{"--eval", "--fen", "W:W22:BK10"} << "eval -2150 -1820 60 1 0";
    QTest::newRow("runaway man, Black to move") << QStringList{"--eval", "--fen", "B:W22:BK10"}
                                                << "eval 2150 1820 -60 1 0";
}

void tst_perft::eval()
{
    QFETCH(QStringList, args);
    QFETCH(QString, line);
    const Run r = perftTool(args);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringList{line});
}

void tst_perft::uniqueDropsDuplicateRoutes()
{
    // The king takes the four men round the square either way and ends where it
    // started: two routes, one start, end and set of taken pieces.
    board b(10);
    b.clear();
    b.cells[2][2] = WhiteMan;
    for (const XY& p : {XY(3, 3), XY(5, 3), XY(5, 1), XY(3, 1)})
        b.cells[p.x][p.y] = BlackMan;
    const Perft all(Rules::International, Position(b), false);
    const Perft unique(Rules::International, Position(b), true);
    QCOMPARE(all.count(1), quint64(2));
    QCOMPARE(unique.count(1), quint64(1));
    const Run r = perftTool({"--unique", "--fen", "W:W37:B32,33,42,43", "1"});
    QCOMPARE(r.out.value(0), QStringLiteral("perft 1 1"));
}

void tst_perft::badInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("names");
    QTest::newRow("unknown option") << QStringList{"--fast", "3"} << "--fast";
    QTest::newRow("square out of range") << QStringList{"--fen", "W:W51:B1", "1"} << "51";
    QTest::newRow("square 0") << QStringList{"--fen", "W:W0:B1", "1"} << "0";
    QTest::newRow("listed twice") << QStringList{"--fen", "W:W12:B3,12", "1"} << "twice";
    QTest::newRow("range twice") << QStringList{"--fen", "W:W1-5,4:B30", "1"} << "twice";
    QTest::newRow("malformed side") << QStringList{"--fen", "Q:W1:B2", "1"} << "malformed";
    QTest::newRow("malformed square") << QStringList{"--fen", "W:W1a:B2", "1"} << "malformed";
    // A digit of another script is no square number (it used to read as square 0).
    QTest::newRow("non-ASCII digit") << QStringList{"--fen", QString::fromUtf8("W:W\u0661:B2"), "1"} << "malformed";
    QTest::newRow("malformed list") << QStringList{"--fen", "W:X1:B2", "1"} << "malformed";
    QTest::newRow("empty FEN") << QStringList{"--fen", "", "1"} << "malformed";
    QTest::newRow("range upside down") << QStringList{"--fen", "W:W9-3:B2", "1"} << "malformed";
    QTest::newRow("size 7") << QStringList{"--size", "7", "1"} << "7";
    QTest::newRow("size text") << QStringList{"--size", "ten", "1"} << "ten";
    QTest::newRow("square beyond size 8") << QStringList{"--size", "8", "--fen", "W:W33", "1"} << "33";
    QTest::newRow("rules") << QStringList{"--rules", "chess", "1"} << "chess";
    QTest::newRow("missing value") << QStringList{"--rules"} << "--rules";
    QTest::newRow("depth text") << QStringList{"deep"} << "deep";
    QTest::newRow("depth negative") << QStringList{"-3"} << "-3";
    QTest::newRow("depth too big") << QStringList{"1000"} << "1000";
    QTest::newRow("two depths") << QStringList{"3", "4"} << "4";
    QTest::newRow("no depth") << QStringList{} << "DEPTH";
    QTest::newRow("a white man crowned") << QStringList{"--fen", "W:W3:B40", "1"} << "a white man on square 3";
    QTest::newRow("a black man crowned") << QStringList{"--size", "8", "--fen", "B:W20:BK5,30", "1"} << "a black man on square 30";
}

void tst_perft::badInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, names);
    const Run r = perftTool(args);
    QCOMPARE(r.code, 2);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err.size(), 1);
    QVERIFY2(r.err[0].contains(names), qPrintable(r.err[0]));
}

QTEST_GUILESS_MAIN(tst_perft)
#include "tst_perft.moc"
