#include "gamehist.h"

#include <QtTest>

namespace {
// Positions told apart by their ply counter.
board position(int ply)
{
    board b(10);
    b.plyCount = ply;
    b.whiteToMove = ply % 2 == 0;
    return b;
}

QList<int> plies(const gameHist& h)
{
    QList<int> out;
    for (const board& b : h.positions)
        out.append(b.plyCount);
    return out;
}
} // namespace

class tst_gamehist : public QObject {
    Q_OBJECT
private slots:
    void emptyHistory()
    {
        gameHist h;
        QVERIFY(!h.canPrev());
        QVERIFY(!h.canFwd());
        QVERIFY(!h.next());
        QVERIFY(!h.prev());
        QVERIFY(h.getBoard() == nullptr);
    }

    void singlePosition()
    {
        gameHist h;
        board a = position(0);
        h.insert(&a);
        QVERIFY(!h.canPrev());
        QVERIFY(!h.canFwd());
        QVERIFY(!h.prev());
        QVERIFY(!h.next());
        QVERIFY(h.getBoard() != nullptr);
        QCOMPARE(h.getBoard()->plyCount, 0);
    }

    void stepAndBranch()
    {
        gameHist h;
        for (int i = 0; i < 3; ++i) {
            board b = position(i);
            h.insert(&b);
        }
        QCOMPARE(h.getBoard()->plyCount, 2);
        QVERIFY(!h.next());
        QCOMPARE(h.getBoard()->plyCount, 2);

        QVERIFY(h.prev());
        QCOMPARE(h.getBoard()->plyCount, 1);
        QVERIFY(h.canFwd());
        QVERIFY(h.canPrev());

        board d = position(7);
        h.insert(&d);
        QCOMPARE(plies(h), (QList<int>{0, 1, 7}));
        QCOMPARE(h.getBoard()->plyCount, 7);
        QVERIFY(!h.canFwd());

        QVERIFY(h.prev());
        QVERIFY(h.prev());
        QVERIFY(!h.prev());
        QCOMPARE(h.getBoard()->plyCount, 0);
        QVERIFY(!h.canPrev());
        // Branching from the very first position keeps only it.
        board e = position(9);
        h.insert(&e);
        QCOMPARE(plies(h), (QList<int>{0, 9}));
    }

    void clearThenInsert()
    {
        gameHist h;
        for (int i = 0; i < 4; ++i) {
            board b = position(i);
            h.insert(&b);
        }
        h.clear();
        QVERIFY(h.getBoard() == nullptr);
        QVERIFY(!h.canPrev());
        board z = position(5);
        h.insert(&z);
        QCOMPARE(plies(h), QList<int>{5});
        QVERIFY(!h.canPrev());
        QVERIFY(!h.canFwd());
    }

    void keepsItsOwnCopy()
    {
        gameHist h;
        board a = position(0);
        a.plyCount = 42;
        h.insert(&a);
        a.cells[0][0] = 0;
        a.whiteToMove = 0;
        a.plyCount = 0;
        QCOMPARE(int(h.getBoard()->cells[0][0]), int(WhiteMan));
        QCOMPARE(int(h.getBoard()->whiteToMove), 1);
        QCOMPARE(h.getBoard()->plyCount, 42);
    }

    // The controller records its position while it is shown from the history.
    void insertOfTheShownPosition()
    {
        gameHist h;
        for (int i = 0; i < 3; ++i) {
            board b = position(i);
            h.insert(&b);
        }
        h.prev();
        h.insert(h.getBoard());
        QCOMPARE(plies(h), (QList<int>{0, 1, 1}));
    }
};

QTEST_GUILESS_MAIN(tst_gamehist)
#include "tst_gamehist.moc"
