#include "perft.h"

#include <QtTest>

// Leaf counts of the move tree from the starting positions, every capture
// route counted. The published tables go deeper; these depths stay quick
// under the sanitizers, and the deep ones are checked with tavelo-perft.
class tst_perft : public QObject {
    Q_OBJECT

private slots:
    void startingPosition_data();
    void startingPosition();
};

void tst_perft::startingPosition_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<quint64>>("counts");
    QTest::newRow("International 10")
        << Rules::International << 10 << QList<quint64>{9, 81, 658, 4265, 27117, 167140};
    QTest::newRow("American 8")
        << Rules::American << 8 << QList<quint64>{7, 49, 302, 1469, 7361, 36768, 179740};
    // Without the majority rule the Polish tree grows apart from the International one.
    QTest::newRow("Polish 10") << Rules::Polish << 10 << QList<quint64>{9, 81, 658, 4265, 27132};
}

void tst_perft::startingPosition()
{
    QFETCH(Rules, rules);
    QFETCH(int, size);
    QFETCH(QList<quint64>, counts);
    const Perft perft(rules, Position::start(size), false);
    for (int d = 1; d <= counts.size(); ++d)
        QCOMPARE(perft.count(d), counts[d - 1]);
}

QTEST_GUILESS_MAIN(tst_perft)
#include "tst_perft.moc"
