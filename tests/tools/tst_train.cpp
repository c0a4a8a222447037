// The training of the learned evaluation: which positions of a game it learns
// from, and that its fit finds weights it was made from.

#include "fitter.h"
#include "trainingset.h"

#include <QtTest>

#include <cmath>
#include <random>

namespace {

double sigmoid(double z)
{
    return 1.0 / (1.0 + std::exp(-z));
}

// A random position of the 10-square board: men anywhere but their crowning
// row, a few kings, either side to move.
Position randomPosition(std::mt19937& draw)
{
    Position p;
    p.size = 10;
    p.whiteToMove = draw() % 2 == 0;
    // Sides within a few men of each other, where the result is still open.
    const int first = 3 + int(draw() % 16);
    const int men[2] = {first, first + int(draw() % 5) - 2};
    const int kings[2] = {int(draw() % 3), int(draw() % 3)};
    for (int side = 0; side < 2; ++side)
        for (int n = 0; n < men[side] + kings[side];) {
            const int x = int(draw() % 10);
            const int y = side == 0 ? int(draw() % 9) : 1 + int(draw() % 9);
            if ((x + y) % 2 != 0 || (p.pieces() & squares::at(x, y)))
                continue;
            const SquareSet s = squares::at(x, y);
            (side == 0 ? p.white : p.black) |= s;
            if (n >= men[side])
                p.kings |= s;
            ++n;
        }
    return p;
}

} // namespace

class TestTrain : public QObject {
    Q_OBJECT

private slots:
    void trainingPositions();
    void scaleFound();
    void knownWeightsFound();
};

// Only quiet positions after the skipped plies, labelled with White's points;
// games without a result, of another game or with an illegal move teach nothing.
void TestTrain::trainingPositions()
{
    const QString text = QStringLiteral(
        "[GameType \"20\"]\n[Result \"2-0\"]\n\n1. 32-28 19-23 2. 28x19 14x23 3. 37-32 10-14 2-0\n\n"
        "[GameType \"20\"]\n[Result \"1-1\"]\n\n1. 32-28 19-23 2. 28x19 14x23 3. 37-32 1-1\n\n"
        "[GameType \"20\"]\n\n1. 32-28 19-23 *\n\n"
        "[GameType \"20\"]\n\n1. 32-28 19-24 2. 28-19 2-0\n\n"
        "[GameType \"21\"]\n\n1. 22-18 11-15 1-0\n\n");
    TrainingSet set(Rules::International, 10, 1);
    QString error;
    QVERIFY2(set.addText(text, error), qPrintable(error));
    QCOMPARE(set.games(), 2);
    QCOMPARE(set.skipped(), 3);
    // Ply 0 is skipped; 19-23 is quiet, the two captures are not; 37-32 and 10-14 are.
    QList<QPair<int, float>> got;
    for (const TrainingSet::Sample& s : set.samples())
        got.append({s.game, s.result});
    const QList<QPair<int, float>> expected{{0, 1.0f}, {0, 1.0f}, {0, 1.0f}, {1, 0.5f}, {1, 0.5f}};
    QCOMPARE(got, expected);
    QVERIFY(!set.samples()[0].position.whiteToMove);
    QCOMPARE(set.samples()[1].position.pieceCount(), 38);
}

void TestTrain::scaleFound()
{
    constexpr double Scale = 0.0008;
    std::mt19937 draw(3);
    std::vector<double> scores;
    std::vector<float> results;
    for (int i = 0; i < 2000; ++i) {
        scores.push_back(double(int(draw() % 6001) - 3000));
        results.push_back(float(sigmoid(Scale * scores.back())));
    }
    const double found = Fitter::fitScale(scores, results);
    QVERIFY2(std::abs(found / Scale - 1.0) < 0.01, qPrintable(QString::number(found)));
    // The error is least at the scale found.
    const double least = Fitter::error(scores, results, found).logLoss;
    QVERIFY(least < Fitter::error(scores, results, found * 1.2).logLoss);
    QVERIFY(least < Fitter::error(scores, results, found / 1.2).logLoss);
}

// Results drawn as the chances an evaluation of known weights gives: the fit
// from nothing comes back to those weights. The patterns could stand in for
// the material (a man is one in every pattern it is in); held at nothing by a
// strong penalty, they leave the terms to be found.
void TestTrain::knownWeightsFound()
{
    constexpr double Scale = 0.0007;
    using E = LearnedEvaluation;
    E truth(Rules::International, 10);
    std::vector<double> w = truth.parameters();
    const struct {
        E::Term term;
        double middle, end;
    } known[] = {{E::Men, 1000, 1400}, {E::FirstKing, 2500, 3500}, {E::FurtherKings, 1500, 1000}, {E::Balance, -150, -50}};
    for (const auto& k : known) {
        w[size_t(truth.termParameter(k.term, E::Middle))] = k.middle;
        w[size_t(truth.termParameter(k.term, E::End))] = k.end;
    }
    truth.setParameters(w);
    std::mt19937 draw(11);
    std::vector<TrainingSet::Sample> samples;
    for (int i = 0; i < 4000; ++i) {
        const Position p = randomPosition(draw);
        const int v = truth.score(p);
        samples.push_back({p, float(sigmoid(Scale * (p.whiteToMove ? v : -v))), i});
    }
    E learned(Rules::International, 10);
    Fitter::Options o;
    o.iterations = 800;
    o.rate = 40;
    o.l2 = 10;
    o.threads = 2;
    Fitter(learned, o).fit(samples, Scale);
    const std::vector<double> got = learned.parameters();
    for (const auto& k : known)
        for (const auto& [phase, value] : {std::pair{E::Middle, k.middle}, std::pair{E::End, k.end}}) {
            const double g = got[size_t(learned.termParameter(k.term, phase))];
            QVERIFY2(std::abs(g - value) < 0.05 * std::abs(value) + 20,
                     qPrintable(QStringLiteral("term %1 phase %2: %3, not %4").arg(k.term).arg(phase).arg(g).arg(value)));
        }
}

QTEST_GUILESS_MAIN(TestTrain)
#include "tst_train.moc"
