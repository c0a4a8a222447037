// tavelo-perft: counts the move tree of a position, lists its moves and shows
// its evaluation, with the engines of the game.

#include "perftoptions.h"

#include "computerplayer.h"
#include "evaluation.h"
#include "game.h"
#include "movegen.h"
#include "heuristic.h"
#include "notation.h"
#include "pdn.h"
#include "pdngamereader.h"
#include "perft.h"
#include "positioncheck.h"
#include "squaresvalue.h"
#include "thinkstatistic.h"
#include "tooloutput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <memory>

namespace {

constexpr int BadInput = 2;
const char* const Tool = "tavelo-perft";

void out(const QString& line)
{
    std::fputs(qPrintable(line), stdout);
    std::fputc('\n', stdout);
}

// The evaluation as a search sees it: square values for this size and phase,
// no random term, the passages of each colour marked when it has one.
void printEval(Rules rules, const Position& pos)
{
    Evaluation evaluation(rules);
    evaluation.prepare(pos.size, pos.isGambit());
    const int material = evaluation.materialScore(pos, nullptr);
    heuristic h;
    bool white = false;
    bool black = false;
    int freedom = heuristic::FreedomWeight * h.passages(pos, white, black);
    const int passage = white || black ? evaluation.materialScore(pos, &h) : material;
    if (!pos.whiteToMove)
        freedom = -freedom;
    out(QStringLiteral("eval %1 %2 %3 %4 %5")
            .arg(material)
            .arg(passage)
            .arg(freedom)
            .arg(white ? 1 : 0)
            .arg(black ? 1 : 0));
}

// False when standard output failed on the way: a long count stops there.
bool printPerft(const board& pos, const PerftOptions& o)
{
    const Perft perft(o.rules, Position(pos), o.unique);
    quint64 total = 0;
    QElapsedTimer timer;
    timer.start();
    for (int d = 1; d <= o.depth; ++d) {
        quint64 n = 0;
        if (o.divide && d == o.depth) {
            for (const Perft::Branch& b : perft.divide(d)) {
                out(QStringLiteral("divide %1 %2").arg(notation::moveText(b.move, pos.size)).arg(b.leaves));
                n += b.leaves;
            }
        } else {
            n = perft.count(d);
        }
        total += n;
        out(QStringLiteral("perft %1 %2").arg(d).arg(n));
        if (!tooloutput::stdoutWritten(Tool))
            return false;
    }
    const qint64 ns = timer.nsecsElapsed();
    const double seconds = ns / 1e9;
    const double rate = ns > 0 ? total / seconds : 0.0;
    out(QStringLiteral("time %1 s, %2 leaves/s").arg(seconds, 0, 'f', 3).arg(qint64(rate)));
    return true;
}

// The computer's move choice at a fixed depth, reproducible: no random term,
// and the square values filled for the position as in a game.
void printSearch(const board& pos, const PerftOptions& o)
{
    ComputerPlayer player(o.rules);
    player.setLimits(SearchLimits::toDepth(o.search).withCeiling(o.searchLimitMs).withRandRange(1));
    const thinkStatistic& st = player.statistic();
    Game game;
    game.start(o.rules, o.size, o.giveAway, Position(pos));
    Score result(0);
    BestLine line;
    const int chosen = player.chooseMove(game, result, line);
    if (player.timeStopped())
        std::fprintf(stderr, "tavelo-perft: the search stopped at its limit of %s s (--search-limit) after depth %d of %d\n",
                     qPrintable(QString::number(double(o.searchLimitMs) / 1000.0)), st.completedDepth, o.search);
    const QString move = chosen >= 0 ? notation::moveText(game.legalMoves()[chosen], o.size).section(u' ', 0, 0)
                                     : QStringLiteral("none");
    out(QStringLiteral("search %1 move %2 score %3 nodes %4 evaluations %5 cutoffs %6 hashhits %7 "
                       "sacrificecuts %8 maxply %9")
            .arg(o.search)
            .arg(move)
            .arg(result.value)
            .arg(st.nodes)
            .arg(st.evaluations)
            .arg(st.cutoffs)
            .arg(st.hashHits)
            .arg(st.sacrificeCuts)
            .arg(st.maxPly));
    QString text = QStringLiteral("line");
    for (int k = 0; k < line.top; ++k)
        text += QStringLiteral(" %1-%2")
                    .arg(notation::squareNumber(line.from[k], o.size))
                    .arg(notation::squareNumber(line.to[k], o.size));
    out(text);
}

// Replays every game of a PDN file and checks each move against the legal
// list: the first illegal move, with its game and move number, fails the run.
// The file is read a game at a time, so its size does not matter; a game too
// long to read is reported and passed over, and fails the run at its end.
int checkPdn(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tavelo-perft: cannot read %s: %s\n", qPrintable(path), qPrintable(f.errorString()));
        return BadInput;
    }
    PdnGameReader reader(&f);
    int games = 0;
    int passedOver = 0;
    qint64 plies = 0;
    while (true) {
        PdnGameReader::Game chunk;
        const PdnGameReader::Read got = reader.next(chunk);
        if (got == PdnGameReader::Read::End)
            break;
        if (got == PdnGameReader::Read::Failed) {
            std::fprintf(stderr, "tavelo-perft: cannot read %s: %s\n", qPrintable(path), qPrintable(f.errorString()));
            return BadInput;
        }
        if (got == PdnGameReader::Read::TooLong) {
            ++games;
            ++passedOver;
            std::fprintf(stderr, "tavelo-perft: %s: game %d (line %d): longer than %lld bytes at line %d, passed over\n",
                         qPrintable(path), games, chunk.firstLine, static_cast<long long>(reader.maxGame()),
                         reader.grewAt());
            continue;
        }
        QList<pdn::Text> texts;
        QString error;
        if (!pdn::read(chunk.text, texts, error, chunk.firstLine)) {
            std::fprintf(stderr, "tavelo-perft: %s: %s\n", qPrintable(path), qPrintable(error));
            return BadInput;
        }
        for (const pdn::Text& t : texts) {
            ++games;
            Game game;
            QString why;
            if (!Game::fromPdn(t, game, why)) {
                std::fprintf(stderr, "tavelo-perft: %s: game %d (line %d): %s\n", qPrintable(path), games, t.line,
                             qPrintable(why));
                return BadInput;
            }
            plies += game.plies();
            QString line = QStringLiteral("game %1 %2 %3 plies").arg(games).arg(t.result).arg(game.plies());
            const QString white = t.tag(QStringLiteral("White"));
            const QString black = t.tag(QStringLiteral("Black"));
            if (!white.isEmpty() || !black.isEmpty())
                line += QStringLiteral(", %1 - %2").arg(white, black);
            out(line);
            if (!tooloutput::stdoutWritten(Tool))
                return 1;
        }
    }
    if (passedOver > 0) {
        out(QStringLiteral("pdn %1 games, %2 plies, %3 too long to read").arg(games).arg(plies).arg(passedOver));
        return BadInput;
    }
    out(QStringLiteral("pdn %1 games, %2 plies, every move legal").arg(games).arg(plies));
    return 0;
}

int run(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PerftOptions o;
    QString error;
    QStringList args = app.arguments();
    args.removeFirst();
    if (!parsePerftOptions(args, o, error)) {
        std::fprintf(stderr, "tavelo-perft: %s\n", qPrintable(error));
        return BadInput;
    }
    if (!o.pdnFile.isEmpty())
        return checkPdn(o.pdnFile);

    board pos(o.size);
    // What DXP and the Hub refuse too: a game cannot have come to it.
    if (!o.fen.isEmpty() && (!notation::parseFen(o.fen, o.size, pos, error) || !(error = checkStartPosition(pos)).isEmpty())) {
        std::fprintf(stderr, "tavelo-perft: %s\n", qPrintable(error));
        return BadInput;
    }
    if (o.moves) {
        for (const LegalMove& m : MoveGenerator(o.rules).describe(Position(pos)))
            out(notation::moveText(m, o.size));
    }
    if (o.eval)
        printEval(o.rules, Position(pos));
    if (o.depth > 0 && !printPerft(pos, o))
        return 1;
    if (o.search > 0)
        printSearch(pos, o);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    tooloutput::reportClosedOutput();
    return tooloutput::exitStatus(Tool, run(argc, argv));
}
