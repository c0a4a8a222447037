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

unsigned int probe(const hashTable& t, const board& b, int k)
{
    return (t.HKey(&b) + unsigned(k * k)) % unsigned(t.size);
}

} // namespace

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
    QCOMPARE(HT.HKey(&b), b.HKey() % 10003u);
}

void TestHashTable::emptyTableOffersHomeSlot()
{
    hashTable t(10003);
    for (const board& b : {board(10), withMan(4, 4), withMan(4, 4, false)}) {
        unsigned int index = 12345678;
        QCOMPARE(t.find(&b, index), 0);
        QCOMPARE(index, t.HKey(&b));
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
    QCOMPARE(index, t.HKey(&b));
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

void TestHashTable::fullProbeSequenceRefuses()
{
    hashTable t(10003);
    const board b = stored(withMan(5, 5), 1, 2, 3, 4);
    const board other = withMan(6, 6);
    for (int k = 0; k < hashTable::ProbeLimit; ++k) {
        const unsigned int s = probe(t, b, k);
        t.Tempty[s] = 0;
        t.Tboards[s] = other;
    }
    unsigned int index = 0;
    QCOMPARE(t.find(&b, index), -1);
    QVERIFY(!t.insert(&b));
    // One free slot further on is still out of reach.
    t.Tempty[probe(t, b, hashTable::ProbeLimit)] = 1;
    QCOMPARE(t.find(&b, index), -1);
    // Freeing the last probed slot lets it in there.
    t.Tempty[probe(t, b, hashTable::ProbeLimit - 1)] = 1;
    QCOMPARE(t.find(&b, index), 0);
    QCOMPARE(index, probe(t, b, hashTable::ProbeLimit - 1));
    QVERIFY(t.insert(&b));
}

// The k-th probe lies k*k slots after the home slot, around the end of the table.
void TestHashTable::probeOffsetsWrap()
{
    const board b = withMan(1, 1);
    int n = 200;
    while (b.HKey() % unsigned(n) < unsigned(n - 40))
        ++n;
    hashTable t(n);
    const board other = withMan(8, 8);
    for (int k = 0; k < hashTable::ProbeLimit; ++k) {
        unsigned int index = 0;
        QCOMPARE(t.find(&b, index), 0);
        QCOMPARE(index, (t.HKey(&b) + unsigned(k * k)) % unsigned(n));
        t.Tempty[index] = 0;
        t.Tboards[index] = other;
    }
    QVERIFY(probe(t, b, 10) < t.HKey(&b));
}

void TestHashTable::whatMakesTheSameEntry_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("same");
    QTest::newRow("side to move") << 0 << false;
    QTest::newRow("a piece") << 1 << false;
    QTest::newRow("man crowned") << 2 << false;
    QTest::newRow("board size") << 3 << false;
    QTest::newRow("ply counter") << 4 << true;
    QTest::newRow("stored values") << 5 << true;
    QTest::newRow("taken mark") << 6 << true;
    QTest::newRow("quiet-move mark") << 7 << true;
}

void TestHashTable::whatMakesTheSameEntry()
{
    QFETCH(int, change);
    QFETCH(bool, same);
    const board a = stored(withMan(3, 3), 50, 1, 2, 6);
    board b = a;
    switch (change) {
    case 0: b.whiteToMove = 0; break;
    case 1: b.cells[5][5] = BlackMan; break;
    case 2: b.cells[3][3] = WhiteKing; break;
    case 3: b.size = 8; break;
    case 4: b.plyCount = 31; break;
    case 5: b = stored(b, -3, -4, -5, 1); break;
    case 6: b.cells[3][3] |= CellTaken; break;
    case 7: b.cells[3][3] |= CellQuietMark; break;
    }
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
    QCOMPARE(index, t.HKey(&b));
}

QTEST_GUILESS_MAIN(TestHashTable)
#include "tst_hashtable.moc"
