// The master player's learned evaluation: the built-in weights are there and
// whole, a position and its colour-reversed mirror score exactly opposite,
// and damaged weights are refused with a message, never played.

#include "learnedevaluation.h"
#include "notation.h"
#include "recordingseam.h"
#include "score.h"

#include <QtEndian>
#include <QtTest>

#include <random>

namespace {

Position fromFen(const QString& fen, int size)
{
    board b(size);
    QString error;
    if (!notation::parseFen(fen, size, b, error))
        qFatal("bad FEN %s: %s", qPrintable(fen), qPrintable(error));
    return Position(b);
}

// The board turned half a circle with the colours swapped.
Position mirrored(const Position& p)
{
    Position m = p;
    m.white = m.black = m.kings = 0;
    auto turn = [&](SquareSet from, SquareSet& to) {
        squares::forEach(from, [&](int i) {
            to |= squares::at(p.size - 1 - squares::Coord.x[i], p.size - 1 - squares::Coord.y[i]);
        });
    };
    turn(p.white, m.black);
    turn(p.black, m.white);
    turn(p.kings, m.kings);
    return m;
}

quint32 fnv1a(const QByteArray& b)
{
    quint32 h = 2166136261u;
    for (char c : b)
        h = (h ^ quint8(c)) * 16777619u;
    return h;
}

// The bytes with a new checksum, so that only the damage done before is seen.
QByteArray resealed(QByteArray b)
{
    b.chop(4);
    char sum[4];
    qToLittleEndian(fnv1a(b), sum);
    return b.append(sum, 4);
}

} // namespace


class TestLearnedEvaluation : public QObject {
    Q_OBJECT

private slots:
    void builtInWeights();
    void mirrorScoresOpposite_data();
    void mirrorScoresOpposite();
    void damagedWeights_data();
    void damagedWeights();
};

void TestLearnedEvaluation::builtInWeights()
{
    const LearnedEvaluation* international = LearnedEvaluation::builtIn(Rules::International, 10);
    const LearnedEvaluation* american = LearnedEvaluation::builtIn(Rules::American, 8);
    QVERIFY(international);
    QVERIFY(american);
    // The other games keep the game's evaluation.
    QVERIFY(!LearnedEvaluation::builtIn(Rules::Polish, 10));
    QVERIFY(!LearnedEvaluation::builtIn(Rules::International, 8));
    QVERIFY(!LearnedEvaluation::builtIn(Rules::American, 10));
    // Trained, not empty: a man up is worth about a man of the game's evaluation.
    const int up = international->score(fromFen("W:W31-50:B2-20", 10));
    QVERIFY2(up > Score::ManValue / 2 && up < 3 * Score::ManValue, qPrintable(QString::number(up)));
    const int upAmerican = american->score(fromFen("W:W21-32:B2-12", 8));
    QVERIFY2(upAmerican > Score::ManValue / 2 && upAmerican < 3 * Score::ManValue,
             qPrintable(QString::number(upAmerican)));
}

void TestLearnedEvaluation::mirrorScoresOpposite_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("fen");
    const Rules i = Rules::International, a = Rules::American;
    QTest::newRow("international start") << i << 10 << "W:W31-50:B1-20";
    QTest::newRow("international opening") << i << 10 << "B:W27,31-33,35-50:B1-14,16-18,24-25";
    QTest::newRow("international middle game") << i << 10 << "W:W24,27-28,30,32-35,37-39,41,43,45-47:B3-4,6-9,11-14,16-19,21,23,26";
    QTest::newRow("international kings") << i << 10 << "W:WK5,K46,28,33:B1,K10,K45,22";
    QTest::newRow("international men on one side") << i << 10 << "B:W26,36,41,46,47:B5,15,25";
    QTest::newRow("american start") << a << 8 << "W:W21-32:B1-12";
    QTest::newRow("american middle game") << a << 8 << "B:W14,18,21-23,26,29-30:B1,3,6-7,9-11,16";
    QTest::newRow("american kings") << a << 8 << "W:WK1,K13,30:BK32,K19,6";
    QTest::newRow("american centre block") << a << 8 << "W:W14,15,19:B10,11,18";
}

// Both with the built-in weights and with random ones: the symmetry is the
// layout's, not the fit's.
void TestLearnedEvaluation::mirrorScoresOpposite()
{
    QFETCH(Rules, rules);
    QFETCH(int, size);
    QFETCH(QString, fen);
    const Position p = fromFen(fen, size);
    const Position m = mirrored(p);
    Position sameSide = m;
    sameSide.whiteToMove = p.whiteToMove;
    Position turned = m;
    turned.whiteToMove = !p.whiteToMove;

    LearnedEvaluation random(rules, size);
    std::mt19937 draw(7);
    std::vector<double> w(size_t(random.parameterCount()));
    for (double& v : w)
        v = double(int(draw() % 4001) - 2000);
    random.setParameters(w);
    for (const LearnedEvaluation* e : {LearnedEvaluation::builtIn(rules, size),
                                       static_cast<const LearnedEvaluation*>(&random)}) {
        QVERIFY(e);
        // The same game seen from the other side: the same score for the side to move...
        QCOMPARE(e->score(turned), e->score(p));
        // ...and the colours reversed with the same side to move, the opposite.
        QCOMPARE(e->score(sameSide), -e->score(p));
    }
}

void TestLearnedEvaluation::damagedWeights_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const Rules i = Rules::International;
    const QByteArray good = LearnedEvaluation(i, 10).save();
    const QByteArray american = LearnedEvaluation(Rules::American, 8).save();
    QByteArray flipped = good;
    flipped[100] = char(flipped[100] ^ 0x10);
    QByteArray version = good;
    version[4] = 2;
    QByteArray magic = good;
    magic[0] = 'X';
    QByteArray beyond = good;
    qToLittleEndian<qint16>(qint16(LearnedEvaluation::WeightLimit + 1), beyond.data() + 40);
    QTest::newRow("empty") << i << 10 << QByteArray() << "bytes where";
    QTest::newRow("cut short") << i << 10 << good.left(good.size() - 1) << "bytes where";
    QTest::newRow("one bit flipped") << i << 10 << flipped << "checksum";
    QTest::newRow("another version") << i << 10 << resealed(version) << "version 2";
    QTest::newRow("not a weights file") << i << 10 << resealed(magic) << "not a weights file";
    QTest::newRow("another game") << Rules::Polish << 10 << good << "another rule set";
    QTest::newRow("another board") << i << 8 << american << "another rule set";
    QTest::newRow("a weight out of range") << i << 10 << resealed(beyond) << "beyond";
}

void TestLearnedEvaluation::damagedWeights()
{
    QFETCH(Rules, rules);
    QFETCH(int, size);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!LearnedEvaluation::fromBytes(bytes, rules, size, error));
    QVERIFY2(error.contains(reason), qPrintable(error));

    // As the program reads its own: no weights, and one message saying so.
    RecordingSeam seam;
    QVERIFY(!LearnedEvaluation::checked(bytes, rules, size));
    QCOMPARE(seam.messages.size(), 1);
    QVERIFY2(seam.messages[0].text.contains(QLatin1String("the game's evaluation")), qPrintable(seam.messages[0].text));

    // The same bytes undamaged load without a word.
    if (rules == Rules::International && size == 10) {
        QVERIFY(LearnedEvaluation::checked(LearnedEvaluation(rules, size).save(), rules, size));
        QCOMPARE(seam.messages.size(), 1);
    }
}

QTEST_GUILESS_MAIN(TestLearnedEvaluation)
#include "tst_learnedevaluation.moc"
