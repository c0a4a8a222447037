#include "enginefixture.h"

#include "enginefactory.h"
#include "intengine.h"

#include "recordingseam.h"

#include <QtTest>

#include <memory>

using fixture::position;
using fixture::text;

namespace {

// Every rule set's engine derives from the International one, whose generators
// the tests call directly.
std::unique_ptr<IntEngine> engine(Rules rules, board* b, thinkStatistic* st)
{
    return std::unique_ptr<IntEngine>(static_cast<IntEngine*>(createEngine(rules, b, 1, st, b->size)));
}

// White man on (0, 0) of a 12-square board and Black men on every square with
// both coordinates odd from 1 to 9: the man can jump all 25 of them, one more
// than the generators allow. The same for a short king.
board longCapture(bool king)
{
    board b = position(12, king ? "WK00" : "W00");
    for (int x = 1; x <= 9; x += 2)
        for (int y = 1; y <= 9; y += 2)
            b.cells[x][y] = BlackMan;
    return b;
}

} // namespace

class tst_captures : public QObject {
    Q_OBJECT

private slots:
    void init() { XY::B_SIZE = 10; }
    void captures_data();
    void captures();
    void positionIsLeftAlone();
    void levelTooHigh_data();
    void levelTooHigh();
    void levelTooHighDirect_data();
    void levelTooHighDirect();
};

void tst_captures::captures_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<QString>("pieces");
    QTest::addColumn<QString>("moves");

    QTest::newRow("man forward") << Rules::International << "W22 B33" << "22-44x33";
    QTest::newRow("man backward") << Rules::International << "W22 B11" << "22-00x11";
    QTest::newRow("man goes on") << Rules::International << "W22 B33 B55" << "22-44-66x33,55";
    QTest::newRow("majority") << Rules::International << "W22 W62 B33 B73 B75" << "62-84-66x73,75";
    QTest::newRow("Polish keeps all") << Rules::Polish << "W22 W62 B33 B73 B75" << "22-44x33 62-84-66x73,75";
    QTest::newRow("majority counts only pieces") << Rules::International << "W22 WK90 B33 B55 BK81"
                                                 << "22-44-66x33,55";
    QTest::newRow("majority keeps equals") << Rules::International << "W22 W62 B33 B73" << "22-44x33 62-84x73";
    QTest::newRow("king lands anywhere behind")
        << Rules::International << "WK00 B33" << "00-44x33 00-55x33 00-66x33 00-77x33 00-88x33 00-99x33";
    QTest::newRow("king must land to jump on")
        << Rules::International << "WK00 B33 B37" << "00-55-28x33,37 00-55-19x33,37";
    QTest::newRow("Polish king too") << Rules::Polish << "WK00 B33 B37" << "00-55-28x33,37 00-55-19x33,37";
    QTest::newRow("king from afar over empty squares") << Rules::International << "WK90 B54" << "90-45x54 90-36x54 90-27x54 90-18x54 90-09x54";
    QTest::newRow("king cannot take two in a row") << Rules::International << "WK00 B33 B44" << "";
    QTest::newRow("king cannot take own piece") << Rules::International << "WK00 W33 B55" << "";
    QTest::newRow("edge piece by king") << Rules::International << "WK31 B04" << "";
    QTest::newRow("edge piece by man") << Rules::International << "W13 B04" << "";
    QTest::newRow("no landing square") << Rules::International << "W22 B33 B44" << "";
    QTest::newRow("taken piece is not jumped again")
        << Rules::International << "W22 B33 B53 B51 B31" << "22-44-62-40-22x33,53,51,31 22-40-62-44-22x31,51,53,33";
    QTest::newRow("man through the crowning row stays a man") << Rules::International << "W57 B68 B88"
                                                              << "57-79-97x68,88";
    QTest::newRow("man ends on the crowning row") << Rules::International << "W57 B68" << "57-79x68";
    QTest::newRow("one landing, two ways on")
        << Rules::International << "WK11 B22 B64 B46" << "11-55-73x22,64 11-55-82x22,64 11-55-91x22,64 "
                                                   "11-55-37x22,46 11-55-28x22,46 11-55-19x22,46";
}

void tst_captures::captures()
{
    QFETCH(Rules, rules);
    QFETCH(QString, pieces);
    QFETCH(QString, moves);
    board b = position(10, pieces);
    thinkStatistic st;
    auto e = engine(rules, &b, &st);
    e->FillMoveList();
    if (moves.isEmpty()) {
        QVERIFY(!e->isCapture());
        for (const LegalMove& m : e->moveList)
            QVERIFY(m.taken.isEmpty());
        return;
    }
    QCOMPARE(text(e->moveList), moves);
    QVERIFY(e->isCapture());
    for (const LegalMove& m : e->moveList)
        QCOMPARE(m.taken.size(), m.path.size() - 1);
}

void tst_captures::positionIsLeftAlone()
{
    board b = position(10, "WK00 B33 B37 W22 B11");
    const board before = b;
    thinkStatistic st;
    IntEngine e(&b, 1, &st, 10);
    e.FillMoveList();
    QVERIFY(e.isCapture());
    // Only quiet-move marks could change, and capturing lists no quiet move.
    QVERIFY(std::memcmp(b.cells, before.cells, sizeof b.cells) == 0);
}

void tst_captures::levelTooHigh_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<bool>("king");
    QTest::addColumn<QString>("caption");
    QTest::newRow("International man") << Rules::International << false << "IntEngine::genCapManMove";
    QTest::newRow("Polish man") << Rules::Polish << false << "IntEngine::genCapManMove";
    QTest::newRow("American king") << Rules::American << true << "AmEngine::genCapKingMove";
}

void tst_captures::levelTooHigh()
{
    QFETCH(Rules, rules);
    QFETCH(bool, king);
    QFETCH(QString, caption);
    XY::B_SIZE = 12;
    RecordingSeam seam;
    board b = longCapture(king);
    thinkStatistic st;
    auto e = engine(rules, &b, &st);
    e->FillMoveList();
    QVERIFY(seam.shown(caption, "level too high"));
    for (const RecordingSeam::Message& m : seam.messages)
        QCOMPARE(m.kind, UiSeam::Warning);
    // The 25-jump sequences are dropped; the shorter ones are listed.
    QVERIFY(!e->moveList.isEmpty());
    for (const LegalMove& m : e->moveList)
        QVERIFY(m.taken.size() <= 24);
}

void tst_captures::levelTooHighDirect_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<bool>("king");
    QTest::addColumn<QString>("caption");
    QTest::newRow("International man") << Rules::International << false << "IntEngine::genCapManMove";
    QTest::newRow("American man") << Rules::American << false << "AmEngine::genCapManMove";
    QTest::newRow("American king") << Rules::American << true << "AmEngine::genCapKingMove";
}

void tst_captures::levelTooHighDirect()
{
    QFETCH(Rules, rules);
    QFETCH(bool, king);
    QFETCH(QString, caption);
    RecordingSeam seam;
    board b = position(10, king ? "WK22 B33" : "W22 B33");
    thinkStatistic st;
    auto e = engine(rules, &b, &st);
    LegalMove m;
    for (int i = 0; i <= 25; ++i)
        m.insPath(XY(2, 2), i);
    if (king)
        QVERIFY(!e->genCapKingMove(XY(2, 2), &b, 26, &m));
    else
        e->genCapManMove(XY(2, 2), &b, 26, &m);
    QCOMPARE(seam.messages.size(), 1);
    QVERIFY(seam.shown(caption, "level too high"));
    QVERIFY(e->moveList.isEmpty());
    // Level 25 is still allowed: with no jump left the sequence is recorded.
    seam.reset();
    board alone = position(10, "W22");
    e->genCapManMove(XY(2, 2), &alone, 25, &m);
    QVERIFY(seam.messages.isEmpty());
    QCOMPARE(e->moveList.size(), 1);
}

QTEST_GUILESS_MAIN(tst_captures)
#include "tst_captures.moc"
