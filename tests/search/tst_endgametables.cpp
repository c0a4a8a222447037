#include "endgametables.h"
#include "game.h"
#include "mastersearch.h"
#include "movegen.h"
#include "thinkstatistic.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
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
    void cachedIntact_data();
    void cachedIntact();
    void cacheOnlyInFiles_data();
    void cacheOnlyInFiles();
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

void TestEndgameTables::cachedIntact_data()
{
    QTest::addColumn<int>("rules");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<int>("fromEnd"); // the byte changed, counted from the end of the file
    QTest::newRow("american 8, a middle byte") << int(Rules::American) << 8 << 3 << -1;
    // Its last table is no whole number of 8-byte words: the checksum's tail must count.
    QTest::newRow("international 6, the last byte") << int(Rules::International) << 6 << 3 << 1;
    QTest::newRow("international 6, the fourth from last") << int(Rules::International) << 6 << 3 << 4;
}

// The tables are written to the cache and read back; a damaged or short file
// is not trusted but built again.
void TestEndgameTables::cachedIntact()
{
    QFETCH(int, rules);
    QFETCH(int, size);
    QFETCH(int, pieces);
    QFETCH(int, fromEnd);
    const Rules r = Rules(rules);
    EndgameTables built(r, size, false, pieces);
    QFile::remove(EndgameTables::cacheFolder() + QLatin1Char('/') + built.fileName());
    QVERIFY(built.make(2));
    QVERIFY(!built.fromCache());
    const QString path = EndgameTables::cacheFolder() + QLatin1Char('/') + built.fileName();
    QVERIFY(path.startsWith(cache.path() + QLatin1String("/tavelo/")));
    QVERIFY(QFile::exists(path));

    auto sameAsBuilt = [&](const EndgameTables& t) {
        QRandomGenerator random(5);
        for (int n = 0; n < 2000; ++n) {
            const Position p = randomPosition(random, size, pieces);
            EndgameTables::Result a, b;
            if (!built.probe(p, a) || !t.probe(p, b) || a.kind != b.kind || a.plies != b.plies)
                return false;
        }
        return true;
    };
    EndgameTables read(r, size, false, pieces);
    QVERIFY(read.make(2));
    QVERIFY(read.fromCache());
    QVERIFY(sameAsBuilt(read));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 at = fromEnd > 0 ? file.size() - fromEnd : file.size() / 2;
    file.seek(at);
    char c = 0;
    file.getChar(&c);
    file.seek(at);
    file.putChar(char(c ^ 0x5A));
    file.close();
    EndgameTables damaged(r, size, false, pieces);
    QVERIFY(damaged.make(2));
    QVERIFY(!damaged.fromCache());
    QVERIFY(sameAsBuilt(damaged));

    QVERIFY(QFile::resize(path, QFileInfo(path).size() - 1));
    EndgameTables shortFile(r, size, false, pieces);
    QVERIFY(shortFile.make(2));
    QVERIFY(!shortFile.fromCache());
    QVERIFY(sameAsBuilt(shortFile));
}

void TestEndgameTables::cacheOnlyInFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a link to a file") << "link";
    QTest::newRow("a dangling link") << "dangling";
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a device") << "device";
    QTest::newRow("a folder") << "folder";
}

// Whatever is at the cache's path but a regular file is neither read nor
// written, nor waited on: the tables are built in memory, the path and what
// a link points to stay as they were, and one line says why.
void TestEndgameTables::cacheOnlyInFiles()
{
    QFETCH(QString, kind);
    const EndgameTables probe(Rules::International, 6, false, 3);
    const QString folder = EndgameTables::cacheFolder();
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QLatin1Char('/') + probe.fileName();
    const QByteArray name = QFile::encodeName(path);
    QFile::remove(path);
    QDir(path).removeRecursively();
    const QString victim = cache.filePath("victim");
    QFile v(victim);
    QVERIFY(v.open(QIODevice::WriteOnly));
    v.write("precious\n");
    v.close();
    if (kind == "link")
        QVERIFY(QFile::link(victim, path));
    else if (kind == "dangling")
        QVERIFY(QFile::link(cache.filePath("nothing"), path));
    else if (kind == "fifo")
        QVERIFY(::mkfifo(name.constData(), 0600) == 0);
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    else if (::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
        QSKIP("no device node can be made here (not root)");
    struct stat before;
    QVERIFY(::lstat(name.constData(), &before) == 0);
    const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    const QStringList entries = QDir(folder).entryList(all);

    // Its one line goes to standard error, which a file takes for the while.
    QTemporaryFile log;
    QVERIFY(log.open());
    fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(log.handle(), STDERR_FILENO);
    std::atomic<bool> done{false};
    EndgameTables tables(Rules::International, 6, false, 3);
    bool made = false;
    std::thread maker([&] {
        made = tables.make(2);
        done = true;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool hung = !done;
    if (hung && kind == "fifo") {
        // A reader stuck opening the FIFO goes on once a writer comes and goes.
        const int w = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        if (w >= 0)
            ::close(w);
    }
    maker.join();
    fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    QVERIFY2(!hung, "making the tables waited on the cache's path");

    QVERIFY(made);
    QVERIFY(tables.ready());
    QVERIFY(!tables.fromCache());
    EndgameTables::Result result;
    Position p;
    p.size = 6;
    p.whiteToMove = true;
    p.white = p.kings = squares::at(0, 0) | squares::at(2, 2);
    p.black = squares::at(5, 5);
    QVERIFY(tables.probe(p, result));
    struct stat after;
    QVERIFY(::lstat(name.constData(), &after) == 0);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_size, before.st_size);
    QVERIFY(v.open(QIODevice::ReadOnly));
    QCOMPARE(v.readAll(), QByteArray("precious\n"));
    QVERIFY(!QFile::exists(cache.filePath("nothing")));
    QCOMPARE(QDir(folder).entryList(all), entries); // no file of its own left beside it either
    log.seek(0);
    const QList<QByteArray> lines = log.readAll().split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].contains(name) && lines[0].contains("not a regular file"), lines[0].constData());
    QFile::remove(path);
    QDir(path).removeRecursively();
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
        MasterSearch s(rules, st);
        s.setLimits(SearchLimits::toDepth(8));
        s.processEvents = nullptr;
        s.setEndgameTables(useTables);
        Score result(0);
        BestLine line;
        Game game;
        game.start(rules, p.size, false, p);
        const int k = s.chooseMove(game, result, line);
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
