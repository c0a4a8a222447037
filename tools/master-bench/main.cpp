// The master search measured: how deep and how fast it gets from a position,
// and games against the levels' search from the positions two plies from the
// start, each opening with both colours.
//
//   tavelo-master-bench depth MS THREADS      depth and nps from the start in MS ms
//   tavelo-master-bench match FIRST LAST SECONDS [THREADS]
//                                             openings FIRST..LAST (0-based), both colours
//   tavelo-master-bench tables RULES SIZE PIECES THREADS [giveaway]
//                                             builds endgame tables (no cache) and counts results

#include "computerplayer.h"
#include "drawrule.h"
#include "endgametables.h"
#include "mastersearch.h"
#include "movegen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

constexpr int MaxGamePlies = 300;

std::vector<Position> openings()
{
    const MoveGenerator gen(Rules::International);
    std::vector<Position> list;
    const Position start = Position::start(10);
    Moves first;
    gen.list(start, first);
    for (const Move& a : first) {
        Position p = start;
        MoveGenerator::play(p, a);
        Moves second;
        gen.list(p, second);
        for (const Move& b : second) {
            Position q = p;
            MoveGenerator::play(q, b);
            list.push_back(q);
        }
    }
    return list;
}

int depthRun(qint64 ms, int threads)
{
    thinkStatistic st;
    st.setMoveTime(qint64(1) << 40, ms);
    MasterSearch s(Rules::International, st);
    s.processEvents = nullptr;
    s.setThreads(threads);
    s.info = [](const QString& line) { out() << line << Qt::endl; };
    Score r(0);
    BestLine line;
    s.chooseMove({Position::start(10)}, r, line);
    out() << "threads " << threads << " depth " << st.completedDepth << " nodes " << st.nodes << " time "
          << st.thinkTime << " nps " << (st.thinkTime ? st.nodes * 1000 / st.thinkTime : 0) << Qt::endl;
    return 0;
}

// One game; the master's result: 1 win, 0.5 draw, 0 loss.
double playGame(const Position& opening, bool masterWhite, int seconds, int threads, qint64 times[2], int moves[2])
{
    const Rules rules = Rules::International;
    const MoveGenerator gen(rules);
    ComputerPlayer classic(rules);
    classic.onEvents = nullptr;
    classic.onBeep = nullptr;
    classic.statistic().setReqTime(seconds);
    classic.statistic().randRange = 1;
    thinkStatistic mst;
    mst.setReqTime(seconds);
    MasterSearch master(rules, mst);
    master.processEvents = nullptr;
    master.setThreads(threads);
    master.newGame();

    std::vector<Position> line{opening};
    QList<board> boards{opening.view()};
    for (int ply = 0; ply < MaxGamePlies; ++ply) {
        const Position& p = line.back();
        Moves list;
        gen.list(p, list);
        const bool masterToMove = p.whiteToMove == masterWhite;
        if (list.isEmpty())
            return masterToMove ? 0.0 : 1.0;
        if (DrawRule::check(rules, false, boards) != DrawRule::None)
            return 0.5;
        Score r(0);
        BestLine bl;
        QElapsedTimer t;
        t.start();
        const int chosen = masterToMove ? master.chooseMove(line, r, bl) : classic.chooseMove(p.view(), r, bl);
        times[masterToMove ? 0 : 1] += t.elapsed();
        if (qEnvironmentVariableIsSet("MASTER_BENCH_VERBOSE") && chosen >= 0 && chosen < list.size())
            out() << (masterToMove ? "master " : "classic ") << ply << " " << squares::Coord.x[list[chosen].from]
                  << "," << squares::Coord.y[list[chosen].from] << "-" << squares::Coord.x[list[chosen].to] << ","
                  << squares::Coord.y[list[chosen].to] << " score " << r.value << " depth "
                  << (masterToMove ? mst.completedDepth : classic.statistic().completedDepth) << " ms "
                  << t.elapsed() << " pieces " << squares::popCount(p.white) << "-" << squares::popCount(p.black)
                  << Qt::endl;
        moves[masterToMove ? 0 : 1] += 1;
        if (chosen < 0 || chosen >= list.size()) {
            out() << "illegal move index " << chosen << Qt::endl;
            return masterToMove ? 0.0 : 1.0;
        }
        Position next = p;
        MoveGenerator::play(next, list[chosen]);
        line.push_back(next);
        boards.append(next.view());
    }
    return 0.5;
}

int matchRun(int first, int last, int seconds, int threads)
{
    const std::vector<Position> all = openings();
    double total = 0;
    int games = 0;
    qint64 times[2] = {0, 0};
    int moves[2] = {0, 0};
    for (int i = first; i <= last && i < int(all.size()); ++i)
        for (int colour = 0; colour < 2; ++colour) {
            const double r = playGame(all[size_t(i)], colour == 0, seconds, threads, times, moves);
            total += r;
            ++games;
            out() << "game opening " << i << " master " << (colour == 0 ? "white" : "black") << " result " << r
                  << Qt::endl;
        }
    out() << "total " << total << " / " << games << " master ms/move " << (moves[0] ? times[0] / moves[0] : 0)
          << " classic ms/move " << (moves[1] ? times[1] / moves[1] : 0) << Qt::endl;
    return 0;
}

int tablesRun(const QString& rulesName, int size, int pieces, int threads, bool giveAway)
{
    Rules rules = Rules::International;
    for (int i = 0; rulesFromIndex(i, rules); ++i)
        if (QLatin1String(ruleSet(rules).name) == rulesName)
            break;
    EndgameTables tables(rules, size, giveAway, pieces);
    QElapsedTimer t;
    t.start();
    tables.build(threads);
    out() << ruleSet(rules).name << " " << size << (giveAway ? " give-away" : "") << " pieces " << pieces
          << " threads " << threads << " build ms " << t.elapsed() << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() >= 4 && a[1] == QLatin1String("depth"))
        return depthRun(a[2].toLongLong(), a[3].toInt());
    if (a.size() >= 5 && a[1] == QLatin1String("match"))
        return matchRun(a[2].toInt(), a[3].toInt(), a[4].toInt(), a.size() > 5 ? a[5].toInt() : 1);
    if (a.size() >= 6 && a[1] == QLatin1String("tables"))
        return tablesRun(a[2], a[3].toInt(), a[4].toInt(), a[5].toInt(), a.size() > 6);
    std::fprintf(stderr, "usage: tavelo-master-bench depth MS THREADS | match FIRST LAST SECONDS [THREADS]\n"
                         "       | tables RULES SIZE PIECES THREADS [giveaway]\n");
    return 2;
}
