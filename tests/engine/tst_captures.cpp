#include "enginefixture.h"

#include "recordingseam.h"

#include <QtTest>

using fixture::position;
using fixture::text;

namespace {

// White man on (0, 0) of a 12-square board and Black men on every square with
// both coordinates odd from 1 to 9: the man can jump all 25 of them, one more
// than the generators follow. The same for a short king. Without the man on
// (9, 9) the longest capture takes 24, the most the generators follow.
board longCapture(bool king, bool all = true)
{
    board b = position(12, king ? "WK00" : "W00");
    for (int x = 1; x <= 9; x += 2)
        for (int y = 1; y <= 9; y += 2)
            b.cells[x][y] = BlackMan;
    if (!all)
        b.cells[9][9] = 0;
    return b;
}

int mostTaken(const LegalMoves& list)
{
    int most = 0;
    for (const LegalMove& m : list)
        most = std::max(most, int(m.taken.size()));
    return most;
}

} // namespace

class tst_captures : public QObject {
    Q_OBJECT

private slots:
    void captures_data();
    void captures();
    void levelTooHigh_data();
    void levelTooHigh();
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
    QTest::newRow("majority counts only pieces") << Rules::International << "W22 W64 WK91 BK82 B33 B55"
                                                 << "22-44-66x33,55";
    QTest::newRow("majority keeps equals") << Rules::International << "W22 W62 B33 B73" << "22-44x33 62-84x73";
    QTest::newRow("king lands anywhere behind")
        << Rules::International << "WK00 B33" << "00-44x33 00-55x33 00-66x33 00-77x33 00-88x33 00-99x33";
    QTest::newRow("king must land to jump on")
        << Rules::International << "WK00 B33 B37" << "00-55-28x33,37 00-55-19x33,37";
    QTest::newRow("Polish king too") << Rules::Polish << "WK00 B33 B37" << "00-55-28x33,37 00-55-19x33,37";
    QTest::newRow("king from afar over empty squares") << Rules::International << "WK91 B55" << "91-46x55 91-37x55 91-28x55 91-19x55";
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
    const LegalMoves list = fixture::describe(rules, position(10, pieces));
    if (moves.isEmpty()) {
        for (const LegalMove& m : list)
            QVERIFY(!m.isCapture());
        return;
    }
    QCOMPARE(text(list), moves);
    for (const LegalMove& m : list)
        QCOMPARE(m.taken.size(), m.path.size() - 1);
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

// Each way of listing warns once per sequence that goes too deep, drops it,
// and lists the shorter ones; one piece fewer, and the longest is listed.
void tst_captures::levelTooHigh()
{
    QFETCH(Rules, rules);
    QFETCH(bool, king);
    QFETCH(QString, caption);
    const MoveGenerator gen(rules);
    const Position deep(longCapture(king));
    RecordingSeam seam;
    const LegalMoves described = gen.describe(deep);
    QVERIFY(seam.shown(caption, "level too high"));
    for (const RecordingSeam::Message& m : seam.messages)
        QCOMPARE(m.kind, UiSeam::Warning);
    const int warnings = int(seam.messages.size());
    QVERIFY(!described.isEmpty());
    QVERIFY(mostTaken(described) <= 24);

    seam.reset();
    Moves list;
    gen.list(deep, list);
    QCOMPARE(int(seam.messages.size()), warnings);
    QCOMPARE(list.size(), int(described.size()));
    seam.reset();
    QCOMPARE(gen.count(deep), int(described.size()));
    QCOMPARE(int(seam.messages.size()), warnings);

    seam.reset();
    const LegalMoves longest = gen.describe(Position(longCapture(king, false)));
    QVERIFY(seam.messages.isEmpty());
    QCOMPARE(mostTaken(longest), 24);
}

QTEST_GUILESS_MAIN(tst_captures)
#include "tst_captures.moc"
