#include "board.h"
#include "hashtable.h"
#include "recordingseam.h"

#include <QtTest>

namespace {

// A position with a White man on the given square (x + y even) of a 10-board.
board withMan(int x, int y, bool whiteToMove = true)
{
    board b(10);
    b.clear();
    b.cells[x][y] = WhiteMan;
    b.cells[9][9] = BlackKing;
    b.whiteToMove = whiteToMove ? 1 : 0;
    return b;
}

board stored(board b, int score, int alpha, int parentAlpha, int horizon)
{
    b.storedScore = score;
    b.storedAlpha = alpha;
    b.storedParentAlpha = parentAlpha;
    b.storedHorizon = horizon;
    return b;
}

using Change = void (*)(board&);

} // namespace
Q_DECLARE_METATYPE(Change)

class TestHashTable : public QObject {
    Q_OBJECT
private slots:
    void globalTable();
    void emptyTableOffersHomeSlot();
    void insertThenFind();
    void secondInsertNeedsGreaterHorizon();
    void fullProbeSequenceRefuses();
    void probeOffsetsWrap();
    void whatMakesTheSameEntry_data();
    void whatMakesTheSameEntry();
    void clearForgetsEverything();
};

void TestHashTable::globalTable()
{
    QCOMPARE(HT.size, 10003);
    const board b(10);
    QCOMPARE(HT.HKey(&b), 7577u);
}

void TestHashTable::emptyTableOffersHomeSlot()
{
    hashTable t(10003);
    const struct {
        board b;
        unsigned int home;
    } cases[] = {{board(10), 7577}, {withMan(4, 4), 5335}, {withMan(4, 4, false), 7074}};
    for (const auto& c : cases) {
        unsigned int index = 12345678;
        QCOMPARE(t.find(&c.b, index), 0);
        QCOMPARE(index, c.home);
    }
    QCOMPARE(t.count, 0);
}

void TestHashTable::insertThenFind()
{
    hashTable t(10003);
    const board b = stored(withMan(3, 5), -420, -1000777, 15, 7);
    QVERIFY(t.insert(&b));
    QCOMPARE(t.count, 1);
    unsigned int index = 0;
    QCOMPARE(t.find(&b, index), 1);
    QCOMPARE(index, 8197u);
    const board* e = t.getBoard(int(index));
    QCOMPARE(e->storedScore, -420);
    QCOMPARE(e->storedAlpha, -1000777);
    QCOMPARE(e->storedParentAlpha, 15);
    QCOMPARE(e->storedHorizon, 7);
    QCOMPARE(t.Tscore[index], unsigned(-420));
    QCOMPARE(int(t.Tempty[index]), 0);
}

void TestHashTable::secondInsertNeedsGreaterHorizon()
{
    hashTable t(10003);
    const board first = stored(withMan(3, 5), 100, 1, 2, 7);
    QVERIFY(t.insert(&first));
    unsigned int index = 0;
    QCOMPARE(t.find(&first, index), 1);

    const board same = stored(withMan(3, 5), 999, 9, 9, 7);
    QVERIFY(!t.insert(&same));
    QCOMPARE(t.getBoard(int(index))->storedScore, 100);
    QCOMPARE(t.getBoard(int(index))->storedAlpha, 1);

    const board deeper = stored(withMan(3, 5), -5, -6, -7, 8);
    QVERIFY(t.insert(&deeper));
    QCOMPARE(t.count, 1);
    const board* e = t.getBoard(int(index));
    QCOMPARE(e->storedScore, -5);
    QCOMPARE(e->storedAlpha, -6);
    QCOMPARE(e->storedParentAlpha, -7);
    QCOMPARE(e->storedHorizon, 8);
}

// The slots a position probes in turn: its home slot, then k*k slots further.
void TestHashTable::fullProbeSequenceRefuses()
{
    hashTable t(10003);
    const board b = stored(withMan(5, 5), 1, 2, 3, 4);
    const unsigned int probes[hashTable::ProbeLimit] = {3218, 3219, 3222, 3227, 3234, 3243,
                                                        3254, 3267, 3282, 3299, 3318};
    const board other = withMan(6, 6);
    for (unsigned int s : probes) {
        t.Tempty[s] = 0;
        t.Tboards[s] = other;
    }
    unsigned int index = 0;
    QCOMPARE(t.find(&b, index), -1);
    QVERIFY(!t.insert(&b));
    // One free slot further on is still out of reach.
    t.Tempty[3339] = 1;
    QCOMPARE(t.find(&b, index), -1);
    // Freeing the last probed slot lets it in there.
    t.Tempty[3318] = 1;
    QCOMPARE(t.find(&b, index), 0);
    QCOMPARE(index, 3318u);
    QVERIFY(t.insert(&b));
}

// Near the end of a 201-slot table the probes wrap round to its start.
void TestHashTable::probeOffsetsWrap()
{
    const board b = withMan(1, 1);
    hashTable t(201);
    const unsigned int probes[hashTable::ProbeLimit] = {169, 170, 173, 178, 185, 194, 4, 17, 32, 49, 68};
    const board other = withMan(8, 8);
    for (unsigned int expected : probes) {
        unsigned int index = 0;
        QCOMPARE(t.find(&b, index), 0);
        QCOMPARE(index, expected);
        t.Tempty[index] = 0;
        t.Tboards[index] = other;
    }
    unsigned int index = 0;
    QCOMPARE(t.find(&b, index), -1);
}

// Each row changes one thing in a copy of a stored position.
void TestHashTable::whatMakesTheSameEntry_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("same");
    QTest::newRow("side to move") << Change([](board& b) { b.whiteToMove = 0; }) << false;
    QTest::newRow("a piece") << Change([](board& b) { b.cells[5][5] = BlackMan; }) << false;
    QTest::newRow("man crowned") << Change([](board& b) { b.cells[3][3] = WhiteKing; }) << false;
    QTest::newRow("board size") << Change([](board& b) { b.size = 8; }) << false;
    QTest::newRow("ply counter") << Change([](board& b) { b.plyCount = 31; }) << true;
    QTest::newRow("stored values") << Change([](board& b) { b = stored(b, -3, -4, -5, 1); }) << true;
    QTest::newRow("taken mark") << Change([](board& b) { b.cells[3][3] |= CellTaken; }) << true;
    QTest::newRow("quiet-move mark") << Change([](board& b) { b.cells[3][3] |= CellQuietMark; }) << true;
}

void TestHashTable::whatMakesTheSameEntry()
{
    QFETCH(Change, change);
    QFETCH(bool, same);
    const board a = stored(withMan(3, 3), 50, 1, 2, 6);
    board b = a;
    change(b);
    QCOMPARE(hashTable::areEqual(&a, &b), same);
    hashTable t(10003);
    QVERIFY(t.insert(&a));
    unsigned int index = 0;
    // The hash key may differ for a different entry, but never finds it.
    const int r = t.find(&b, index);
    if (same)
        QCOMPARE(r, 1);
    else
        QVERIFY(r != 1);
}

void TestHashTable::clearForgetsEverything()
{
    hashTable t(101);
    for (int x = 0; x < 10; x += 2) {
        const board b = withMan(x, 4);
        t.insert(&b);
    }
    QCOMPARE(t.count, 5);
    t.clear();
    QCOMPARE(t.count, 0);
    const board b = withMan(0, 4);
    unsigned int index = 0;
    QCOMPARE(t.find(&b, index), 0);
    QCOMPARE(index, 10u);
}

QTEST_GUILESS_MAIN(TestHashTable)
#include "tst_hashtable.moc"
