#include "legalmove.h"

#include <QtTest>

Q_DECLARE_METATYPE(XYArray)

namespace {

XYArray squares(std::initializer_list<XY> list)
{
    XYArray a;
    for (const XY& p : list)
        a.append(p);
    return a;
}

} // namespace

class tst_legalmove : public QObject {
    Q_OBJECT

private slots:
    void quietMove();
    void comparePart_data();
    void comparePart();
    void insPathCuts();
    void copyHasItsOwnSquares();
    void longPathsLeaveTheInlineRoom();
};

void tst_legalmove::quietMove()
{
    LegalMove m(XY(2, 2), XY(3, 3));
    QCOMPARE(m.path.size(), 2);
    QVERIFY(m.taken.isEmpty());
    QVERIFY(!m.isCapture());
}

void tst_legalmove::comparePart_data()
{
    QTest::addColumn<XYArray>("entered");
    QTest::addColumn<int>("result");
    QTest::addColumn<XY>("next");
    const XY none(-7, -7);
    QTest::newRow("start") << squares({XY(2, 2)}) << 1 << XY(3, 3);
    QTest::newRow("whole") << squares({XY(2, 2), XY(3, 3)}) << 2 << none;
    QTest::newRow("other way") << squares({XY(2, 2), XY(1, 3)}) << 0 << none;
    QTest::newRow("too long") << squares({XY(2, 2), XY(3, 3), XY(4, 4)}) << 0 << none;
    QTest::newRow("other start") << squares({XY(4, 4)}) << 0 << none;
    QTest::newRow("nothing yet") << XYArray() << 1 << XY(2, 2);
}

void tst_legalmove::comparePart()
{
    QFETCH(XYArray, entered);
    QFETCH(int, result);
    QFETCH(XY, next);
    LegalMove m(XY(2, 2), XY(3, 3));
    XY got(-7, -7);
    QCOMPARE(m.comparePart(&entered, got), result);
    QCOMPARE(got, next);
}

void tst_legalmove::insPathCuts()
{
    LegalMove m;
    for (int i = 0; i < 5; ++i)
        m.insPath(XY(i, i), i);
    QCOMPARE(m.path.size(), 5);
    m.insPath(XY(9, 1), 3);
    QCOMPARE(m.path.size(), 4);
    QCOMPARE(m.path.last(), XY(9, 1));
    QCOMPARE(m.path[2], XY(2, 2));
    m.insTaken(XY(1, 1), 0);
    m.insTaken(XY(3, 3), 1);
    m.insTaken(XY(5, 5), 0);
    QCOMPARE(m.taken.size(), 1);
    QCOMPARE(m.taken[0], XY(5, 5));
}

void tst_legalmove::copyHasItsOwnSquares()
{
    LegalMove a(XY(2, 2), XY(3, 3));
    a.insTaken(XY(5, 5), 0);
    LegalMove b(a);
    b.insPath(XY(7, 7), 1);
    b.insTaken(XY(6, 6), 0);
    QCOMPARE(a.path.last(), XY(3, 3));
    QCOMPARE(a.taken[0], XY(5, 5));
    QCOMPARE(b.path.last(), XY(7, 7));
    QCOMPARE(b.taken[0], XY(6, 6));
}

void tst_legalmove::longPathsLeaveTheInlineRoom()
{
    LegalMove a;
    for (int i = 0; i < 20; ++i) {
        a.insPath(XY(i, 20 - i), i);
        a.insTaken(XY(i, i), i);
    }
    LegalMove b = a;
    LegalMove c;
    c = b;
    a.insPath(XY(0, 0), 19);
    QCOMPARE(c.path.size(), 20);
    QCOMPARE(c.taken.size(), 20);
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(c.path[i], XY(i, 20 - i));
        QCOMPARE(c.taken[i], XY(i, i));
    }
    QCOMPARE(b.path, c.path);
}

QTEST_GUILESS_MAIN(tst_legalmove)
#include "tst_legalmove.moc"
