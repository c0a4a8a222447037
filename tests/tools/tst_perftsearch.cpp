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
    void signatures_data();
    void signatures();
    void badDepth_data();
    void badDepth();
    void searchLimit_data();
    void searchLimit();
    void badSearchLimit_data();
    void badSearchLimit();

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

// The whole output of fixed-depth searches: the counters and the line are the
// search's signature, so any change that alters a move list, its order, an
// evaluation, a cut or a table hit shows here. Recorded from the engine before
// it was made faster; a change of result must never be taken in by updating them.
void TestPerftSearch::signatures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("expected");
#ifndef __SANITIZE_ADDRESS__
    // Ten times the work of any other row: too slow under the sanitizers.
    QTest::newRow("international start 8")
        << QStringList{"--search", "8"}
        << QStringList{"search 8 move 31-27 score -5 nodes 153840 evaluations 89924 cutoffs 19212 "
                       "hashhits 1530 sacrificecuts 3719 maxply 17",
                       "line 31-27 20-24 36-31 15-20 33-28 18-23 34-29 24-22 27-29"};
#endif
    QTest::newRow("international start 6 give-away")
        << QStringList{"--search", "6", "--give-away"}
        << QStringList{"search 6 move 34-29 score 10 nodes 6453 evaluations 3817 cutoffs 755 "
                       "hashhits 48 sacrificecuts 44 maxply 13",
                       "line 34-29 18-23 29-18 12-23 39-34 23-29 34-23 19-39 44-33"};
    QTest::newRow("international flying kings")
        << QStringList{"--fen", "W:W9,K13,29,35,43,45:B25,27,K47", "--search", "4"}
        << QStringList{"search 4 move 13x31 score 2289 nodes 4064 evaluations 2208 cutoffs 432 "
                       "hashhits 204 sacrificecuts 2 maxply 12",
                       "line 13-31 47-3 43-39 3-17 39-34"};
    QTest::newRow("international kings, Black to move")
        << QStringList{"--fen", "B:WK1,31,35,46:B3,8,15,16,17,21,K48", "--search", "5"}
        << QStringList{"search 5 move 48x26 score 3137 nodes 5255 evaluations 3536 cutoffs 863 "
                       "hashhits 362 sacrificecuts 2 maxply 12",
                       "line 48-26 1-6 17-22 6-50 21-27 46-41 15-20"};
    QTest::newRow("international 12 middle game")
        << QStringList{"--size", "12", "--fen",
                       "W:W29,37,40,42,44,49,50,52,53,55-59,61-72:B1-13,15-20,22,26,27,31", "--search", "4"}
        << QStringList{"search 4 move 53-47 score 3095 nodes 2320 evaluations 1297 cutoffs 154 "
                       "hashhits 26 sacrificecuts 19 maxply 8",
                       "line 53-47 8-14 49-43"};
    QTest::newRow("international 6 kings")
        << QStringList{"--size", "6", "--fen", "W:WK1,5,11:B9,K18", "--search", "8"}
        << QStringList{"search 8 move 11-8 score 2904 nodes 4985 evaluations 2549 cutoffs 819 "
                       "hashhits 364 sacrificecuts 82 maxply 13",
                       "line 11-8 18-14 5-2 14-4 8-6 4-11 6-3 11-16"};
    QTest::newRow("american start 6")
        << QStringList{"--rules", "american", "--search", "6"}
        << QStringList{"search 6 move 24-19 score 0 nodes 6717 evaluations 3800 cutoffs 1013 "
                       "hashhits 88 sacrificecuts 77 maxply 12",
                       "line 24-19 9-14 22-18 11-15 18-9 15-24 28-19 5-14"};
    QTest::newRow("american kings")
        << QStringList{"--rules", "american", "--fen", "B:WK3,15,23,25,28:B2,5,7,13,K31", "--search", "8"}
        << QStringList{"search 8 move 5-9 score 1625 nodes 5741 evaluations 3611 cutoffs 498 "
                       "hashhits 198 sacrificecuts 211 maxply 15",
                       "line 5-9 3-10 9-14 10-17 13-29 23-19 31-27 19-16 29-25 16-11 27-23"};
    QTest::newRow("american middle game give-away")
        << QStringList{"--rules", "american", "--fen", "W:W11,13,15,25,28,30-32:B1-4,6,9", "--search", "7",
                       "--give-away"}
        << QStringList{"search 7 move 15-10 score 48 nodes 2755 evaluations 1948 cutoffs 442 "
                       "hashhits 38 sacrificecuts 63 maxply 14",
                       "line 15-10 6-15 13-6 2-9 11-7 3-10 31-27 4-8 30-26"};
    QTest::newRow("polish middle game")
        << QStringList{"--rules", "polish", "--fen",
                       "W:W27,31,35-37,40,41,43,44,46,48-50:B1-3,5-11,14-17,23,42", "--search", "6"}
        << QStringList{"search 6 move 43-38 score -4181 nodes 6176 evaluations 4069 cutoffs 612 "
                       "hashhits 83 sacrificecuts 145 maxply 13",
                       "line 43-38 42-33 37-32 8-13 41-37 2-8"};
    QTest::newRow("polish 8 kings")
        << QStringList{"--rules", "polish", "--size", "8", "--fen", "W:W20,24,28,29,31:B1,3,4,9-12,K30,K32",
                       "--search", "6"}
        << QStringList{"search 6 move 24-19 score -8522 nodes 2984 evaluations 1579 cutoffs 436 "
                       "hashhits 34 sacrificecuts 36 maxply 14",
                       "line 24-19 30-16 29-25 10-15 25-22 9-14"};
}

void TestPerftSearch::signatures()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, expected);
    QStringList lines;
    QCOMPARE(run(args, lines), 0);
    QCOMPARE(lines, expected);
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

void TestPerftSearch::searchLimit_data()
{
    QTest::addColumn<QString>("depth");
    QTest::newRow("depth 1") << "1";
    QTest::newRow("depth 5") << "5";
}

// Kings everywhere and captures 39 plies deep: depth 1 alone would take
// minutes. The search stops at its limit, plays the first legal move (no
// depth was completed) and says so.
void TestPerftSearch::searchLimit()
{
    QFETCH(QString, depth);
    const QString dense = "B:WK3,K4,K6,K7,K8,13,18,K20,K21,23,K25,28,K30,31,K32,K33,36,K37,K38,43,44,K49,K50:"
                          "B1,K2,5,9,K10,11,K12,14,K15,16,K17,K19,K24,26,K34,K35,K39,41,K42,45,K47,K48";
    QStringList lines;
    QString err;
    QCOMPARE(run({"--fen", dense, "--search", depth, "--search-limit", "0.2"}, lines, &err), 0);
    QCOMPARE(err, QStringLiteral("tavelo-perft: the search stopped at its limit of 0.2 s (--search-limit) after depth 0 of %1")
                      .arg(depth));
    QStringList moves;
    QCOMPARE(run({"--fen", dense, "--moves"}, moves), 0);
    QVERIFY(!lines.isEmpty() && !moves.isEmpty());
    QCOMPARE(lines.first().section(u' ', 3, 3), moves.first().section(u' ', 0, 0));
}

void TestPerftSearch::badSearchLimit_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("zero") << "0";
    QTest::newRow("four decimals") << "0.0001";
    QTest::newRow("more than a day") << "86401";
    QTest::newRow("not a number") << "soon";
}

void TestPerftSearch::badSearchLimit()
{
    QFETCH(QString, value);
    QStringList lines;
    QString err;
    QCOMPARE(run({"--search", "3", "--search-limit", value}, lines, &err), 2);
    QVERIFY(lines.isEmpty());
    QCOMPARE(err, QStringLiteral("tavelo-perft: search limit '%1' is not 0.001 to 86400 seconds").arg(value));
}

QTEST_GUILESS_MAIN(TestPerftSearch)
#include "tst_perftsearch.moc"
