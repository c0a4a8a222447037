#include "bestline.h"

#include <QtTest>

namespace {

// A move of the line: its start and end squares and its score.
struct Step {
    XY from;
    XY to;
    int score;
};

Step quiet(int fx, int fy, int tx, int ty, int score)
{
    return {XY(fx, fy), XY(tx, ty), score};
}

void put(BestLine& l, const Step& m, int k)
{
    l.updateAt(m.from, m.to, m.score, k);
}

// Entry k of a line as (from x, from y, to x, to y, score).
QList<int> entry(const BestLine& l, int k)
{
    return {l.from[k].x, l.from[k].y, l.to[k].x, l.to[k].y, l.scores[k]};
}

} // namespace

class TestBestLine : public QObject {
    Q_OBJECT
private slots:
    void resetEmptiesEverything();
    void updateAtStoresEnds();
    void copyFromCopiesFromPlyToTop();
    void deepPliesStayWithinTheLine();
};

void TestBestLine::resetEmptiesEverything()
{
    BestLine l;
    put(l, quiet(1, 1, 2, 2, 5), 4);
    l.setTop(9);
    l.reset();
    QCOMPARE(l.top, 0);
    for (int k = 0; k < BestLine::MaxPlies; ++k)
        QCOMPARE(entry(l, k), (QList<int>{-1, -1, -1, -1, 7777}));
}

void TestBestLine::updateAtStoresEnds()
{
    // A capture is entered by its start and end squares only.
    BestLine l;
    put(l, quiet(1, 3, 5, 3, -42), 0);
    QCOMPARE(entry(l, 0), (QList<int>{1, 3, 5, 3, -42}));
    put(l, quiet(6, 6, 7, 5, 11), 1);
    QCOMPARE(entry(l, 1), (QList<int>{6, 6, 7, 5, 11}));
    QCOMPARE(entry(l, 2), (QList<int>{-1, -1, -1, -1, 7777}));
    QCOMPARE(l.top, 0);
}

void TestBestLine::copyFromCopiesFromPlyToTop()
{
    BestLine other;
    for (int k = 0; k <= 6; ++k)
        put(other, quiet(k, 0, k, 1, 100 + k), k);
    other.setTop(5);
    BestLine l;
    for (int k = 0; k <= 6; ++k)
        put(l, quiet(0, k, 1, k, k), k);
    l.copyFrom(&other, 3);
    QCOMPARE(l.top, 5);
    for (int k = 0; k < 3; ++k)
        QCOMPARE(entry(l, k), (QList<int>{0, k, 1, k, k}));
    for (int k = 3; k <= 5; ++k)
        QCOMPARE(entry(l, k), (QList<int>{k, 0, k, 1, 100 + k}));
    QCOMPARE(entry(l, 6), (QList<int>{0, 6, 1, 6, 6}));
}

// A search can go past the 30th ply: the line then records the first 30 plies
// and its top never points past them.
void TestBestLine::deepPliesStayWithinTheLine()
{
    BestLine deep;
    for (int k = 0; k < 40; ++k)
        put(deep, quiet(k % 10, 1, k % 10, 2, k), k);
    deep.setTop(37);
    QCOMPARE(deep.top, BestLine::MaxPlies);
    QCOMPARE(deep.scores[BestLine::MaxPlies - 1], BestLine::MaxPlies - 1);

    BestLine l;
    l.copyFrom(&deep, 0);
    QCOMPARE(l.top, BestLine::MaxPlies);
    for (int k = 0; k < BestLine::MaxPlies; ++k)
        QCOMPARE(l.scores[k], k);
    l.copyFrom(&deep, 35);
    QCOMPARE(l.top, BestLine::MaxPlies);
    QCOMPARE(l.scores[BestLine::MaxPlies - 1], BestLine::MaxPlies - 1);
}

QTEST_GUILESS_MAIN(TestBestLine)
#include "tst_bestline.moc"
