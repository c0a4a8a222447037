#include "score.h"

#include <QtTest>

class TestScore : public QObject {
    Q_OBJECT
private slots:
    void negFlipsTheValue();
    void noneSurvivesNegation();
    void classification_data();
    void classification();
    void hiPart_data();
    void hiPart();
    void noneIsBelowEverything_data();
    void noneIsBelowEverything();
    void comparisonsByValue();
};

void TestScore::negFlipsTheValue()
{
    Score s(5);
    s.neg();
    QCOMPARE(s.value, -5);
    QVERIFY(!s.isNone());
    QVERIFY(!s.aroundGameOver());
    s += 12;
    QCOMPARE(s.value, 7);
}

void TestScore::noneSurvivesNegation()
{
    Score s(3);
    s.setNone();
    QCOMPARE(s.value, -1000777);
    QVERIFY(s.isNone());
    QVERIFY(!s.aroundGameOver());
    s.neg();
    QCOMPARE(s.value, 1000777);
    QVERIFY(s.isNone());
    QVERIFY(!s.aroundGameOver());
}

void TestScore::classification_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("none");
    QTest::addColumn<bool>("decided");
    QTest::newRow("zero") << 0 << false << false;
    QTest::newRow("bound") << 999900 << false << false;
    QTest::newRow("-bound") << -999900 << false << false;
    QTest::newRow("just won") << 999901 << false << true;
    QTest::newRow("just lost") << -999901 << false << true;
    QTest::newRow("lost at ply 2") << 2 - 1000000 << false << true;
    QTest::newRow("won at ply 1") << 1000000 - 1 << false << true;
    QTest::newRow("none") << -1000777 << true << false;
    QTest::newRow("negated none") << 1000777 << true << false;
    QTest::newRow("none plus bonus") << -1000756 << false << true;
}

void TestScore::classification()
{
    QFETCH(int, value);
    QFETCH(bool, none);
    QFETCH(bool, decided);
    const Score s(value);
    QCOMPARE(s.isNone(), none);
    QCOMPARE(s.aroundGameOver(), decided);
}

void TestScore::hiPart_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("units");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("499") << 499 << 0;
    QTest::newRow("500") << 500 << 1;
    QTest::newRow("1499") << 1499 << 1;
    QTest::newRow("1500") << 1500 << 2;
    QTest::newRow("-499") << -499 << 0;
    QTest::newRow("-500") << -500 << -1;
    QTest::newRow("-1499") << -1499 << -1;
    QTest::newRow("-1500") << -1500 << -2;
    QTest::newRow("king") << 2800 << 3;
}

void TestScore::hiPart()
{
    QFETCH(int, value);
    QFETCH(int, units);
    QCOMPARE(Score::hiPart(value), units);
}

void TestScore::noneIsBelowEverything_data()
{
    QTest::addColumn<int>("value");
    QTest::newRow("zero") << 0;
    QTest::newRow("lost") << -999999;
    QTest::newRow("won") << 999999;
    QTest::newRow("negative") << -1000;
}

void TestScore::noneIsBelowEverything()
{
    QFETCH(int, value);
    Score none(0);
    none.setNone();
    Score real(value);
    QVERIFY(!(none > real));
    QVERIFY(none <= real);
    QVERIFY(real > none);
    QVERIFY(!(real <= none));
}

void TestScore::comparisonsByValue()
{
    const Score a(10);
    const Score b(10);
    const Score c(11);
    QVERIFY(!(a > b));
    QVERIFY(a <= b);
    QVERIFY(b <= a);
    QVERIFY(c > a);
    QVERIFY(!(c <= a));
    QVERIFY(a <= c);
}

QTEST_GUILESS_MAIN(TestScore)
#include "tst_score.moc"
