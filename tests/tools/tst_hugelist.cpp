// A position with a huge move list: four white kings on 12 squares can take in
// 636,366 ways. Listing them is the game's business; searching them would need
// gigabytes, so the search refuses at once, says why and plays the first move.
// Under the sanitizers this is the test that nothing aborts on the way.
#include "movegen.h"
#include "notation.h"
#include "position.h"

#include "toolrun.h"

#include <QtTest>

namespace {

const char* const HugeFen =
    "W:WK6,K54,K66,K67:B12,13,14,15,16,24,25,28,29,33,37,40,41,46,48,49,50,51,59,60,61,62,63";

} // namespace

class tst_hugelist : public QObject {
    Q_OBJECT

private slots:
    void refusedAtOnce()
    {
        const ToolRun r = runTool(QStringLiteral(TAVELO_PERFT_EXE),
                                  {"--size", "12", "--rules", "polish", "--fen", HugeFen, "--search", "3"}, 120000);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QStringList{"AbstractEngine::getBestMove: 636366 moves: too many to search, the first is played"});
        QVERIFY(!r.out.isEmpty());
        const QStringList words = r.out.first().split(u' ');
        QVERIFY2(words.size() > 8 && words[0] == "search" && words[2] == "move", qPrintable(r.out.first()));
        QCOMPARE(words[4], QString("score"));
        QCOMPARE(words[5], QString("-1000000"));
        QCOMPARE(words[6], QString("nodes"));
        QCOMPARE(words[7], QString("1"));

        // The move played is the first legal one.
        board b(12);
        QString error;
        QVERIFY(notation::parseFen(HugeFen, 12, b, error));
        const LegalMoves legal = MoveGenerator(Rules::Polish).describe(Position(b));
        QCOMPARE(legal.size(), 636366);
        QCOMPARE(words[3], notation::moveText(legal.first(), 12).section(u' ', 0, 0));
    }
};

QTEST_GUILESS_MAIN(tst_hugelist)
#include "tst_hugelist.moc"
