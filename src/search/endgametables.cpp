// Endgame tables by retrograde analysis. A table holds the positions of one
// material signature (white men, white kings, black men, black kings), each
// group indexed by the combinatorial number of its squares. Signatures are
// built from the fewest pieces and, among equal totals, the fewest men up:
// a capture leads to fewer pieces and a crowning to fewer men, so every move
// that leaves a signature lands in one built before it.

#include "endgametables.h"

#include "drawrule.h"
#include "movegen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int Groups = 4; // white men, white kings, black men, black kings
constexpr int MaxSquares = squares::MaxSize * squares::MaxSize / 2;
constexpr int MaxGroup = EndgameTables::MaxPieces;

// A result in one byte: 0 a draw (or not yet decided while building), then
// wins and losses by their plies.
constexpr quint8 Undecided = 0;
constexpr quint8 encodeWin(int plies)
{
    return quint8(2 + 2 * std::min(plies, EndgameTables::MaxPlies));
}
constexpr quint8 encodeLoss(int plies)
{
    return quint8(3 + 2 * std::min(plies, EndgameTables::MaxPlies));
}
constexpr bool isWin(quint8 v)
{
    return v >= 2 && v % 2 == 0;
}
constexpr bool isLoss(quint8 v)
{
    return v >= 3 && v % 2 == 1;
}
constexpr int pliesOf(quint8 v)
{
    return (v - 2) / 2;
}

// The dark squares of a board numbered densely in the order of their bits,
// and the binomial coefficients that number a group's squares.
struct Geometry {
    int n = 0;
    int bitOf[MaxSquares] = {};
    int denseOf[128] = {};
    quint64 binom[MaxSquares + 1][MaxGroup + 1] = {};

    explicit Geometry(int size)
    {
        std::fill(std::begin(denseOf), std::end(denseOf), -1);
        squares::forEach(squares::Inside[size], [&](int bit) {
            denseOf[bit] = n;
            bitOf[n++] = bit;
        });
        for (int c = 0; c <= MaxSquares; ++c) {
            binom[c][0] = 1;
            for (int k = 1; k <= MaxGroup; ++k)
                binom[c][k] = c == 0 ? 0 : binom[c - 1][k - 1] + binom[c - 1][k];
        }
    }

    quint64 rank(SquareSet s) const
    {
        quint64 r = 0;
        int k = 0;
        squares::forEach(s, [&](int bit) { r += binom[denseOf[bit]][++k]; });
        return r;
    }

    SquareSet unrank(quint64 r, int k) const
    {
        SquareSet s = 0;
        int c = n;
        for (int j = k; j >= 1; --j) {
            do
                --c;
            while (binom[c][j] > r);
            s |= squares::one(bitOf[c]);
            r -= binom[c][j];
        }
        return s;
    }
};

const Geometry& geometry(int size)
{
    static const Geometry g6(6), g8(8), g10(10), g12(12);
    switch (size) {
    case 6:
        return g6;
    case 8:
        return g8;
    case 12:
        return g12;
    default:
        return g10;
    }
}

constexpr bool forwardFor(bool white, int d)
{
    return white ? (d == 0 || d == 3) : (d == 1 || d == 2);
}

constexpr char Magic[8] = {'T', 'V', 'E', 'G', 'T', 'B', '0', '1'};

struct FileHeader {
    char magic[8];
    qint32 rules;
    qint32 size;
    qint32 giveAway;
    qint32 pieces;
    quint64 bytes;
    quint64 checksum;
};

// The tables of the process, each made on a thread of its own. Leaving the
// process stops a build that is still running, so that it never outlives
// what it reads.
class Registry {
public:
    ~Registry()
    {
        for (Item& i : items) {
            i.tables->cancel();
            if (i.thread.joinable())
                i.thread.join();
        }
    }

    std::shared_ptr<EndgameTables> get(Rules rules, int size, bool giveAway)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        for (const Item& i : items)
            if (i.rules == rules && i.size == size && i.giveAway == giveAway)
                return i.tables;
        Item item;
        item.rules = rules;
        item.size = size;
        item.giveAway = giveAway;
        item.tables = std::make_shared<EndgameTables>(rules, size, giveAway, EndgameTables::defaultPieces(size));
        const int threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
        item.thread = std::thread([t = item.tables, threads] { t->make(threads); });
        items.push_back(std::move(item));
        return items.back().tables;
    }

private:
    struct Item {
        Rules rules;
        int size;
        bool giveAway;
        std::shared_ptr<EndgameTables> tables;
        std::thread thread;
    };
    std::mutex mutex;
    std::vector<Item> items;
};

} // namespace

struct EndgameTables::Signature {
    int count[Groups] = {};
    quint64 combinations[Groups] = {};
    quint64 half = 1; // positions with one side to move
    int pieces = 0;
    int men = 0;
    std::vector<quint8> data;

    quint64 index(bool whiteToMove, const quint64 r[Groups]) const
    {
        quint64 i = 0;
        for (int g = 0; g < Groups; ++g)
            i = i * combinations[g] + r[g];
        return whiteToMove ? i : half + i;
    }
};

EndgameTables::EndgameTables(Rules r, int s, bool g, int p)
    : rules(r), size(s), giveAway(g), maxPieces(std::clamp(p, 2, MaxPieces))
{
    const Geometry& geo = geometry(size);
    const int m = maxPieces + 1;
    byCounts.assign(size_t(m * m * m * m), -1);
    for (int wm = 0; wm <= maxPieces; ++wm)
        for (int wk = 0; wk + wm <= maxPieces; ++wk)
            for (int bm = 0; bm + wk + wm <= maxPieces; ++bm)
                for (int bk = 0; bk + bm + wk + wm <= maxPieces; ++bk) {
                    if (wm + wk == 0 || bm + bk == 0)
                        continue;
                    Signature sig;
                    const int c[Groups] = {wm, wk, bm, bk};
                    for (int i = 0; i < Groups; ++i) {
                        sig.count[i] = c[i];
                        sig.combinations[i] = geo.binom[geo.n][c[i]];
                        sig.half *= sig.combinations[i];
                    }
                    sig.pieces = wm + wk + bm + bk;
                    sig.men = wm + bm;
                    signatures.push_back(std::move(sig));
                }
    std::stable_sort(signatures.begin(), signatures.end(), [](const Signature& a, const Signature& b) {
        return a.pieces != b.pieces ? a.pieces < b.pieces : a.men < b.men;
    });
    for (size_t i = 0; i < signatures.size(); ++i) {
        const int* c = signatures[i].count;
        byCounts[size_t(countsIndex(c[0], c[1], c[2], c[3]))] = int(i);
    }
}

EndgameTables::~EndgameTables() = default;

int EndgameTables::defaultPieces(int size)
{
    return size <= 10 ? 4 : 3;
}

QString EndgameTables::cacheFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
    const QString base = xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache") : xdg;
    return base + QStringLiteral("/tavelo");
}

QString EndgameTables::fileName() const
{
    return QStringLiteral("endgame-%1-%2%3-%4.tbl")
        .arg(QString::fromLatin1(ruleSet(rules).name))
        .arg(size)
        .arg(giveAway ? QStringLiteral("-giveaway") : QString())
        .arg(maxPieces);
}

int EndgameTables::countsIndex(int wm, int wk, int bm, int bk) const
{
    const int m = maxPieces + 1;
    return ((wm * m + wk) * m + bm) * m + bk;
}

const EndgameTables::Signature* EndgameTables::signatureOf(const Position& p) const
{
    const int wk = squares::popCount(p.white & p.kings);
    const int bk = squares::popCount(p.black & p.kings);
    const int wm = squares::popCount(p.white) - wk;
    const int bm = squares::popCount(p.black) - bk;
    if (wm + wk + bm + bk > maxPieces)
        return nullptr;
    const int i = byCounts[size_t(countsIndex(wm, wk, bm, bk))];
    return i < 0 ? nullptr : &signatures[size_t(i)];
}

quint8 EndgameTables::valueOf(const Signature& sig, const Position& p) const
{
    const Geometry& geo = geometry(size);
    const quint64 r[Groups] = {geo.rank(p.white & ~p.kings), geo.rank(p.white & p.kings), geo.rank(p.black & ~p.kings),
                               geo.rank(p.black & p.kings)};
    return sig.data[size_t(sig.index(p.whiteToMove, r))];
}

bool EndgameTables::probe(const Position& p, Result& result) const
{
    if (!ready() || p.size != size)
        return false;
    const Signature* sig = signatureOf(p);
    // A man set up on its own crowning row is no position the tables hold.
    const SquareSet men = ~p.kings;
    if (!sig || (p.white & men & squares::Row[size - 1]) || (p.black & men & squares::Row[0]))
        return false;
    const quint8 v = valueOf(*sig, p);
    result.kind = isWin(v) ? Result::Win : isLoss(v) ? Result::Loss : Result::Draw;
    result.plies = result.kind == Result::Draw ? 0 : pliesOf(v);
    return true;
}

std::shared_ptr<EndgameTables> EndgameTables::shared(Rules rules, int size, bool giveAway)
{
    static Registry registry;
    return registry.get(rules, size, giveAway);
}

bool EndgameTables::waitReady(qint64 ms, const std::function<bool()>& stop) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<qint64>(ms, 0));
    while (!ready()) {
        if (gaveUp || (ms >= 0 && std::chrono::steady_clock::now() >= until) || (stop && stop()))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool EndgameTables::make(int threads)
{
    cacheRefused = false;
    if (read()) {
        readFromCache = true;
        isReady.store(true, std::memory_order_release);
        return true;
    }
    readFromCache = false;
    if (!build(threads))
        return false;
    if (!cacheRefused)
        write();
    return true;
}

bool EndgameTables::build(int threads)
{
    isReady.store(false, std::memory_order_release);
    gaveUp = false;
    threads = std::max(1, threads);
    // Signatures of the same pieces and men depend only on those before them.
    size_t first = 0;
    while (first < signatures.size()) {
        size_t last = first;
        while (last < signatures.size() && signatures[last].pieces == signatures[first].pieces
               && signatures[last].men == signatures[first].men)
            ++last;
        std::atomic<size_t> next{first};
        std::atomic<bool> ok{true};
        auto work = [&] {
            for (size_t i; (i = next.fetch_add(1)) < last;)
                if (!buildSignature(signatures[i]))
                    ok = false;
        };
        std::vector<std::thread> helpers;
        for (int t = 1; t < std::min<int>(threads, int(last - first)); ++t)
            helpers.emplace_back(work);
        work();
        for (std::thread& t : helpers)
            t.join();
        if (!ok || cancelled) {
            gaveUp = true;
            return false;
        }
        first = last;
    }
    isReady.store(true, std::memory_order_release);
    return true;
}

// One signature, in two passes.
// Step 1. Every position's moves: a position without one is decided; a move
// that leaves the signature reads its result from the tables already built;
// the quiet moves within the signature are counted.
// Step 2. From the decided positions, ply by ply (a queue for each number of
// plies): a position one quiet move before a lost one is won one ply later; a
// position whose moves have all turned out won for the other side is lost,
// one ply after the longest of them. What is left undecided is a draw.
bool EndgameTables::buildSignature(Signature& s)
{
    const Geometry& geo = geometry(size);
    const MoveGenerator generator(rules);
    const quint64 total = 2 * s.half;
    s.data.assign(size_t(total), Undecided);
    // Per position: quiet moves within the signature not yet known to be won
    // by the other side, the plies of the longest move out of it, and flags.
    constexpr quint8 HasQuiet = 1;
    constexpr quint8 CannotLose = 2;
    std::vector<quint8> open(size_t(total), 0);
    std::vector<quint8> longest(size_t(total), 0);
    std::vector<quint8> flags(size_t(total), 0);
    constexpr quint32 LossBit = 0x80000000u;
    std::vector<std::vector<quint32>> queue(2);
    auto push = [&](int plies, quint64 i, bool loss) {
        if (size_t(plies) >= queue.size())
            queue.resize(size_t(plies) + 1);
        queue[size_t(plies)].push_back(quint32(i) | (loss ? LossBit : 0));
    };

    const SquareSet whiteCrown = squares::Row[size - 1];
    const SquareSet blackCrown = squares::Row[0];
    auto decode = [&](quint64 i, Position& p, quint64 r[Groups], SquareSet set[Groups]) {
        const bool white = i < s.half;
        quint64 rest = white ? i : i - s.half;
        for (int g = Groups - 1; g >= 0; --g) {
            r[g] = rest % s.combinations[g];
            rest /= s.combinations[g];
        }
        for (int g = 0; g < Groups; ++g)
            set[g] = geo.unrank(r[g], s.count[g]);
        p.white = set[0] | set[1];
        p.black = set[2] | set[3];
        p.kings = set[1] | set[3];
        p.whiteToMove = white;
        p.size = size;
        p.plyCount = 0;
        return squares::popCount(p.white | p.black) == s.pieces && !(set[0] & whiteCrown)
               && !(set[2] & blackCrown);
    };
    const quint8 noMoves = giveAway ? encodeWin(0) : encodeLoss(0);
    auto resultOf = [&](const Position& c) { return c.own() ? valueOf(*signatureOf(c), c) : noMoves; };

    // The short endings' rules draw a game not won within their plies of
    // entering the ending; a move into one starts the count, so there a
    // longer win or loss is a draw. Within one the count goes on, and the
    // search, which knows it, judges the plies.
    const bool endings = !giveAway && ruleSet(rules).draws.shortEndings;
    auto entered = [&](const Position& from, const Position& to, quint8 v) -> quint8 {
        if (!endings || v == Undecided)
            return v;
        const DrawRule::Kind k = DrawRule::ending(to);
        return k != DrawRule::None && k != DrawRule::ending(from) && pliesOf(v) > DrawRule::limitPlies(k) ? Undecided
                                                                                                      : v;
    };

    // Step 1.
    Moves moves;
    Position p;
    quint64 r[Groups];
    SquareSet set[Groups];
    for (quint64 i = 0; i < total; ++i) {
        if ((i & 0xFFFF) == 0 && cancelled)
            return false;
        if (!decode(i, p, r, set))
            continue;
        generator.list(p, moves);
        if (moves.isEmpty()) {
            push(0, i, !giveAway);
            continue;
        }
        int quiet = 0;
        int win = -1;
        int loss = 0;
        bool draw = false;
        for (int k = 0; k < moves.size(); ++k) {
            const Move& m = moves[k];
            Position c = p;
            MoveGenerator::play(c, m);
            // A quiet move that crowns nothing stays in the signature.
            if (!m.isCapture() && squares::popCount(c.kings) == squares::popCount(p.kings)) {
                ++quiet;
                continue;
            }
            const quint8 v = entered(p, c, resultOf(c));
            if (isLoss(v)) {
                const int d = pliesOf(v) + 1;
                win = win < 0 ? d : std::min(win, d);
            } else if (isWin(v)) {
                loss = std::max(loss, pliesOf(v) + 1);
            } else {
                draw = true;
            }
        }
        if (win >= 0)
            push(win, i, false);
        if (quiet == 0) {
            if (win < 0 && !draw)
                push(loss, i, true);
            continue;
        }
        flags[size_t(i)] = HasQuiet | (draw || win >= 0 ? CannotLose : 0);
        open[size_t(i)] = quint8(std::min(quiet, 255));
        longest[size_t(i)] = quint8(std::min(loss, 255));
    }

    // Step 2.
    for (size_t plies = 0; plies < queue.size(); ++plies) {
        if (cancelled)
            return false;
        std::vector<quint32> layer = std::move(queue[plies]);
        for (const quint32 entry : layer) {
            const quint64 i = entry & ~LossBit;
            const bool loss = entry & LossBit;
            if (s.data[size_t(i)] != Undecided)
                continue;
            s.data[size_t(i)] = loss ? encodeLoss(int(plies)) : encodeWin(int(plies));
            decode(i, p, r, set);
            // The side that moved into p, and every quiet move it could have come by.
            const bool mover = !p.whiteToMove;
            const SquareSet empty = squares::Inside[size] & ~(p.white | p.black);
            const SquareSet own = mover ? p.white : p.black;
            const bool flying = ruleSet(rules).flyingKings;
            const int groupBase = mover ? 0 : 2;
            auto visit = [&](int from, int to, bool king) {
                const int g = groupBase + (king ? 1 : 0);
                quint64 rq[Groups];
                std::memcpy(rq, r, sizeof rq);
                rq[g] = geo.rank((set[g] & ~squares::one(to)) | squares::one(from));
                const quint64 j = s.index(mover, rq);
                if (s.data[size_t(j)] != Undecided || !(flags[size_t(j)] & HasQuiet))
                    return;
                if (loss) {
                    push(int(plies) + 1, j, false);
                } else if (!(flags[size_t(j)] & CannotLose) && --open[size_t(j)] == 0) {
                    push(std::max<int>(int(plies) + 1, longest[size_t(j)]), j, true);
                }
            };
            squares::forEach(own, [&](int t) {
                const SquareSet at = squares::one(t);
                const bool king = p.kings & at;
                for (int d = 0; d < 4; ++d) {
                    const int back = -squares::Step[d];
                    if (!king) {
                        if (forwardFor(mover, d)) {
                            const SquareSet o = squares::shifted(at, back) & empty;
                            if (o)
                                visit(squares::lowest(o), t, false);
                        }
                        continue;
                    }
                    for (SquareSet o = squares::shifted(at, back) & empty; o; o = squares::shifted(o, back) & empty) {
                        visit(squares::lowest(o), t, true);
                        if (!flying)
                            break;
                    }
                }
            });
        }
    }
    return true;
}

quint64 EndgameTables::checksum() const
{
    quint64 h = 1469598103934665603ull;
    for (const Signature& s : signatures) {
        const quint8* d = s.data.data();
        const size_t n = s.data.size();
        size_t k = 0;
        for (; k + 8 <= n; k += 8) {
            quint64 w;
            std::memcpy(&w, d + k, 8);
            h = (h ^ w) * 1099511628211ull;
            h ^= h >> 29;
        }
        for (; k < n; ++k)
            h = (h ^ d[k]) * 1099511628211ull;
    }
    return h;
}

// Only a regular file is the cache's. Anything else at its path (a link, a
// FIFO, a device, a folder) is left alone, read and written neither: a link
// could take the table to a file of the user's, and a FIFO or a device would
// block or never end. Opening does not follow a link and does not wait.
bool EndgameTables::read()
{
    const QString path = cacheFolder() + QLatin1Char('/') + fileName();
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0)
        return false; // nothing there yet
    const bool looked = S_ISREG(st.st_mode);
    const int fd = looked ? ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1;
    // A file that cannot be opened is built again and replaced; a link put
    // there since the look is not.
    if (looked && fd < 0 && errno != ELOOP)
        return false;
    struct stat opened;
    if (fd < 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        cacheRefused = true;
        std::fprintf(stderr, "tavelo: %s is not a regular file: the endgame tables are built without the cache\n",
                     name.constData());
        return false;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    FileHeader h;
    if (file.read(reinterpret_cast<char*>(&h), sizeof h) != qint64(sizeof h))
        return false;
    quint64 bytes = 0;
    for (const Signature& s : signatures)
        bytes += 2 * s.half;
    if (std::memcmp(h.magic, Magic, sizeof Magic) != 0 || h.rules != int(rules) || h.size != size
        || h.giveAway != int(giveAway) || h.pieces != maxPieces || h.bytes != bytes
        || file.size() != qint64(sizeof h + bytes))
        return false;
    for (Signature& s : signatures) {
        s.data.resize(size_t(2 * s.half));
        if (file.read(reinterpret_cast<char*>(s.data.data()), qint64(s.data.size())) != qint64(s.data.size()))
            return false;
    }
    if (checksum() != h.checksum) {
        for (Signature& s : signatures)
            s.data.clear();
        return false;
    }
    return true;
}

// The cache only saves time: a table that cannot be written is built again
// next time. It is written to a new file of its own beside the path and
// renamed over it, so that nothing at the path is ever written through.
void EndgameTables::write() const
{
    const QString folder = cacheFolder();
    if (!QDir().mkpath(folder))
        return;
    QTemporaryFile file(folder + QLatin1Char('/') + fileName() + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return;
    FileHeader h{};
    std::memcpy(h.magic, Magic, sizeof Magic);
    h.rules = int(rules);
    h.size = size;
    h.giveAway = giveAway;
    h.pieces = maxPieces;
    for (const Signature& s : signatures)
        h.bytes += s.data.size();
    h.checksum = checksum();
    bool written = file.write(reinterpret_cast<const char*>(&h), sizeof h) == qint64(sizeof h);
    for (const Signature& s : signatures)
        written = written
                  && file.write(reinterpret_cast<const char*>(s.data.data()), qint64(s.data.size()))
                         == qint64(s.data.size());
    if (!written || !file.flush())
        return;
    const QString path = folder + QLatin1Char('/') + fileName();
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) == 0)
        file.setAutoRemove(false);
}
