#include "openingmaker.h"

#include "game.h"
#include "mastersearch.h"
#include "movegen.h"
#include "notation.h"

#include <atomic>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

// Candidates tried for each opening asked for before giving up: most random
// lines are lopsided, and a small board repeats itself.
constexpr int TriesPerOpening = 200;

} // namespace

bool OpeningMaker::candidate(quint64 n, Position& p, bool& captures) const
{
    std::mt19937_64 random(opt.seed * 0x9E3779B97F4A7C15ull + n);
    const MoveGenerator generator(opt.rules);
    const int plies = opt.minPlies + int(random() % quint64(opt.maxPlies - opt.minPlies + 1));
    p = Position::start(opt.size);
    captures = false;
    Moves moves;
    for (int i = 0; i < plies; ++i) {
        generator.list(p, moves);
        if (moves.isEmpty())
            return false;
        const Move& m = moves[int(random() % quint64(moves.size()))];
        captures = captures || m.isCapture();
        MoveGenerator::play(p, m);
    }
    return true;
}

// A fresh table for each position, so that its score does not depend on
// which positions the thread searched before.
struct OpeningMaker::Searcher {
    explicit Searcher(const Options& o) : rules(o.rules), search(o.rules, st)
    {
        const SearchLimits limits = SearchLimits::nodeBudget(o.nodes);
        st.setLevel(limits);
        search.setLimits(limits);
        search.processEvents = nullptr;
    }
    int score(const Position& p)
    {
        search.newGame();
        Game game;
        game.start(rules, p.size, false, p);
        Score s(0);
        BestLine line;
        search.chooseMove(game, s, line);
        return s.value;
    }
    Rules rules;
    thinkStatistic st;
    MasterSearch search;
};

int OpeningMaker::searchScore(const Position& p) const
{
    return Searcher(opt).score(p);
}

QStringList OpeningMaker::make() const
{
    const quint64 tries = quint64(opt.count) * TriesPerOpening;
    // Each thread takes the next candidate; a kept one goes into its slot, so
    // that the result is read in candidate order.
    std::vector<QString> kept(tries);
    std::atomic<quint64> next{0};
    std::atomic<int> found{0};
    std::mutex lock;
    QSet<QString> seen;
    auto work = [&] {
        Searcher searcher(opt);
        const MoveGenerator generator(opt.rules);
        for (quint64 n; found < opt.count && (n = next++) < tries;) {
            Position p;
            bool captures = false;
            if (!candidate(n, p, captures) || generator.hasCapture(p))
                continue;
            // An exchange in the random moves is kept only when it evened out.
            if (captures && squares::popCount(p.white) != squares::popCount(p.black))
                continue;
            const QString fen = notation::formatFen(p.view());
            if (opt.exclude.contains(fen))
                continue;
            if (std::abs(searcher.score(p)) > opt.margin)
                continue;
            // Every candidate below the last one taken is finished, so the
            // first `count` distinct ones in candidate order are the same
            // whatever thread found them.
            kept[n] = fen;
            const std::lock_guard<std::mutex> guard(lock);
            if (!seen.contains(fen)) {
                seen.insert(fen);
                ++found;
            }
        }
    };
    std::vector<std::thread> pool;
    for (int i = 1; i < opt.threads; ++i)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();

    // The threads may have gone past the count a little: the first ones win,
    // and a position reached by two lines counts once.
    QStringList out;
    seen.clear();
    for (const QString& fen : kept) {
        if (out.size() == opt.count)
            break;
        if (!fen.isEmpty() && !seen.contains(fen)) {
            seen.insert(fen);
            out.append(fen);
        }
    }
    return out;
}
