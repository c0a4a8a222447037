// tavelo-match: plays games between two levels of Tavelo's computer player.
#include "matchgame.h"
#include "matchoptions.h"
#include "notation.h"
#include "pdn.h"
#include "tooloutput.h"
#include "uiseam.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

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

    int warnings = 0;
};

int fail(const QString& text, int status = 2)
{
    std::fprintf(stderr, "tavelo-match: %s\n", qPrintable(text));
    return status;
}

bool readPositions(const MatchOptions& opt, QList<board>& out, QString& error)
{
    QFile f(opt.fenFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read %1: %2").arg(opt.fenFile, f.errorString());
        return false;
    }
    // Read to the end first: a pipe has nothing to read yet when it is opened.
    const QByteArray all = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        error = QStringLiteral("cannot read %1: %2").arg(opt.fenFile, f.errorString());
        return false;
    }
    int lineNo = 0;
    for (const QByteArray& raw : all.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        ++lineNo;
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        board b(opt.size);
        QString why;
        if (!notation::parseFen(line, opt.size, b, why)) {
            error = QStringLiteral("%1 line %2: %3").arg(opt.fenFile).arg(lineNo).arg(why);
            return false;
        }
        out.append(b);
    }
    if (out.isEmpty()) {
        error = QStringLiteral("%1 holds no position").arg(opt.fenFile);
        return false;
    }
    return true;
}

void printStats(const char* tag, const MatchLevel& level, const PlayerStats& s)
{
    const double depth = s.moves ? double(s.depthSum) / double(s.moves) : 0.0;
    const qint64 nps = s.thinkUs > 0 ? s.nodes * 1000000 / s.thinkUs : 0;
    std::printf("%s %s: wins %d draws %d losses %d, mean depth %.2f, %lld nodes/s, "
                "longest think %.3f s (%s)\n",
                tag, qPrintable(level.name()), s.wins, s.draws, s.losses, depth,
                static_cast<long long>(nps), double(s.longestUs) / 1e6,
                s.longestAt.isEmpty() ? "no move" : qPrintable(s.longestAt));
}

pdn::Game pdnGame(const MatchOptions& opt, const board& start, bool aWhite, int g, const GameRecord& r)
{
    pdn::Game pg;
    pg.event = QStringLiteral("tavelo-match");
    pg.date = QDate::currentDate();
    pg.round = g;
    pg.white = QStringLiteral("Tavelo ") + (aWhite ? opt.a : opt.b).name();
    pg.black = QStringLiteral("Tavelo ") + (aWhite ? opt.b : opt.a).name();
    pg.setup.rules = opt.rules;
    pg.setup.size = opt.size;
    pg.setup.giveAway = opt.giveAway;
    pg.setup.start = start;
    pg.moves = r.pdnMoves;
    pg.result = r.result == GameRecord::WhiteWins   ? pdn::Result::WhiteWins
                : r.result == GameRecord::BlackWins ? pdn::Result::BlackWins
                                                    : pdn::Result::Draw;
    return pg;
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
    QList<board> starts;
    if (opt.fenFile.isEmpty())
        starts.append(board(opt.size));
    else if (!readPositions(opt, starts, error))
        return fail(error);
    // Before the first game: a file that cannot be written is found now, not after a game.
    if (!opt.pdnFile.isEmpty() && !tooloutput::checkWritable(opt.pdnFile, error))
        return fail(error, 1);

    MatchSeam seam;
    UiSeam::install(&seam);

    PlayerStats a;
    PlayerStats b;
    double pointsA = 0;
    double pointsB = 0;
    QElapsedTimer total;
    total.start();
    for (int g = 1; g <= opt.games; ++g) {
        // Each position is played twice, LEVEL_A taking White in the odd game.
        const board& start = starts[((g - 1) / 2) % starts.size()];
        const bool aWhite = (g % 2) == 1;
        QElapsedTimer clock;
        clock.start();
        const GameRecord r = aWhite ? playMatchGame(opt, start, opt.a, opt.b, a, b, g)
                                    : playMatchGame(opt, start, opt.b, opt.a, b, a, g);
        if (!r.error.isEmpty()) {
            std::fflush(stdout);
            std::fprintf(stderr, "tavelo-match: game %d: %s\n", g, qPrintable(r.error));
            UiSeam::install(nullptr);
            return 1;
        }
        PlayerStats& white = aWhite ? a : b;
        PlayerStats& black = aWhite ? b : a;
        double& whitePoints = aWhite ? pointsA : pointsB;
        double& blackPoints = aWhite ? pointsB : pointsA;
        switch (r.result) {
        case GameRecord::WhiteWins:
            ++white.wins;
            ++black.losses;
            whitePoints += 1;
            break;
        case GameRecord::BlackWins:
            ++black.wins;
            ++white.losses;
            blackPoints += 1;
            break;
        case GameRecord::Drawn:
            ++white.draws;
            ++black.draws;
            whitePoints += 0.5;
            blackPoints += 0.5;
            break;
        }
        const QString moves = r.moves.isEmpty() ? QString() : u' ' + r.moves.join(u' ');
        std::printf("game %d %s %d%s\n", g, qPrintable(resultText(r.result)), r.plies, qPrintable(moves));
        // The result line goes first, so a file that fails does not take it
        // with it; a match whose results are lost stops at once.
        if (!tooloutput::stdoutWritten(Tool)) {
            UiSeam::install(nullptr);
            return 1;
        }
        if (!opt.pdnFile.isEmpty() && !pdn::appendGame(opt.pdnFile, pdnGame(opt, start, aWhite, g, r), error)) {
            UiSeam::install(nullptr);
            return fail(error, 1);
        }
        std::fprintf(stderr, "game %d/%d: %s in %d plies, A %s %s, %.1f s; A %.1f B %.1f\n", g,
                     opt.games, qPrintable(resultText(r.result)), r.plies,
                     aWhite ? "White" : "Black", qPrintable(opt.a.name()),
                     double(clock.elapsed()) / 1000.0, pointsA, pointsB);
    }
    std::printf("summary: %d games, %s rules, %d squares%s, %.1f s\n", opt.games,
                qPrintable(notation::rulesName(opt.rules)), opt.size, opt.giveAway ? ", give-away" : "",
                double(total.elapsed()) / 1000.0);
    printStats("A", opt.a, a);
    printStats("B", opt.b, b);
    if (seam.warnings)
        std::printf("warnings %d\n", seam.warnings);
    UiSeam::install(nullptr);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return tooloutput::exitStatus(Tool, run(argc, argv));
}
