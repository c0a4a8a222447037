#include "enginefixture.h"

#include "cellset.h"
#include "hashtable.h"

#include <QtTest>

#include <random>
#include <unordered_map>
#include <vector>

using fixture::position;

// A position's key, the cell sets read from it, and the table's comparison
// are computed from the occupied cells only, or from many cells at once. Each
// must give what the cell-by-cell definition gives, on the positions the
// generator reaches and on cell tables no game produces.
class tst_positionkeys : public QObject {
    Q_OBJECT

private slots:
    void reachedPositions_data();
    void reachedPositions();
    void arbitraryCells();

private:
    void walk(const MoveGenerator& gen, const Position& p, int depth);
    static void check(const board& b);

    int captures = 0;
    int crownings = 0;
    std::vector<board> seen;
};

namespace {

// The key as defined: a rotate-with-carry over all 144 cells' piece bits.
unsigned referenceKey(const board& b)
{
    unsigned h = b.whiteToMove ? 1u : 0u;
    for (int x = 0; x < MaxBoardSize; ++x)
        for (int y = 0; y < MaxBoardSize; ++y) {
            h = (h << 1) ^ (b.cells[x][y] & CellPieceBits);
            if (h & 0x80000000u)
                h += 1;
        }
    return h;
}

unsigned bitsWith(const board& b, int x, int bits)
{
    unsigned m = 0;
    for (int y = 0; y < MaxBoardSize; ++y)
        if (b.cells[x][y] & bits)
            m |= 1u << y;
    return m;
}

} // namespace

void tst_positionkeys::check(const board& b)
{
    QCOMPARE(b.HKey(), referenceKey(b));
    PieceSets sets;
    sets.read<MaxBoardSize, PieceSets::White | PieceSets::Black | PieceSets::Men | PieceSets::Kings
                                | PieceSets::Empty>(b);
    // Rows past the table's 12 are the gutter: the readers mask them off.
    constexpr unsigned rows = (1u << MaxBoardSize) - 1;
    for (int x = 0; x < MaxBoardSize; ++x) {
        unsigned empty = 0;
        for (int y = 0; y < MaxBoardSize; ++y)
            empty |= unsigned(b.cells[x][y] == 0) << y;
        QCOMPARE(sets.white.columnBits(x) & rows, bitsWith(b, x, CellWhite));
        QCOMPARE(sets.black.columnBits(x) & rows, bitsWith(b, x, CellBlack));
        QCOMPARE(sets.men.columnBits(x) & rows, bitsWith(b, x, CellMan));
        QCOMPARE(sets.kings.columnBits(x) & rows, bitsWith(b, x, CellKing));
        QCOMPARE(sets.empty.columnBits(x) & rows, empty);
    }
}

// Every position within depth plies, kept in `seen`.
void tst_positionkeys::walk(const MoveGenerator& gen, const Position& p, int depth)
{
    const board b = p.view();
    check(b);
    seen.push_back(b);
    if (depth == 0 || QTest::currentTestFailed())
        return;
    Moves list;
    gen.list(p, list);
    for (const Move& m : list) {
        Position next = p;
        MoveGenerator::play(next, m);
        captures += m.isCapture() ? 1 : 0;
        crownings += !(p.kings & squares::one(m.from)) && (next.kings & squares::one(m.to)) ? 1 : 0;
        walk(gen, next, depth - 1);
    }
}

void tst_positionkeys::reachedPositions_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("pieces"); // empty: the starting position
    QTest::addColumn<int>("depth");
    QTest::newRow("international start") << Rules::International << 10 << QString() << 4;
    QTest::newRow("international flying kings")
        << Rules::International << 10 << "WK20 W28 W31 W13 B64 B66 BK97 B57 B35" << 4;
    QTest::newRow("american crowning") << Rules::American << 8 << "W11 W22 W35 WK06 B44 B46 B57 BK77 B60" << 5;
    QTest::newRow("polish 12 start") << Rules::Polish << 12 << QString() << 3;
    QTest::newRow("international 6") << Rules::International << 6 << "W00 W22 W13 B33 B44 BK55 B51" << 6;
}

void tst_positionkeys::reachedPositions()
{
    QFETCH(Rules, rules);
    QFETCH(int, size);
    QFETCH(QString, pieces);
    QFETCH(int, depth);
    captures = crownings = 0;
    seen.clear();
    walk(MoveGenerator(rules), Position(pieces.isEmpty() ? board(size) : position(size, pieces)), depth);
    // Positions of equal keys, transpositions of one another among them, and
    // each position against the next one reached.
    std::unordered_map<unsigned, std::vector<size_t>> byKey;
    for (size_t i = 0; i < seen.size(); ++i)
        byKey[referenceKey(seen[i])].push_back(i);
    int transpositions = 0;
    for (const auto& [key, same] : byKey)
        for (size_t i : same)
            for (size_t j : same) {
                const bool equal = seen[i].samePosition(seen[j]);
                QCOMPARE(hashTable::areEqual(&seen[i], &seen[j]), equal);
                if (equal)
                    QCOMPARE(hashTable::filterKey(&seen[i]), hashTable::filterKey(&seen[j]));
                transpositions += equal && i != j ? 1 : 0;
            }
    // The table's filter never denies a position it holds.
    hashTable table(20011);
    int found = 0;
    for (const board& b : seen) {
        table.insert(&b);
        unsigned index = 0;
        if (table.find(&b, index) == hashTable::Found) {
            QVERIFY(table.mayHold(&b));
            ++found;
        }
    }
    QVERIFY(found > 0);
    for (size_t i = 1; i < seen.size(); ++i)
        QCOMPARE(hashTable::areEqual(&seen[i - 1], &seen[i]), seen[i - 1].samePosition(seen[i]));
    // The walk went through every kind of move.
    QVERIFY(captures > 0);
    QVERIFY(transpositions > 0);
    if (!pieces.isEmpty())
        QVERIFY(crownings > 0);
}

// Random bytes anywhere in the table, mark bits and cells beyond the board
// size included, and pairs that differ in a single cell.
void tst_positionkeys::arbitraryCells()
{
    // A man on the last cell whose carry runs out through bit 31: the bare
    // kings before it leave the low 31 bits at 0x7FFFFFFD.
    board top(10);
    top.clear();
    top.whiteToMove = 0;
    for (int i = 112; i < 142; ++i)
        top.cells[i / MaxBoardSize][i % MaxBoardSize] = CellKing;
    top.cells[MaxBoardSize - 1][MaxBoardSize - 1] = WhiteMan;
    QCOMPARE(referenceKey(top), 0u);
    check(top);

    std::mt19937 random(20240611);
    const int sizes[] = {0, 6, 8, 10, 12};
    for (int round = 0; round < 3000; ++round) {
        board a(10);
        a.clear();
        a.size = sizes[random() % 5];
        a.whiteToMove = random() % 2;
        const int fill = int(random() % 100);
        for (int x = 0; x < MaxBoardSize; ++x)
            for (int y = 0; y < MaxBoardSize; ++y)
                if (int(random() % 100) < fill)
                    a.cells[x][y] = static_cast<unsigned char>(random() % 64);
        check(a);
        board b = a;
        const int x = int(random() % MaxBoardSize);
        const int y = int(random() % MaxBoardSize);
        b.cells[x][y] ^= static_cast<unsigned char>(1u << (random() % 6));
        check(b);
        QCOMPARE(hashTable::areEqual(&a, &b), a.samePosition(b));
        QVERIFY(hashTable::areEqual(&a, &a));
        if (a.samePosition(b))
            QCOMPARE(hashTable::filterKey(&a), hashTable::filterKey(&b));
    }
}

QTEST_GUILESS_MAIN(tst_positionkeys)
#include "tst_positionkeys.moc"
