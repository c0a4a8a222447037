// The computer player's reports: one for each completed iteration of the
// master player's search, then one for the whole search, each a line of
// legal moves from the position searched; and the score as the Hub writes it.
#include "computerplayer.h"
#include "movegen.h"
#include "searchreport.h"

#include <QtTest>

class tst_searchreport : public QObject {
    Q_OBJECT

private slots:
    void hubScore_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0 << "0.00";
        QTest::newRow("-4 rounds to zero, unsigned") << -4 << "0.00";
        QTest::newRow("4 rounds to zero") << 4 << "0.00";
        QTest::newRow("5 rounds up") << 5 << "0.01";
        QTest::newRow("-5 rounds away from zero") << -5 << "-0.01";
        QTest::newRow("a man") << 1000 << "1.00";
        QTest::newRow("1235") << 1235 << "1.24";
        QTest::newRow("-1234") << -1234 << "-1.23";
        QTest::newRow("lost at once") << -999999 << "-1000.00";
        QTest::newRow("won in six plies") << 999994 << "999.99";
    }
    void hubScore()
    {
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(SearchReport::hubScore(value), text);
    }

    // To a fixed depth from the start: the depths in turn, each with the
    // info line's numbers, nodes growing, every line legal; the last report
    // repeats the deepest iteration's line and score with the whole search's
    // counts, and its line begins with the move chosen.
    void reportsOfASearch()
    {
        ComputerPlayer player(Rules::International);
        player.setEngine(ComputerPlayer::Engine::Master);
        player.setThreads(1);
        player.statistic().setReqDepth(5);
        QList<SearchReport> reports;
        QStringList infos;
        player.onEvents = [] {};
        player.onBeep = [] {};
        player.onReport = [&](const SearchReport& r) { reports.append(r); };
        player.onInfo = [&](const QString& line) { infos.append(line); };
        const board start = Position::start(10).view();
        Score result(Score::Unsearched);
        BestLine best;
        const int chosen = player.chooseMove(QList<board>{start}, result, best);
        QVERIFY(chosen >= 0);

        QCOMPARE(reports.size(), 6);
        QCOMPARE(infos.size(), 5);
        const MoveGenerator generator(Rules::International);
        for (int i = 0; i < reports.size(); ++i) {
            const SearchReport& r = reports[i];
            QCOMPARE(r.last, i == 5);
            QCOMPARE(r.depth, i < 5 ? i + 1 : 5);
            QVERIFY(r.selDepth >= r.depth);
            QVERIFY(!r.line.isEmpty());
            if (i > 0)
                QVERIFY(r.nodes >= reports[i - 1].nodes);
            if (i < 5) {
                const QStringList words = infos[i].split(u' ');
                QCOMPARE(words[2].toInt(), r.depth);
                QCOMPARE(words[6].toInt(), r.score);
                QCOMPARE(words[8].toLongLong(), r.nodes);
            }
            Position p = Position::start(10);
            for (const Move& m : r.line) {
                Moves legal;
                generator.list(p, legal);
                QVERIFY(std::find(legal.begin(), legal.end(), m) != legal.end());
                MoveGenerator::play(p, m);
            }
        }
        const SearchReport& end = reports.last();
        QCOMPARE(end.line, reports[4].line);
        QCOMPARE(end.score, reports[4].score);
        QCOMPARE(end.score, result.value);
        QCOMPARE(end.nodes, player.statistic().nodes);
        Moves listed;
        generator.list(Position::start(10), listed);
        QVERIFY(end.line.first() == listed[chosen]);
    }
};

QTEST_GUILESS_MAIN(tst_searchreport)
#include "tst_searchreport.moc"
