// The master search measured: how deep and how fast it gets from a position,
// and how long its endgame tables take to build. Games against the levels are
// tavelo-match's task.
//
//   tavelo-master-bench depth MS THREADS [FEN]  depth and nps in MS ms, from the
//                                               International start or FEN
//   tavelo-master-bench fixed DEPTH THREADS [FEN]
//                                               the time and nodes to DEPTH plies
//   tavelo-master-bench tables RULES SIZE PIECES THREADS [giveaway]
//   --hash MB before the mode gives the searches a table of MB megabytes
//                                             builds endgame tables (no cache) and prints the time

#include "endgametables.h"
#include "game.h"
#include "mastersearch.h"
#include "notation.h"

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

int usage()
{
    std::fprintf(stderr, "usage: tavelo-master-bench [--hash MB] depth MS THREADS [FEN] | fixed DEPTH THREADS [FEN]\n"
                         "                           | tables RULES SIZE PIECES THREADS [giveaway]\n");
    return 2;
}

// A search of the International position fen (the start when empty), for ms
// milliseconds or to depth plies.
int searchRun(qint64 ms, int depth, int threads, const QString& fen, int megabytes)
{
    Position root = Position::start(10);
    if (!fen.isEmpty()) {
        board b(10);
        QString error;
        if (!notation::parseFen(fen, 10, b, error)) {
            std::fprintf(stderr, "tavelo-master-bench: %s\n", qPrintable(error));
            return 2;
        }
        root = Position(b);
    }
    thinkStatistic st;
    // A time per move nothing reaches: only the ceiling ends the search.
    const SearchLimits limits =
        depth > 0 ? SearchLimits::toDepth(depth) : SearchLimits::perMove(qint64(1) << 40).withCeiling(ms);
    st.setLevel(limits);
    MasterSearch s(Rules::International, st);
    s.setLimits(limits);
    s.processEvents = nullptr;
    s.setThreads(threads);
    s.setTableSize(megabytes);
    s.report = [](const SearchReport& r) {
        QString pv;
        for (const Move& m : r.line)
            pv += QStringLiteral(" %1%2%3")
                      .arg(notation::squareNumber(squares::xy(m.from), 10))
                      .arg(QChar(m.isCapture() ? u'x' : u'-'))
                      .arg(notation::squareNumber(squares::xy(m.to), 10));
        out() << QStringLiteral("info depth %1 seldepth %2 score %3 nodes %4 nps %5 time %6 pv%7")
                     .arg(r.depth)
                     .arg(r.selDepth)
                     .arg(r.score)
                     .arg(r.nodes)
                     .arg(r.ms > 0 ? r.nodes * 1000 / r.ms : 0)
                     .arg(r.ms)
                     .arg(pv)
              << Qt::endl;
    };
    Score r(0);
    BestLine line;
    Game game;
    game.start(Rules::International, root.size, false, root);
    s.chooseMove(game, r, line);
    out() << "threads " << threads << " depth " << st.completedDepth << " nodes " << st.nodes << " time "
          << st.thinkTime << " nps " << (st.thinkTime ? st.nodes * 1000 / st.thinkTime : 0) << Qt::endl;
    return 0;
}

int tablesRun(const QString& rulesName, int size, int pieces, int threads, bool giveAway)
{
    Rules rules = Rules::International;
    if (!notation::parseRules(rulesName, rules))
        return usage();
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
    QStringList a = app.arguments();
    int megabytes = TTable::DefaultMegabytes;
    if (a.size() >= 3 && a[1] == QLatin1String("--hash")) {
        megabytes = a[2].toInt();
        if (megabytes < 1 || megabytes > TTable::MaxMegabytes)
            return usage();
        a.remove(1, 2);
    }
    if (a.size() >= 4 && a[1] == QLatin1String("depth"))
        return searchRun(a[2].toLongLong(), 0, a[3].toInt(), a.value(4), megabytes);
    if (a.size() >= 4 && a[1] == QLatin1String("fixed") && a[2].toInt() > 0)
        return searchRun(0, a[2].toInt(), a[3].toInt(), a.value(4), megabytes);
    if (a.size() >= 6 && a[1] == QLatin1String("tables"))
        return tablesRun(a[2], a[3].toInt(), a[4].toInt(), a[5].toInt(), a.size() > 6);
    return usage();
}
