#include "endgametables.h"
#include "mastersearch.h"
#include "movegen.h"
#include "thinkstatistic.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

namespace {

constexpr int Mate = 1000;

// Every line to `depth` plies, nothing pruned but by alpha-beta: Mate - d for
// a win in d plies, d - Mate for a loss, 0 when neither comes within depth.
int plainSearch(const MoveGenerator& g, const Position& p, int depth, int alpha, int beta, bool giveAway, int ply = 0)
{
    Moves moves;
    g.list(p, moves);
    if (moves.isEmpty())
        return giveAway ? Mate - ply : ply - Mate;
    if (depth == 0)
        return 0;
    int best = -Mate - 1;
    for (int i = 0; i < moves.size(); ++i) {
        Position c = p;
        MoveGenerator::play(c, moves[i]);
        const int v = -plainSearch(g, c, depth - 1, -beta, -alpha, giveAway, ply + 1);
        best = std::max(best, v);
        alpha = std::max(alpha, v);
        if (alpha >= beta)
            break;
    }
    return best;
}

// A position of at most `pieces` pieces, each side one or more, no man on its
// crowning row.
Position randomPosition(QRandomGenerator& random, int size, int pieces)
{
    Position p;
    p.size = size;
    p.whiteToMove = random.bounded(2) == 0;
    const int total = 2 + random.bounded(pieces - 1);
    std::vector<int> free;
    squares::forEach(squares::Inside[size], [&](int bit) { free.push_back(bit); });
    for (int i = 0; i < total; ++i) {
        const bool white = i == 0 || (i > 1 && random.bounded(2) == 0);
        const bool king = random.bounded(2) == 0;
        for (;;) {
            const int k = int(random.bounded(quint32(free.size())));
            const int bit = free[size_t(k)];
            const int y = squares::Coord.y[bit];
            if (!king && y == (white ? size - 1 : 0))
                continue;
            (white ? p.white : p.black) |= squares::one(bit);
            if (king)
                p.kings |= squares::one(bit);
            free.erase(free.begin() + k);
            break;
        }
    }
    return p;
}

int asPlain(const EndgameTables::Result& r)
{
    return r.kind == EndgameTables::Result::Win ? Mate - r.plies : r.kind == EndgameTables::Result::Loss ? r.plies - Mate : 0;
}

QString describe(const Position& p, const EndgameTables::Result& r)
{
    return QStringLiteral("white %1 black %2 kings %3 %4 to move: table %5 in %6")
        .arg(quint64(p.white), 0, 16)
        .arg(quint64(p.black), 0, 16)
        .arg(quint64(p.kings), 0, 16)
        .arg(p.whiteToMove ? QStringLiteral("white") : QStringLiteral("black"))
        .arg(int(r.kind))
        .arg(r.plies);
}

} // namespace

class TestEndgameTables : public QObject {
    Q_OBJECT

private slots:
    void init();
    void agreesWithPlainSearch_data();
    void agreesWithPlainSearch();
    void cachedIntact();
    void searchPlaysTheWin();

private:
    QTemporaryDir cache;
};

// No test reads or writes the user's own cache.
void TestEndgameTables::init()
{
    QVERIFY(cache.isValid());
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
}

void TestEndgameTables::agreesWithPlainSearch_data()
{
    QTest::addColumn<int>("rules");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("giveAway");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<int>("depth");
    QTest::newRow("international 6") << int(Rules::International) << 6 << false << 4 << 5;
    QTest::newRow("international 6 give-away") << int(Rules::International) << 6 << true << 4 << 5;
    QTest::newRow("american 8") << int(Rules::American) << 8 << false << 3 << 6;
    QTest::newRow("american 6 give-away") << int(Rules::American) << 6 << true << 4 << 6;
    QTest::newRow("polish 8") << int(Rules::Polish) << 8 << false << 3 << 5;
    QTest::newRow("international 10") << int(Rules::International) << 10 << false << 3 << 5;
}

// Sampled positions of every kind: a result within the plain search's depth
// is the one it finds, to the ply; a longer one, or a draw, it finds no result
// for. Where the game has no short endings, each result also follows from
// those of the moves, one ply on.
void TestEndgameTables::agreesWithPlainSearch()
{
    QFETCH(int, rules);
    QFETCH(int, size);
    QFETCH(bool, giveAway);
    QFETCH(int, pieces);
    QFETCH(int, depth);
    const Rules r = Rules(rules);
    const MoveGenerator g(r);
    EndgameTables tables(r, size, giveAway, pieces);
    QVERIFY(tables.build(2));
    const bool shortEndings = !giveAway && ruleSet(r).draws.shortEndings;
    QRandomGenerator random(quint32(rules * 100 + size + (giveAway ? 7 : 0)));
    int decided = 0;
    for (int n = 0; n < 300; ++n) {
        const Position p = randomPosition(random, size, pieces);
        EndgameTables::Result t;
        QVERIFY(tables.probe(p, t));
        const int expected = t.kind != EndgameTables::Result::Draw && t.plies <= depth ? asPlain(t) : 0;
        QVERIFY2(plainSearch(g, p, depth, -Mate - 1, Mate + 1, giveAway) == expected, qPrintable(describe(p, t)));
        decided += expected != 0;
        if (shortEndings)
            continue;
        Moves moves;
        g.list(p, moves);
        int best = moves.isEmpty() ? (giveAway ? Mate : -Mate) : -Mate - 1;
        for (int i = 0; i < moves.size(); ++i) {
            Position c = p;
            MoveGenerator::play(c, moves[i]);
            EndgameTables::Result child;
            if (!c.own())
                child = {giveAway ? EndgameTables::Result::Win : EndgameTables::Result::Loss, 0};
            else
                QVERIFY(tables.probe(c, child));
            const int v = asPlain(child);
            best = std::max(best, v == 0 ? 0 : v > 0 ? -(v - 1) : -(v + 1));
        }
        QVERIFY2(best == asPlain(t), qPrintable(describe(p, t)));
    }
    QVERIFY2(decided >= 20, "the sample holds decided positions");
}

// The tables are written to the cache and read back; a damaged or short file
// is not trusted but built again.
void TestEndgameTables::cachedIntact()
{
    EndgameTables built(Rules::American, 8, false, 3);
    QVERIFY(built.make(2));
    QVERIFY(!built.fromCache());
    const QString path = EndgameTables::cacheFolder() + QLatin1Char('/') + built.fileName();
    QVERIFY(path.startsWith(cache.path() + QLatin1String("/tavelo/")));
    QVERIFY(QFile::exists(path));

    auto sameAsBuilt = [&](const EndgameTables& t) {
        QRandomGenerator random(5);
        for (int n = 0; n < 2000; ++n) {
            const Position p = randomPosition(random, 8, 3);
            EndgameTables::Result a, b;
            if (!built.probe(p, a) || !t.probe(p, b) || a.kind != b.kind || a.plies != b.plies)
                return false;
        }
        return true;
    };
    EndgameTables read(Rules::American, 8, false, 3);
    QVERIFY(read.make(2));
    QVERIFY(read.fromCache());
    QVERIFY(sameAsBuilt(read));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 at = file.size() / 2;
    file.seek(at);
    char c = 0;
    file.getChar(&c);
    file.seek(at);
    file.putChar(char(c ^ 0x5A));
    file.close();
    EndgameTables damaged(Rules::American, 8, false, 3);
    QVERIFY(damaged.make(2));
    QVERIFY(!damaged.fromCache());
    QVERIFY(sameAsBuilt(damaged));

    QVERIFY(QFile::resize(path, QFileInfo(path).size() - 1));
    EndgameTables shortFile(Rules::American, 8, false, 3);
    QVERIFY(shortFile.make(2));
    QVERIFY(!shortFile.fromCache());
    QVERIFY(sameAsBuilt(shortFile));
}

// Two kings against one on the American 6x6 board: the tables know the win
// beyond what a small depth lets the search see; with them the master player
// plays a move that keeps it, one ply shorter.
void TestEndgameTables::searchPlaysTheWin()
{
    const Rules rules = Rules::American;
    const std::shared_ptr<EndgameTables> tables = EndgameTables::shared(rules, 6, false);
    QVERIFY(tables->waitReady(-1));
    Position p;
    p.size = 6;
    p.whiteToMove = true;
    p.white = squares::at(0, 0) | squares::at(3, 3);
    p.black = squares::at(1, 3);
    p.kings = p.white | p.black;
    EndgameTables::Result known;
    QVERIFY(tables->probe(p, known));
    QCOMPARE(int(known.kind), int(EndgameTables::Result::Win));
    QVERIFY2(known.plies > 20, qPrintable(QString::number(known.plies)));

    for (bool useTables : {true, false}) {
        thinkStatistic st;
        st.setReqDepth(8);
        MasterSearch s(rules, st);
        s.processEvents = nullptr;
        s.setEndgameTables(useTables);
        Score result(0);
        BestLine line;
        const int k = s.chooseMove({p}, result, line);
        QVERIFY(k >= 0);
        if (!useTables) {
            QVERIFY2(!result.aroundGameOver(), qPrintable(QString::number(result.value)));
            continue;
        }
        QCOMPARE(result.value, Score::Loss - known.plies);
        Moves moves;
        MoveGenerator(rules).list(p, moves);
        Position after = p;
        MoveGenerator::play(after, moves[k]);
        EndgameTables::Result reply;
        QVERIFY(tables->probe(after, reply));
        QCOMPARE(int(reply.kind), int(EndgameTables::Result::Loss));
        QCOMPARE(reply.plies, known.plies - 1);
    }
}

QTEST_GUILESS_MAIN(TestEndgameTables)
#include "tst_endgametables.moc"
