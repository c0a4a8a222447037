#include "enginefixture.h"

#include <QtTest>

using fixture::position;
using fixture::text;

class tst_american : public QObject {
    Q_OBJECT

private slots:
    void moves_data();
    void moves();
};

void tst_american::moves_data()
{
    QTest::addColumn<QString>("pieces");
    QTest::addColumn<bool>("white");
    QTest::addColumn<QString>("moves");

    QTest::newRow("man does not jump back") << "W22 B11" << true << "22-13 22-33";
    QTest::newRow("man goes on") << "W22 B33 B55" << true << "22-44-66x33,55";
    QTest::newRow("no majority rule") << "WK22 B33 B55 B31" << true << "22-44-66x33,55 22-40x31";
    QTest::newRow("every capture listed") << "W02 W42 B13 B53 B55" << true << "02-24x13 42-64-46x53,55";
    QTest::newRow("king in the corner") << "WK00" << true << "00-11";
    QTest::newRow("short king") << "WK33" << true << "33-44 33-42 33-22 33-24";
    QTest::newRow("short king jumps only next door") << "WK00 B33" << true << "00-11";
    QTest::newRow("short king jumps back") << "WK44 B33" << true << "44-22x33";
    QTest::newRow("Black man") << "B55 W44 W64" << false << "55-73x64 55-33x44";
    QTest::newRow("crowned by the jump, move ends") << "W55 B66 B75" << true << "55-77x66";
    QTest::newRow("king branches") << "WK00 B11 B13 B33 B31" << true
                                   << "00-22-44x11,33 00-22-40x11,31 00-22-04x11,13";
    QTest::newRow("king goes round") << "WK22 B33 B53 B51 B31" << true
                                     << "22-44-62-40-22x33,53,51,31 22-40-62-44-22x31,51,53,33";
}

void tst_american::moves()
{
    QFETCH(QString, pieces);
    QFETCH(bool, white);
    QFETCH(QString, moves);
    QCOMPARE(text(fixture::describe(Rules::American, position(8, pieces, white))), moves);
}

QTEST_GUILESS_MAIN(tst_american)
#include "tst_american.moc"
