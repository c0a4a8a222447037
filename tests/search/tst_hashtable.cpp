#include "board.h"
#include "hashtable.h"
#include "position.h"

#include <QtTest>

namespace {

// A position with a White man on the given square (x + y even) of a 10-board.
Position withMan(int x, int y, bool whiteToMove = true)
{
    board b(10);
    b.clear();
    b.cells[x][y] = WhiteMan;
    b.cells[9][9] = BlackKing;
    b.whiteToMove = whiteToMove ? 1 : 0;
    return Position(b);
}

hashTable::Stored stored(int score, int alpha, int parentAlpha, int horizon)
{
    hashTable::Stored s;
    s.score = score;
    s.alpha = alpha;
    s.parentAlpha = parentAlpha;
    s.horizon = horizon;
    return s;
}

bool sameStored(const hashTable::Stored& a, const hashTable::Stored& b)
{
    return a.score == b.score && a.alpha == b.alpha && a.parentAlpha == b.parentAlpha && a.horizon == b.horizon;
}

// Fills slot `slot` of t with a position of its own: a key is the caller's, so
// a key equal to the slot puts it at home there.
void occupy(hashTable& t, unsigned int slot, int n)
{
    board b(10);
    b.clear();
    b.cells[n % 10][(n % 10) % 2 ? 1 : 0] = BlackMan;
    b.cells[(n / 10) % 10][((n / 10) % 10) % 2 ? 3 : 2] = WhiteKing;
    b.plyCount = n;
    const Position p(b);
    unsigned int index = 0;
    QCOMPARE(t.find(p, slot, index), int(hashTable::Free));
    QCOMPARE(index, slot);
    QVERIFY(t.insert(p, slot, stored(n, 0, 0, 1)));
}

using Change = void (*)(Position&);

} // namespace
Q_DECLARE_METATYPE(Change)

class TestHashTable : public QObject {
    Q_OBJECT
private slots:
    void keyOfTheStart();
    void emptyTableOffersHomeSlot();
    void insertThenFind();
    void secondInsertNeedsGreaterHorizon();
    void sameKeyOtherPosition();
    void fullProbeSequenceRefuses();
    void probeOffsetsWrap();
    void whatMakesTheSameEntry_data();
    void whatMakesTheSameEntry();
    void filterAndFullTable();
    void tableWithoutCells();
    void clearForgetsEverything();
};

// The key is the board's of old: the table's fill, and with it every search
// result, depends on it.
void TestHashTable::keyOfTheStart()
{
    QCOMPARE(hashTable::DefaultSize, 10003);
    QCOMPARE(hashTable().size(), 10003);
    QCOMPARE(Position::start(10).HKey() % hashTable::DefaultSize, 7577u);
    QCOMPARE(Position::start(10).HKey(), 3499457097u);
}

void TestHashTable::emptyTableOffersHomeSlot()
{
    hashTable t;
    const struct {
        Position p;
        unsigned int home;
    } cases[] = {{Position::start(10), 7577}, {withMan(4, 4), 5335}, {withMan(4, 4, false), 7074}};
    for (const auto& c : cases) {
        unsigned int index = 12345678;
        QCOMPARE(t.find(c.p, c.p.HKey(), index), int(hashTable::Free));
        QCOMPARE(index, c.home);
        QVERIFY(!t.mayHold(c.p));
        QVERIFY(t.mayTake(c.p));
    }
    QCOMPARE(t.count(), 0);
}

void TestHashTable::insertThenFind()
{
    hashTable t;
    const Position p = withMan(3, 5);
    const hashTable::Stored s = stored(-420, -1000777, 15, 7);
    QVERIFY(t.insert(p, p.HKey(), s));
    QCOMPARE(t.count(), 1);
    QVERIFY(t.mayHold(p));
    unsigned int index = 0;
    QCOMPARE(t.find(p, p.HKey(), index), int(hashTable::Found));
    QCOMPARE(index, 8197u);
    QVERIFY(sameStored(t.stored(index), s));
}

void TestHashTable::secondInsertNeedsGreaterHorizon()
{
    hashTable t;
    const Position p = withMan(3, 5);
    const hashTable::Stored first = stored(100, 1, 2, 7);
    QVERIFY(t.insert(p, p.HKey(), first));
    unsigned int index = 0;
    QCOMPARE(t.find(p, p.HKey(), index), int(hashTable::Found));

    QVERIFY(!t.insert(p, p.HKey(), stored(999, 9, 9, 7)));
    QVERIFY(sameStored(t.stored(index), first));

    const hashTable::Stored deeper = stored(-5, -6, -7, 8);
    QVERIFY(t.insert(p, p.HKey(), deeper));
    QCOMPARE(t.count(), 1);
    QVERIFY(sameStored(t.stored(index), deeper));
}

// A probe compares the position too: an equal key is not the same entry.
void TestHashTable::sameKeyOtherPosition()
{
    hashTable t;
    const Position a = withMan(3, 5);
    const Position b = withMan(5, 5);
    const unsigned int key = a.HKey();
    QVERIFY(t.insert(a, key, stored(1, 0, 0, 3)));
    unsigned int index = 0;
    QCOMPARE(t.find(b, key, index), int(hashTable::Free));
    QCOMPARE(index, key % 10003 + 1);
    QVERIFY(t.insert(b, key, stored(2, 0, 0, 3)));
    QCOMPARE(t.count(), 2);
    QCOMPARE(t.find(a, key, index), int(hashTable::Found));
    QCOMPARE(t.stored(index).score, 1);
    QCOMPARE(t.find(b, key, index), int(hashTable::Found));
    QCOMPARE(t.stored(index).score, 2);
}

// The slots a position probes in turn: its home slot, then k*k slots further.
void TestHashTable::fullProbeSequenceRefuses()
{
    hashTable t;
    const Position p = withMan(5, 5);
    const unsigned int key = p.HKey();
    QCOMPARE(key % 10003, 3218u);
    const unsigned int probes[hashTable::ProbeLimit] = {3218, 3219, 3222, 3227, 3234, 3243,
                                                        3254, 3267, 3282, 3299, 3318};
    for (int k = 0; k < hashTable::ProbeLimit - 1; ++k)
        occupy(t, probes[k], k + 1);
    // The last probed slot is the one left.
    unsigned int index = 0;
    QCOMPARE(t.find(p, key, index), int(hashTable::Free));
    QCOMPARE(index, 3318u);
    occupy(t, 3318, 11);
    QCOMPARE(t.find(p, key, index), int(hashTable::Full));
    QVERIFY(!t.insert(p, key, stored(1, 2, 3, 4)));
    QCOMPARE(t.count(), hashTable::ProbeLimit);
    QVERIFY(!t.mayHold(p));
    // A free slot one step further is out of reach.
    QCOMPARE(t.find(p, key, index), int(hashTable::Full));
}

// Near the end of a 201-slot table the probes wrap round to its start.
void TestHashTable::probeOffsetsWrap()
{
    const Position p = withMan(1, 1);
    hashTable t(201);
    QCOMPARE(p.HKey() % 201, 169u);
    const unsigned int probes[hashTable::ProbeLimit] = {169, 170, 173, 178, 185, 194, 4, 17, 32, 49, 68};
    int n = 0;
    for (unsigned int expected : probes) {
        unsigned int index = 0;
        QCOMPARE(t.find(p, p.HKey(), index), int(hashTable::Free));
        QCOMPARE(index, expected);
        occupy(t, expected, ++n);
    }
    unsigned int index = 0;
    QCOMPARE(t.find(p, p.HKey(), index), int(hashTable::Full));
}

// Each row changes one thing in a copy of a stored position.
void TestHashTable::whatMakesTheSameEntry_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("same");
    QTest::newRow("side to move") << Change([](Position& p) { p.whiteToMove = false; }) << false;
    QTest::newRow("a piece") << Change([](Position& p) { p.black |= squares::at(5, 5); }) << false;
    QTest::newRow("man crowned") << Change([](Position& p) { p.kings |= squares::at(3, 3); }) << false;
    QTest::newRow("board size") << Change([](Position& p) { p.size = 8; }) << false;
    QTest::newRow("ply counter") << Change([](Position& p) { p.plyCount = 31; }) << true;
    // The view's marks are not part of the position.
    QTest::newRow("taken mark") << Change([](Position& p) {
        board b = p.view();
        b.cells[3][3] |= CellTaken;
        p = Position(b);
    }) << true;
}

void TestHashTable::whatMakesTheSameEntry()
{
    QFETCH(Change, change);
    QFETCH(bool, same);
    const Position a = withMan(3, 3);
    Position b = a;
    change(b);
    QCOMPARE(a.samePosition(b), same);
    if (same)
        QCOMPARE(b.HKey(), a.HKey());
    hashTable t;
    QVERIFY(t.insert(a, a.HKey(), stored(50, 1, 2, 6)));
    unsigned int index = 0;
    // The key of a different entry may or may not differ; it never finds the stored one.
    const int r = t.find(b, b.HKey(), index);
    QCOMPARE(r == hashTable::Found, same);
    if (same)
        QVERIFY(t.mayHold(b));
}

// A full table takes no new position, but still updates one it holds. (Of
// two slots the probes reach both, from either home.)
void TestHashTable::filterAndFullTable()
{
    hashTable t(2);
    const Position held[2] = {withMan(0, 4), withMan(2, 4)};
    for (int k = 0; k < 2; ++k) {
        QVERIFY(t.mayTake(held[k]));
        QVERIFY(t.insert(held[k], held[k].HKey(), stored(k, 0, 0, 1)));
    }
    QCOMPARE(t.count(), 2);
    const Position stranger = withMan(6, 4);
    QVERIFY(!t.mayHold(stranger));
    QVERIFY(!t.mayTake(stranger));
    QVERIFY(!t.insert(stranger, stranger.HKey(), stored(9, 0, 0, 1)));
    for (const Position& p : held) {
        QVERIFY(t.mayHold(p));
        QVERIFY(t.mayTake(p));
    }
    QVERIFY(t.insert(held[1], held[1].HKey(), stored(7, 0, 0, 2)));
    unsigned int index = 0;
    QCOMPARE(t.find(held[1], held[1].HKey(), index), int(hashTable::Found));
    QCOMPARE(t.stored(index).score, 7);
}

void TestHashTable::tableWithoutCells()
{
    hashTable t(0);
    const Position p = withMan(3, 3);
    unsigned int index = 0;
    QCOMPARE(t.find(p, p.HKey(), index), int(hashTable::Full));
    QVERIFY(!t.insert(p, p.HKey(), stored(1, 0, 0, 1)));
    QVERIFY(!t.mayHold(p));
    QVERIFY(!t.mayTake(p));
}

void TestHashTable::clearForgetsEverything()
{
    hashTable t(101);
    for (int x = 0; x < 10; x += 2) {
        const Position p = withMan(x, 4);
        QVERIFY(t.insert(p, p.HKey(), stored(x, 0, 0, 1)));
    }
    QCOMPARE(t.count(), 5);
    t.clear();
    QCOMPARE(t.count(), 0);
    const Position p = withMan(0, 4);
    QVERIFY(!t.mayHold(p));
    unsigned int index = 0;
    QCOMPARE(t.find(p, p.HKey(), index), int(hashTable::Free));
    QCOMPARE(index, 10u);
}

QTEST_GUILESS_MAIN(TestHashTable)
#include "tst_hashtable.moc"
