#include "amengine.h"
#include "intengine.h"
#include "squaresvalue.h"
#include "thinkstatistic.h"

#include <QtTest>

// What the cell table's engines add to the evaluation for their search: the
// count of evaluations and the random term.
class tst_intengine : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void countsEvaluations();
    void randomTerm();

private:
    thinkStatistic st;
    SquaresValue sqv;
};

void tst_intengine::init()
{
    st.randRange = 1;
    AbstractEngine::pSQV = &sqv;
    AbstractEngine::isGambit = false;
    XY::B_SIZE = 10;
    sqv.reFill(10, false);
}

void tst_intengine::cleanup()
{
    AbstractEngine::pSQV = nullptr;
    AbstractEngine::isGambit = false;
}

void tst_intengine::countsEvaluations()
{
    board b(10);
    IntEngine in(&b, 1, &st, 10);
    AmEngine am(&b, 1, &st, 10);
    st.evaluations = 0;
    in.materialScore(nullptr);
    am.materialScore(nullptr);
    QCOMPARE(st.evaluations, 2);
}

void tst_intengine::randomTerm()
{
    board b(10);
    IntEngine in(&b, 1, &st, 10);
    st.randRange = 20;
    bool varied = false;
    int first = in.materialScore(nullptr);
    for (int i = 0; i < 200; ++i) {
        const int v = in.materialScore(nullptr);
        QVERIFY(v >= 0 && v < 20);
        varied = varied || v != first;
    }
    QVERIFY(varied);
    // A range not set yet adds nothing rather than dividing by zero.
    st.randRange = 0;
    QCOMPARE(in.materialScore(nullptr), 0);
}

QTEST_GUILESS_MAIN(tst_intengine)
#include "tst_intengine.moc"
