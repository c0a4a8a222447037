#include <QRegularExpression>
#include <QtTest>

#include "toolrun.h"

// tavelo-perft --search: the computer's fixed-depth move choice on a position.
class TestPerftSearch : public QObject {
    Q_OBJECT
private slots:
    void startPositions_data();
    void startPositions();
    void decidedPositions_data();
    void decidedPositions();
    void badDepth_data();
    void badDepth();

private:
    static int run(const QStringList& args, QStringList& lines, QString* err = nullptr);
};

int TestPerftSearch::run(const QStringList& args, QStringList& lines, QString* err)
{
    const ToolRun r = runTool(QStringLiteral(TAVELO_PERFT_EXE), args);
    lines = r.out;
    if (err)
        *err = r.err.join(u'\n');
    return r.code;
}

void TestPerftSearch::startPositions_data()
{
    QTest::addColumn<QStringList>("position");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("giveAway");
    QTest::newRow("international 4") << QStringList() << 4 << false;
    QTest::newRow("international 5 give-away") << QStringList() << 5 << true;
    QTest::newRow("american 6") << QStringList{"--rules", "american"} << 6 << false;
    QTest::newRow("polish 8 squares 3") << QStringList{"--rules=polish", "--size=8"} << 3 << false;
}

// A legal move of the position, the counters, and a line that starts with the
// move; the same output every time.
void TestPerftSearch::startPositions()
{
    QFETCH(QStringList, position);
    QFETCH(int, depth);
    QFETCH(bool, giveAway);
    QStringList args = position;
    args << "--search" << QString::number(depth);
    if (giveAway)
        args << "--give-away";
    QStringList lines;
    QCOMPARE(run(args, lines), 0);
    QCOMPARE(lines.size(), 2);
    static const QRegularExpression form(
        QStringLiteral("^search (\\d+) move (\\d+([-x]\\d+)+) score -?\\d+ nodes (\\d+) evaluations \\d+ "
                       "cutoffs \\d+ hashhits \\d+ sacrificecuts \\d+ maxply (\\d+)$"));
    const QRegularExpressionMatch m = form.match(lines[0]);
    QVERIFY2(m.hasMatch(), qPrintable(lines[0]));
    QCOMPARE(m.captured(1).toInt(), depth);
    QVERIFY(m.captured(4).toInt() > 1);
    QVERIFY(m.captured(5).toInt() >= depth);

    QStringList legal;
    QCOMPARE(run(QStringList(position) << "--moves", legal), 0);
    const QString move = m.captured(2);
    QVERIFY2(legal.contains(move), qPrintable(move));

    const QStringList entries = lines[1].split(' ');
    QCOMPARE(entries.first(), QStringLiteral("line"));
    QVERIFY(entries.size() > depth);
    QCOMPARE(entries[1], move.section(QRegularExpression("[-x]"), 0, 0) + '-'
                             + move.section(QRegularExpression("[-x]"), -1));

    QStringList again;
    QCOMPARE(run(args, again), 0);
    QCOMPARE(again, lines);
}

void TestPerftSearch::decidedPositions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    const QStringList win{"--fen", "W:W28:B23", "--search", "3"};
    QTest::newRow("capture wins")
        << win << "search 3 move 28x19 score 999999 nodes 3 evaluations 0 cutoffs 0 hashhits 0 "
                  "sacrificecuts 0 maxply 1";
    QTest::newRow("capture loses the give-away game")
        << (QStringList(win) << "--give-away")
        << "search 3 move 28x19 score -999999 nodes 3 evaluations 0 cutoffs 0 hashhits 0 "
           "sacrificecuts 0 maxply 1";
    QTest::newRow("no move") << QStringList{"--fen", "B:W28:B", "--search", "2"}
                             << "search 2 move none score -1000000 nodes 1 evaluations 0 cutoffs 0 "
                                "hashhits 0 sacrificecuts 0 maxply 0";
}

void TestPerftSearch::decidedPositions()
{
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    QStringList lines;
    QCOMPARE(run(args, lines), 0);
    QCOMPARE(lines.value(0), expected);
}

void TestPerftSearch::badDepth_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("zero") << "0";
    QTest::newRow("too deep") << "41";
    QTest::newRow("not a number") << "six";
}

void TestPerftSearch::badDepth()
{
    QFETCH(QString, value);
    QStringList lines;
    QString err;
    QCOMPARE(run({"--search", value}, lines, &err), 2);
    QVERIFY(lines.isEmpty());
    QVERIFY2(err.contains(QStringLiteral("search depth '%1'").arg(value)), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestPerftSearch)
#include "tst_perftsearch.moc"
