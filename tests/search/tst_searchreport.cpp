// The computer player's reports: one for each completed iteration of the
// master player's search, then one for the whole search, each a line of
// legal moves from the position searched; and the score as the Hub writes it.
#include "computerplayer.h"
#include "game.h"
#include "movegen.h"
#include "notation.h"
#include "searchreport.h"

#include <QtTest>

#include <algorithm>

namespace {

const char* const DensePosition = "B:WK3,K4,K6,K7,K8,13,18,K20,K21,23,K25,28,K30,31,K32,K33,36,K37,K38,43,44,K49,K50:"
                                  "B1,K2,5,9,K10,11,K12,14,K15,16,K17,K19,K24,26,K34,K35,K39,41,K42,45,K47,K48";

} // namespace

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

    // To a fixed depth from a position of a game: the depths in turn, nodes
    // growing, every line legal from the position searched; the last report
    // repeats the deepest iteration's line and score with the whole search's
    // counts, and its line begins with the move chosen.
    void reportsOfASearch()
    {
        ComputerPlayer player(Rules::International);
        player.setEngine(ComputerPlayer::Engine::Master);
        player.setThreads(1);
        player.setLimits(SearchLimits::toDepth(5));
        QList<SearchReport> reports;
        player.onEvents = [] {};
        player.onBeep = [] {};
        player.onReport = [&](const SearchReport& r) { reports.append(r); };
        Game game;
        game.play(0);
        Score result(Score::Unsearched);
        BestLine best;
        const int chosen = player.chooseMove(game, result, best);
        QVERIFY(chosen >= 0);

        QCOMPARE(reports.size(), 6);
        const MoveGenerator generator(Rules::International);
        for (int i = 0; i < reports.size(); ++i) {
            const SearchReport& r = reports[i];
            QCOMPARE(r.last, i == 5);
            QCOMPARE(r.depth, i < 5 ? i + 1 : 5);
            QVERIFY(r.selDepth >= r.depth);
            QVERIFY(!r.line.isEmpty());
            if (i > 0)
                QVERIFY(r.nodes >= reports[i - 1].nodes);
            Position p = game.position();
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
        QVERIFY(end.line.first() == MoveGenerator::compact(game.legalMoves()[chosen]));
    }

    // BREAK before the first iteration, which in this position of kings
    // everywhere, with captures 39 plies deep, would take minutes: no
    // iteration to report; the end counts the nodes searched, and its line
    // is the move played.
    void reportOfABrokenSearch()
    {
        board dense(10);
        QString error;
        QVERIFY(notation::parseFen(DensePosition, 10, dense, error));
        ComputerPlayer player(Rules::International);
        player.setEngine(ComputerPlayer::Engine::Master);
        player.setThreads(1);
        player.setLimits(SearchLimits::infinite());
        QList<SearchReport> reports;
        player.onEvents = [&] { player.breakThinking(); };
        player.onBeep = [] {};
        player.onReport = [&](const SearchReport& r) { reports.append(r); };
        Game game;
        game.start(Rules::International, 10, false, Position(dense));
        Score result(Score::Unsearched);
        BestLine best;
        const int chosen = player.chooseMove(game, result, best);
        QVERIFY(chosen >= 0);
        QCOMPARE(reports.size(), 1);
        QVERIFY(reports[0].last);
        QCOMPARE(reports[0].depth, 0);
        QVERIFY(reports[0].nodes > 0);
        QCOMPARE(reports[0].nodes, player.statistic().nodes);
        QCOMPARE(reports[0].line, QList<Move>{MoveGenerator::compact(game.legalMoves()[chosen])});
    }
};

QTEST_GUILESS_MAIN(tst_searchreport)
#include "tst_searchreport.moc"
