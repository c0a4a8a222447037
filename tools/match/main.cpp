// tavelo-match: plays games between two levels of Tavelo's computer player.
#include "hubplayer.h"
#include "matchgame.h"
#include "matchoptions.h"
#include "notation.h"
#include "pdn.h"
#include "positionsource.h"
#include "sprt.h"
#include "tooloutput.h"
#include "uiseam.h"

#include <QElapsedTimer>
#include <QFile>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const char* const Tool = "tavelo-match";

// The tool has no one to show a box to: warnings go to standard error and are
// counted, the beep is silent and there are no events to process.
class MatchSeam : public UiSeam {
public:
    int message(Kind, QObject*, const QString& caption, const QString& text, int) override
    {
        ++warnings;
        std::fprintf(stderr, "tavelo-match: %s: %s\n", qPrintable(caption), qPrintable(text));
        return Ok;
    }
    void beep() override {}
    void processEvents() override {}

    // The games played at once all warn through the one seam.
    std::atomic<int> warnings{0};
};

struct SeamGuard {
    explicit SeamGuard(UiSeam* seam) { UiSeam::install(seam); }
    ~SeamGuard() { UiSeam::install(nullptr); }
    SeamGuard(const SeamGuard&) = delete;
    SeamGuard& operator=(const SeamGuard&) = delete;
};

// One game as it was played, with what each side did in it.
struct Played {
    board start;
    GameRecord record;
    PlayerStats white;
    PlayerStats black;
    qint64 ms = 0;
};

// Plays the games on `jobs` threads, each game with its own two players (an
// outside engine's process is the job's, across its games), and hands them out
// in the games' order. A game taken is played to its end unless the match is
// abandoned; games not yet taken are not started then. Only the games played
// and not yet handed out are kept, whatever the number of games: a job starts
// no game more than AheadPerJob a job beyond the one handed out last, so that
// one slow game leaves no pile of later ones waiting.
class GamePool {
public:
    static constexpr int AheadPerJob = 4;

    GamePool(const MatchOptions& opt, PositionSource& starts) : opt(opt), starts(starts)
    {
        for (int i = 0; i < opt.jobs; ++i)
            workers.emplace_back([this] { work(); });
    }
    ~GamePool()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            abandon = true;
        }
        room.notify_all();
        for (std::thread& t : workers)
            t.join();
    }
    GamePool(const GamePool&) = delete;
    GamePool& operator=(const GamePool&) = delete;

    static bool aWhite(int g) { return (g % 2) == 1; }

    // Waits for game g (from 1).
    Played take(int g)
    {
        std::unique_lock<std::mutex> lock(mutex);
        ready.wait(lock, [&] { return done.count(g) > 0; });
        Played p = std::move(done[g]);
        done.erase(g);
        handedOut = g;
        room.notify_all();
        return p;
    }

private:
    void work()
    {
        // The job's outside engines, kept from game to game.
        const std::unique_ptr<HubPlayer> hubA(opt.a.isHub() ? new HubPlayer(opt.a, opt) : nullptr);
        const std::unique_ptr<HubPlayer> hubB(opt.b.isHub() ? new HubPlayer(opt.b, opt) : nullptr);
        while (!abandon) {
            const int g = next++ + 1;
            if (g > opt.games)
                return;
            {
                std::unique_lock<std::mutex> lock(mutex);
                room.wait(lock, [&] { return abandon || g <= handedOut + AheadPerJob * opt.jobs; });
            }
            if (abandon)
                return;
            // Each position is played twice, LEVEL_A taking White in the odd game.
            Played p;
            QElapsedTimer clock;
            clock.start();
            QString error;
            if (!starts.at((g - 1) / 2, p.start, error))
                p.record.error = error;
            else if (aWhite(g))
                p.record = playMatchGame(opt, p.start, opt.a, opt.b, p.white, p.black, g, &abandon, hubA.get(), hubB.get());
            else
                p.record = playMatchGame(opt, p.start, opt.b, opt.a, p.white, p.black, g, &abandon, hubB.get(), hubA.get());
            p.ms = clock.elapsed();
            {
                std::lock_guard<std::mutex> lock(mutex);
                done[g] = std::move(p);
            }
            ready.notify_all();
        }
    }

    const MatchOptions& opt;
    PositionSource& starts;
    std::atomic<int> next{0};
    std::atomic<bool> abandon{false};
    std::mutex mutex;
    std::condition_variable ready;
    std::condition_variable room; // for a game more to be played ahead
    int handedOut = 0;
    std::map<int, Played> done;
    std::vector<std::thread> workers;
};

int fail(const QString& text, int status = 2)
{
    std::fprintf(stderr, "tavelo-match: %s\n", qPrintable(text));
    return status;
}

void printStats(const char* tag, const MatchLevel& level, const PlayerStats& s)
{
    const double depth = s.moves ? double(s.depthSum) / double(s.moves) : 0.0;
    const qint64 nps = s.thinkUs > 0 ? s.nodes * 1000000 / s.thinkUs : 0;
    // An outside engine's faults are counted even when there were none.
    const QString faults = level.isHub() ? QStringLiteral(", lost by a crash %1, by a hang %2, by an illegal move %3")
                                               .arg(s.crashes).arg(s.hangs).arg(s.illegalMoves)
                                         : QString();
    std::printf("%s %s: wins %d draws %d losses %d, mean depth %.2f, %lld nodes/s, "
                "longest think %.3f s (%s)%s\n",
                tag, qPrintable(level.name()), s.wins, s.draws, s.losses, depth,
                static_cast<long long>(nps), double(s.longestUs) / 1e6,
                s.longestAt.isEmpty() ? "no move" : qPrintable(s.longestAt), qPrintable(faults));
}

// An outside engine that cannot play the match at all (not there, not a Hub
// engine, without a parameter the match needs) is found before the first game.
bool checkHubPlayer(const MatchOptions& opt, const MatchLevel& level, QString& error)
{
    if (!level.isHub())
        return true;
    HubPlayer probe(level, opt);
    const HubPlayer::Answer a = probe.newGame();
    if (a.kind == HubPlayer::Answer::Kind::Move)
        return true;
    error = QStringLiteral("%1: %2").arg(level.name(), a.detail);
    return false;
}

int run(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    MatchOptions opt;
    QString error;
    if (!parseMatchArgs(args, opt, error))
        return fail(error);
    if (opt.help) {
        std::fputs(MatchUsage, stdout);
        return 0;
    }
    PositionSource starts(opt.size);
    if (!opt.fenFile.isEmpty() && !starts.open(opt.fenFile, error))
        return fail(error);
    // Before the first game: a file that cannot be written is found now, not after a game.
    if (!opt.pdnFile.isEmpty() && !tooloutput::checkWritable(opt.pdnFile, error))
        return fail(error, 1);
    if (!checkHubPlayer(opt, opt.a, error) || !checkHubPlayer(opt, opt.b, error))
        return fail(error);

    // The seam outlives the games still being played when the match stops.
    MatchSeam seam;
    const SeamGuard guard(&seam);

    PlayerStats a;
    PlayerStats b;
    double pointsA = 0;
    double pointsB = 0;
    QElapsedTimer total;
    total.start();
    Sprt sprt(opt.elo0, opt.elo1);
    double pairPoints = 0;
    int played = 0;
    GamePool pool(opt, starts);
    for (int g = 1; g <= opt.games; ++g) {
        const bool aWhite = GamePool::aWhite(g);
        const Played game = pool.take(g);
        const GameRecord& r = game.record;
        if (!r.error.isEmpty()) {
            std::fflush(stdout);
            std::fprintf(stderr, "tavelo-match: game %d: %s\n", g, qPrintable(r.error));
            return 1;
        }
        PlayerStats& white = aWhite ? a : b;
        PlayerStats& black = aWhite ? b : a;
        white.add(game.white);
        black.add(game.black);
        double& whitePoints = aWhite ? pointsA : pointsB;
        double& blackPoints = aWhite ? pointsB : pointsA;
        const GameResult::Outcome outcome = r.result().outcome();
        switch (outcome) {
        case GameResult::Outcome::WhiteWins:
            ++white.wins;
            ++black.losses;
            whitePoints += 1;
            break;
        case GameResult::Outcome::BlackWins:
            ++black.wins;
            ++white.losses;
            blackPoints += 1;
            break;
        case GameResult::Outcome::Draw:
        case GameResult::Outcome::Unknown:
            ++white.draws;
            ++black.draws;
            whitePoints += 0.5;
            blackPoints += 0.5;
            break;
        }
        const QStringList texts = r.moveTexts();
        const QString moves = texts.isEmpty() ? QString() : u' ' + texts.join(u' ');
        const QString forfeit = r.forfeitText.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(r.forfeitText);
        const int plies = r.game.plies();
        std::printf("game %d %s %d%s%s\n", g, qPrintable(resultText(r.result())), plies, qPrintable(moves),
                    qPrintable(forfeit));
        // The result line goes first, so a file that fails does not take it
        // with it; a match whose results are lost stops at once.
        if (!tooloutput::stdoutWritten(Tool)) {
            return 1;
        }
        if (!opt.pdnFile.isEmpty()) {
            pdn::Game pg;
            if (!r.game.toPdn(pg, error) || !pdn::appendGame(opt.pdnFile, pg, error))
                return fail(error, 1);
        }
        std::fprintf(stderr, "game %d/%d: %s in %d plies, A %s %s, %.1f s; A %.1f B %.1f\n", g,
                     opt.games, qPrintable(resultText(r.result())), plies,
                     aWhite ? "White" : "Black", qPrintable(opt.a.name()),
                     double(game.ms) / 1000.0, pointsA, pointsB);
        ++played;
        // Games 2k-1 and 2k are one opening with either colour: a pair.
        pairPoints += outcome == GameResult::Outcome::Draw ? 0.5 : (outcome == GameResult::Outcome::WhiteWins) == aWhite ? 1 : 0;
        if (opt.sprt && g % 2 == 0) {
            sprt.addPair(pairPoints);
            if (sprt.decision() != Sprt::Decision::None)
                break;
        }
        if (g % 2 == 0)
            pairPoints = 0;
    }
    std::printf("summary: %d games, %s rules, %d squares%s, %.1f s, %s\n", played,
                qPrintable(notation::rulesName(opt.rules)), opt.size, opt.giveAway ? ", give-away" : "",
                double(total.elapsed()) / 1000.0, qPrintable(matchScoreText(matchScore(a.wins, a.draws, a.losses))));
    printStats("A", opt.a, a);
    printStats("B", opt.b, b);
    if (opt.sprt)
        std::printf("%s\n", qPrintable(sprt.text()));
    if (seam.warnings)
        std::printf("warnings %d\n", seam.warnings.load());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    tooloutput::reportClosedOutput();
    return tooloutput::exitStatus(Tool, run(argc, argv));
}
