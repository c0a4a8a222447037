#include "enginefixture.h"

#include "hashtable.h"
#include "referencekey.h"

#include <QtTest>

#include <random>
#include <unordered_map>
#include <vector>

using fixture::position;

// A position's key is computed from the engine's sets, visiting the occupied
// squares only: it must give what the cell-by-cell definition gives, on the
// positions the generator reaches and on random ones; the table must tell
// apart what the key does not.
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

void tst_positionkeys::check(const board& b)
{
    QCOMPARE(Position(b).HKey(), referenceKey(b));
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
                QCOMPARE(Position(seen[i]).samePosition(Position(seen[j])), equal);
                transpositions += equal && i != j ? 1 : 0;
            }
    // The table finds what it took, under its key, and its filter never
    // denies a position it holds; a transposition finds the same entry.
    hashTable table(20011);
    int found = 0;
    for (size_t i = 0; i < seen.size(); ++i) {
        const Position p(seen[i]);
        hashTable::Stored s;
        s.score = int(i);
        s.horizon = 1;
        unsigned index = 0;
        const bool known = table.find(p, p.HKey(), index) == hashTable::Found;
        if (!known && !table.insert(p, p.HKey(), s))
            continue;
        QCOMPARE(table.find(p, p.HKey(), index), int(hashTable::Found));
        QVERIFY(table.mayHold(p));
        if (!known)
            QCOMPARE(table.stored(index).score, int(i));
        ++found;
    }
    QVERIFY(found > 0);
    // The walk went through every kind of move.
    QVERIFY(captures > 0);
    QVERIFY(transpositions > 0);
    if (!pieces.isEmpty())
        QVERIFY(crownings > 0);
}

// Random positions of every size, and pairs that differ on one square.
void tst_positionkeys::arbitraryCells()
{
    // A man on the last cell whose carry runs out through bit 31: the kings
    // before it leave the low 31 bits at 0x7FFFFFFD. Only a 12-board has
    // pieces there; the key walks all 144 cells whatever the size.
    board top(12);
    top.clear();
    top.whiteToMove = 0;
    for (int i = 112; i < 142; ++i)
        if ((i / MaxBoardSize + i % MaxBoardSize) % 2 == 0)
            top.cells[i / MaxBoardSize][i % MaxBoardSize] = WhiteKing;
    top.cells[MaxBoardSize - 1][MaxBoardSize - 1] = WhiteMan;
    check(top);

    std::mt19937 random(20240611);
    const int sizes[] = {6, 8, 10, 12};
    const unsigned char codes[] = {WhiteMan, WhiteKing, BlackMan, BlackKing};
    for (int round = 0; round < 3000; ++round) {
        board a(10);
        a.clear();
        a.size = sizes[random() % 4];
        a.whiteToMove = random() % 2;
        const int fill = int(random() % 100);
        for (int x = 0; x < a.size; ++x)
            for (int y = x % 2; y < a.size; y += 2)
                if (int(random() % 100) < fill)
                    a.cells[x][y] = codes[random() % 4];
        check(a);
        board b = a;
        const int x = int(random() % a.size);
        const int y = x % 2 + 2 * int(random() % (a.size / 2));
        b.cells[x][y] = b.cells[x][y] == codes[random() % 4] ? 0 : codes[random() % 4];
        check(b);
        QCOMPARE(Position(a).samePosition(Position(b)), a.samePosition(b));
        if (!a.samePosition(b)) {
            hashTable table(101);
            const Position p(a);
            table.insert(p, p.HKey(), hashTable::Stored());
            unsigned index = 0;
            QVERIFY(table.find(Position(b), p.HKey(), index) != hashTable::Found);
        }
    }
}

QTEST_GUILESS_MAIN(tst_positionkeys)
#include "tst_positionkeys.moc"
