#include "positionfixture.h"

#include "heuristic.h"

#include <QRandomGenerator>
#include <QtTest>

using positionfixture::position;

class tst_heuristic : public QObject {
    Q_OBJECT

private slots:
    void everySquare_data();
    void everySquare();
    void sideToMoveSpreadsFirst_data();
    void sideToMoveSpreadsFirst();
    void runawayMan();
    void secondRow_data();
    void secondRow();
    void controlledSquaresStopAMan();
    void edgeSquaresAreNeverControlled();
    void onlyKings();
    void startingPosition();
    void shortcutsAgreeWithTheRace();
};

void tst_heuristic::everySquare_data()
{
    QTest::addColumn<int>("size");
    for (int size : {6, 8, 10, 12})
        QTest::addRow("%d", size) << size;
}

// The race reads every square of the position, whatever its column and row, as
// the piece it holds.
void tst_heuristic::everySquare()
{
    QFETCH(int, size);
    for (int x = 0; x < size; ++x)
        for (int y = x % 2; y < size; y += 2)
            for (const int piece : {WhiteMan, WhiteKing, BlackMan, BlackKing}) {
                Position p;
                p.size = size;
                ((piece & CellWhite) ? p.white : p.black) = squares::at(x, y);
                if (piece & CellKing)
                    p.kings = squares::at(x, y);
                heuristic h;
                h.analyse(p);
                const heuristic::Entry e = h.entry(x, y);
                QCOMPARE(e.reach, 1);
                QCOMPARE(e.flags, int(piece));
            }
}

void tst_heuristic::sideToMoveSpreadsFirst_data()
{
    QTest::addColumn<bool>("white");
    QTest::newRow("White to move") << true;
    QTest::newRow("Black to move") << false;
}

// (0, 4) lies ahead of both men and on the edge, so neither controls it: the
// side to move takes it in the first wave. (2, 4), controlled by both, stays free.
void tst_heuristic::sideToMoveSpreadsFirst()
{
    QFETCH(bool, white);
    const Position p = position(10, "W13 B15", white);
    heuristic h;
    h.analyse(p);
    const heuristic::Entry e = h.entry(0, 4);
    QCOMPARE(e.reach, 2);
    QCOMPARE(e.flags & (CellWhite | CellBlack), white ? int(CellWhite) : int(CellBlack));
    QCOMPARE(h.entry(2, 4).reach, 0);
}

void tst_heuristic::runawayMan()
{
    const Position p = position(10, "W35 BK88");
    heuristic h;
    h.analyse(p);
    bool white = false, black = true;
    QVERIFY(h.canPass(white, black));
    QVERIFY(white);
    QVERIFY(!black);
    QCOMPARE(h.getPassage(3, 5), 0); // not marked before findPassage
    h.findPassage(CellWhite);
    QCOMPARE(h.getPassage(3, 5), 4);
    QCOMPARE(h.getPassage(8, 8), 0);
    QCOMPARE(h.getPassage(0, 0), 0);
    QCOMPARE(h.freedom(), 3);
    // The run itself carries the mark up to the crowning row.
    bool lastRow = false;
    for (int x = 0; x < 10; ++x)
        lastRow = lastRow || h.getPassage(x, 9) == 4;
    QVERIFY(lastRow);
}

void tst_heuristic::secondRow_data()
{
    QTest::addColumn<QString>("pieces");
    QTest::addColumn<bool>("white");
    QTest::addColumn<XY>("man");
    QTest::addColumn<int>("passage");
    QTest::newRow("White man on row 1") << "W31 BK99" << true << XY(3, 1) << 4;
    // Black's walk back stops a row short: its man on row 8 never gets the mark.
    QTest::newRow("Black man on row 8") << "B48 WK99" << false << XY(4, 8) << 0;
    QTest::newRow("Black man on row 7") << "B57 WK99" << false << XY(5, 7) << 8;
}

void tst_heuristic::secondRow()
{
    QFETCH(QString, pieces);
    QFETCH(bool, white);
    QFETCH(XY, man);
    QFETCH(int, passage);
    const Position p = position(10, pieces, white);
    heuristic h;
    h.analyse(p);
    bool w = false, bl = false;
    QVERIFY(h.canPass(w, bl));
    QCOMPARE(w, white);
    QCOMPARE(bl, !white);
    h.findPassage(white ? CellWhite : CellBlack);
    QCOMPARE(h.getPassage(man.x, man.y), passage);
}

void tst_heuristic::controlledSquaresStopAMan()
{
    // Both forward squares of (4, 2) lie next to the Black king on (4, 4).
    const Position p = position(10, "W42 BK44");
    heuristic h;
    h.analyse(p);
    QCOMPARE(h.entry(3, 3).reach, 0);
    QCOMPARE(h.entry(5, 3).reach, 0);
    QVERIFY(h.entry(3, 3).flags & heuristic::BlackControl);
    bool w = true, bl = true;
    QVERIFY(!h.canPass(w, bl));
}

void tst_heuristic::edgeSquaresAreNeverControlled()
{
    // (0, 4) is on the edge: the king on (1, 5) controls only (2, 4).
    const Position p = position(10, "W13 BK15");
    heuristic h;
    h.analyse(p);
    QCOMPARE(h.entry(0, 4).reach, 2);
    QCOMPARE(h.entry(2, 4).reach, 0);
    QVERIFY(!(h.entry(0, 4).flags & heuristic::BlackControl));
}

void tst_heuristic::onlyKings()
{
    const Position p = position(10, "WK00 WK22 BK99 BK77");
    heuristic h;
    h.analyse(p);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            QVERIFY(h.entry(x, y).reach <= 1);
    bool w = true, bl = true;
    QVERIFY(!h.canPass(w, bl));
    QVERIFY(!w && !bl);
    QCOMPARE(h.freedom(), 0);
}

void tst_heuristic::startingPosition()
{
    for (int size : {6, 8, 10, 12}) {
        heuristic h;
        h.analyse(Position::start(size));
        QCOMPARE(h.size, size);
        QCOMPARE(h.freedom(), 0);
        bool w = true, bl = true;
        QVERIFY(!h.canPass(w, bl));
    }
}

// canPass and freedom answer most positions without running the race: on
// random positions, from a few pieces to many, they must say what the race says.
void tst_heuristic::shortcutsAgreeWithTheRace()
{
    QRandomGenerator random(7);
    int passing = 0;
    for (int size : {8, 10, 12}) {
        for (int round = 0; round < 300; ++round) {
            Position p;
            p.size = size;
            p.whiteToMove = random.bounded(2);
            for (const bool white : {true, false})
                for (int k = 1 + random.bounded(size + 4); k > 0; --k) {
                    const int x = random.bounded(size);
                    const int y = 2 * random.bounded(size / 2) + x % 2;
                    const SquareSet s = squares::at(x, y);
                    p.white &= ~s;
                    p.black &= ~s;
                    p.kings &= ~s;
                    (white ? p.white : p.black) |= s;
                    if (random.bounded(6) == 0)
                        p.kings |= s;
                }
            heuristic quick;
            quick.analyse(p);
            bool white = false, black = false;
            const bool pass = quick.canPass(white, black);
            heuristic raced;
            raced.analyse(p);
            raced.findPassage(CellWhite); // runs the race first
            bool raceWhite = false, raceBlack = false;
            QCOMPARE(pass, raced.canPass(raceWhite, raceBlack));
            QCOMPARE(white, raceWhite);
            QCOMPARE(black, raceBlack);
            QCOMPARE(quick.freedom(), raced.freedom());
            passing += pass;
            heuristic unraced;
            unraced.analyse(p);
            for (int x = 0; x < size; ++x)
                for (int y = 0; y < size; ++y) {
                    const heuristic::Entry e = unraced.entry(x, y);
                    const heuristic::Entry r = raced.entry(x, y);
                    QCOMPARE(e.reach, r.reach);
                    QCOMPARE(e.flags, r.flags & ~heuristic::PassageMark);
                }
        }
    }
    QVERIFY(passing > 0);

    // Under 4 pieces a side the race decides: White's men on the crowning row
    // have nowhere to go, Black's have.
    const Position p = position(10, "W19 W39 W59 B35 B55 B75");
    heuristic h;
    h.analyse(p);
    QCOMPARE(h.freedom(), -1);
}

QTEST_GUILESS_MAIN(tst_heuristic)
#include "tst_heuristic.moc"
