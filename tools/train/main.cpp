// tavelo-train: what the master player's learned evaluation is made from.
//
//   tavelo-train openings [--rules R] [--size N] [--plies P|A-B] [--count C] [--seed S]
//                         [--nodes K] [--margin M] [--threads T] [--exclude FILE]...
//       prints C distinct FEN openings, one a line: random moves from the start,
//       kept when a search of K nodes scores them within M points
//   tavelo-train positions [--rules R] [--size N] [--skip P] PDN...
//       prints the training positions of the games: game number, White's
//       points and the FEN, one a line
//   tavelo-train fit [--rules R] [--size N] [--skip P] [--held-out H] [--iterations I]
//                    [--rate A] [--l2 L] [--man-value V] [--threads T] [--out FILE] PDN...
//       fits the learned evaluation to the games' results and writes its
//       weights to FILE; prints the held-out error of the game's evaluation
//       and of the learned one

#include "fitter.h"
#include "openingmaker.h"
#include "trainingset.h"

#include "argreader.h"
#include "evaluation.h"
#include "heuristic.h"
#include "learnedevaluation.h"
#include "notation.h"
#include "score.h"
#include "tooloutput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>

#include <cmath>
#include <cstdio>

namespace {

constexpr int BadInput = 2;
const char* const Tool = "tavelo-train";

int fail(const QString& error)
{
    std::fprintf(stderr, "%s: %s\n", Tool, qPrintable(error));
    return BadInput;
}

int usage()
{
    std::fputs("usage: tavelo-train openings [--rules R] [--size N] [--plies P|A-B] [--count C] [--seed S]\n"
               "                             [--nodes K] [--margin M] [--threads T] [--exclude FILE]...\n"
               "       tavelo-train positions [--rules R] [--size N] [--skip P] PDN...\n"
               "       tavelo-train fit [--rules R] [--size N] [--skip P] [--held-out H] [--iterations I]\n"
               "                        [--rate A] [--l2 L] [--man-value V] [--threads T] [--out FILE] PDN...\n",
               stderr);
    return BadInput;
}

void say(const QString& line)
{
    std::fputs(qPrintable(line), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The FEN texts of a file of positions, one a line, '#' starting a comment,
// written back as formatFen writes them so that a text compares as a position.
bool readFens(const QString& path, int size, QSet<QString>& out, QString& error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return false;
    }
    int lineNo = 0;
    while (!f.atEnd()) {
        ++lineNo;
        const QString line = QString::fromUtf8(f.readLine()).section(u'#', 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        board b(size);
        QString why;
        if (!notation::parseFen(line, size, b, why)) {
            error = QStringLiteral("%1 line %2: %3").arg(path).arg(lineNo).arg(why);
            return false;
        }
        out.insert(notation::formatFen(b));
    }
    return true;
}

bool readRange(const QString& text, int max, int& low, int& high)
{
    const QStringList parts = text.split(u'-');
    if (parts.size() > 2 || !ArgReader::readCount(parts.first(), max, low)
        || !ArgReader::readCount(parts.last(), max, high))
        return false;
    return low <= high;
}

int openings(const QStringList& args)
{
    OpeningMaker::Options o;
    QStringList excludes;
    ArgReader r(args);
    QString error;
    while (r.next()) {
        QString v;
        const QString& opt = r.option();
        if (!r.isOption() || !r.value(v, error))
            return r.isOption() ? fail(error) : usage();
        bool ok = true;
        int n = 0;
        if (opt == QLatin1String("--rules"))
            ok = notation::parseRules(v, o.rules);
        else if (opt == QLatin1String("--size"))
            ok = ArgReader::readCount(v, squares::MaxSize, o.size) && notation::isValidSize(o.size);
        else if (opt == QLatin1String("--plies"))
            ok = readRange(v, 200, o.minPlies, o.maxPlies);
        else if (opt == QLatin1String("--count"))
            ok = ArgReader::readCount(v, 1000000, o.count) && o.count > 0;
        else if (opt == QLatin1String("--seed"))
            ok = ArgReader::isDigits(v) && (o.seed = v.toULongLong(&ok), ok);
        else if (opt == QLatin1String("--nodes"))
            ok = ArgReader::readCount(v, 100000000, n) && n > 0 && (o.nodes = n, true);
        else if (opt == QLatin1String("--margin"))
            ok = ArgReader::readCount(v, 100000, o.margin);
        else if (opt == QLatin1String("--threads"))
            ok = ArgReader::readCount(v, 64, o.threads) && o.threads > 0;
        else if (opt == QLatin1String("--exclude"))
            excludes.append(v);
        else
            return fail(QStringLiteral("unknown option %1").arg(r.argument()));
        if (!ok)
            return fail(QStringLiteral("%1: bad value '%2'").arg(opt, v));
    }
    for (const QString& path : excludes)
        if (!readFens(path, o.size, o.exclude, error))
            return fail(error);
    const QStringList fens = OpeningMaker(o).make();
    for (const QString& fen : fens) {
        std::fputs(qPrintable(fen), stdout);
        std::fputc('\n', stdout);
    }
    if (fens.size() < o.count)
        std::fprintf(stderr, "%s: found %d openings of the %d asked for\n", Tool, int(fens.size()), o.count);
    return tooloutput::exitStatus(Tool, 0);
}

// What positions and fit share: the games and how they are read.
struct GameOptions {
    Rules rules = Rules::International;
    int size = 10;
    int skip = 10;
    int heldOut = 10;
    double manValue = Score::ManValue; // 0: the fit's own scale
    QString out;
    QStringList files;
    Fitter::Options fit;
};

bool readDouble(const QString& v, double& out)
{
    bool ok = false;
    out = v.toDouble(&ok);
    return ok && std::isfinite(out) && out >= 0;
}

// -1: the options were read; else the status to end with.
int readGameOptions(const QStringList& args, bool fitting, GameOptions& o)
{
    ArgReader r(args);
    QString error;
    while (r.next()) {
        if (!r.isOption()) {
            o.files.append(r.argument());
            continue;
        }
        QString v;
        const QString& opt = r.option();
        if (!r.value(v, error))
            return fail(error);
        bool ok = true;
        if (opt == QLatin1String("--rules"))
            ok = notation::parseRules(v, o.rules);
        else if (opt == QLatin1String("--size"))
            ok = ArgReader::readCount(v, squares::MaxSize, o.size) && LearnedEvaluation::usable(o.size);
        else if (opt == QLatin1String("--skip"))
            ok = ArgReader::readCount(v, 1000, o.skip);
        else if (fitting && opt == QLatin1String("--held-out"))
            ok = ArgReader::readCount(v, 1000, o.heldOut) && o.heldOut >= 2;
        else if (fitting && opt == QLatin1String("--iterations"))
            ok = ArgReader::readCount(v, 1000000, o.fit.iterations) && o.fit.iterations > 0;
        else if (fitting && opt == QLatin1String("--rate"))
            ok = readDouble(v, o.fit.rate);
        else if (fitting && opt == QLatin1String("--l2"))
            ok = readDouble(v, o.fit.l2);
        else if (fitting && opt == QLatin1String("--threads"))
            ok = ArgReader::readCount(v, 64, o.fit.threads) && o.fit.threads > 0;
        else if (fitting && opt == QLatin1String("--man-value"))
            ok = readDouble(v, o.manValue);
        else if (fitting && opt == QLatin1String("--out"))
            o.out = v;
        else
            return fail(QStringLiteral("unknown option %1").arg(r.argument()));
        if (!ok)
            return fail(QStringLiteral("%1: bad value '%2'").arg(opt, v));
    }
    if (o.files.isEmpty())
        return usage();
    return -1;
}

bool readGames(const GameOptions& o, TrainingSet& set)
{
    for (const QString& path : o.files) {
        QString error;
        if (!set.addFile(path, error)) {
            fail(error);
            return false;
        }
    }
    return true;
}

int positions(const QStringList& args)
{
    GameOptions o;
    const int status = readGameOptions(args, false, o);
    if (status >= 0)
        return status;
    TrainingSet set(o.rules, o.size, o.skip);
    if (!readGames(o, set))
        return BadInput;
    for (const TrainingSet::Sample& s : set.samples()) {
        say(QStringLiteral("%1 %2 %3").arg(s.game).arg(double(s.result)).arg(notation::formatFen(s.position.view())));
        if (!tooloutput::stdoutWritten(Tool))
            return 1;
    }
    return tooloutput::exitStatus(Tool, 0);
}

// The game's evaluation as the master player calls it, in White's view: the
// square values of the position's phase and, in the late phase, the passage
// analysis.
double gameScore(Evaluation& evaluation, const Position& p)
{
    evaluation.prepare(p.size, p.isGambit());
    int v = 0;
    if (!p.isGambit()) {
        v = evaluation.materialScore(p, nullptr);
    } else {
        heuristic h;
        bool white = false;
        bool black = false;
        const int freedom = heuristic::FreedomWeight * h.passages(p, white, black);
        v = evaluation.materialScore(p, white || black ? &h : nullptr) + (p.whiteToMove ? freedom : -freedom);
    }
    return p.whiteToMove ? v : -v;
}

QString errorText(const Fitter::Error& e)
{
    return QStringLiteral("squared error %1, log-loss %2").arg(e.squared, 0, 'f', 5).arg(e.logLoss, 0, 'f', 5);
}

int fit(const QStringList& args)
{
    GameOptions o;
    const int status = readGameOptions(args, true, o);
    if (status >= 0)
        return status;
    QElapsedTimer clock;
    clock.start();
    TrainingSet set(o.rules, o.size, o.skip);
    if (!readGames(o, set))
        return BadInput;
    // Step 1. Training and held-out positions, whole games apart.
    std::vector<TrainingSet::Sample> training, held;
    for (const TrainingSet::Sample& s : set.samples())
        (TrainingSet::heldOut(s.game, o.heldOut) ? held : training).push_back(s);
    say(QStringLiteral("%1 games (%2 left out), %3 positions: %4 to fit, %5 held out, read in %6 s")
            .arg(set.games())
            .arg(set.skipped())
            .arg(set.samples().size())
            .arg(training.size())
            .arg(held.size())
            .arg(double(clock.elapsed()) / 1000.0, 0, 'f', 1));
    if (training.empty() || held.empty())
        return fail(QStringLiteral("too few positions to fit"));

    // Step 2. The game's evaluation: the scale that fits it, and its error.
    Evaluation game(o.rules);
    auto scoresOf = [&](const std::vector<TrainingSet::Sample>& samples, auto score) {
        std::vector<double> out;
        out.reserve(samples.size());
        for (const TrainingSet::Sample& s : samples)
            out.push_back(score(s.position));
        return out;
    };
    auto resultsOf = [](const std::vector<TrainingSet::Sample>& samples) {
        std::vector<float> out;
        out.reserve(samples.size());
        for (const TrainingSet::Sample& s : samples)
            out.push_back(s.result);
        return out;
    };
    auto gameView = [&](const Position& p) { return gameScore(game, p); };
    const std::vector<float> trainResults = resultsOf(training), heldResults = resultsOf(held);
    const double scale = Fitter::fitScale(scoresOf(training, gameView), trainResults);
    const std::vector<double> heldGame = scoresOf(held, gameView);
    say(QStringLiteral("scale %1 per point (a man ahead: %2 % to win)")
            .arg(scale, 0, 'g', 4)
            .arg(100.0 / (1.0 + std::exp(-scale * 1000.0)), 0, 'f', 1));
    say(QStringLiteral("held out, the game's evaluation: %1").arg(errorText(Fitter::error(heldGame, heldResults, scale))));

    // Step 3. The fit, from the game's material values.
    LearnedEvaluation learned(o.rules, o.size);
    std::vector<double> start = learned.parameters();
    const RuleSet::Evaluation& values = ruleSet(o.rules).evaluation;
    auto term = [&](LearnedEvaluation::Term t, double middle, double end) {
        start[size_t(learned.termParameter(t, LearnedEvaluation::Middle))] = middle;
        start[size_t(learned.termParameter(t, LearnedEvaluation::End))] = end;
    };
    term(LearnedEvaluation::Men, Score::ManValue, Score::ManValue);
    term(LearnedEvaluation::FirstKing, values.king, values.kingLate);
    term(LearnedEvaluation::FurtherKings, values.furtherKing, values.furtherKing);
    learned.setParameters(start);
    Fitter(learned, o.fit).fit(training, scale, [&](int it, double loss) {
        say(QStringLiteral("iteration %1: training log-loss %2").arg(it).arg(loss, 0, 'f', 5));
    });
    // The fit's scale makes a man worth what it is worth to win, which is
    // more than the game's noisier evaluation says; the search's windows and
    // the Hub's scores count a man as the game does, so every weight is
    // turned to that scale, which changes no choice of the evaluation.
    double factor = 1.0;
    if (o.manValue > 0) {
        const std::vector<double> fitted = learned.parameters();
        const double middle = fitted[size_t(learned.termParameter(LearnedEvaluation::Men, LearnedEvaluation::Middle))];
        const double end = fitted[size_t(learned.termParameter(LearnedEvaluation::Men, LearnedEvaluation::End))];
        const int startPieces = Position::start(o.size).pieceCount();
        double worth = 0;
        for (const TrainingSet::Sample& s : training) {
            const double share = double(std::min(s.position.pieceCount(), startPieces)) / startPieces;
            worth += middle * share + end * (1.0 - share);
        }
        worth /= double(training.size());
        if (worth > 0) {
            factor = o.manValue / worth;
            std::vector<double> scaled = fitted;
            for (double& v : scaled)
                v *= factor;
            learned.setParameters(scaled);
            say(QStringLiteral("a man was worth %1 points on average: every weight times %2")
                    .arg(worth, 0, 'f', 0)
                    .arg(factor, 0, 'f', 3));
        }
    }
    auto learnedView = [&](const Position& p) {
        const int v = learned.score(p);
        return double(p.whiteToMove ? v : -v);
    };
    const std::vector<double> heldLearned = scoresOf(held, learnedView);
    say(QStringLiteral("held out, the learned evaluation: %1 (its own best scale %2)")
            .arg(errorText(Fitter::error(heldLearned, heldResults, scale / factor)))
            .arg(Fitter::fitScale(heldLearned, heldResults), 0, 'g', 4));
    const std::vector<double> w = learned.parameters();
    auto value = [&](LearnedEvaluation::Term t) {
        return QStringLiteral("%1/%2")
            .arg(w[size_t(learned.termParameter(t, LearnedEvaluation::Middle))])
            .arg(w[size_t(learned.termParameter(t, LearnedEvaluation::End))]);
    };
    say(QStringLiteral("middle/end game: man %1, first king %2, further kings %3, balance %4")
            .arg(value(LearnedEvaluation::Men), value(LearnedEvaluation::FirstKing),
                 value(LearnedEvaluation::FurtherKings), value(LearnedEvaluation::Balance)));

    // Step 4. The weights file, whole or not at all.
    if (!o.out.isEmpty()) {
        QSaveFile f(o.out);
        const QByteArray bytes = learned.save();
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            return fail(QStringLiteral("cannot write %1: %2").arg(o.out, f.errorString()));
        say(QStringLiteral("wrote %1 (%2 bytes) in %3 s").arg(o.out).arg(bytes.size()).arg(double(clock.elapsed()) / 1000.0, 0, 'f', 1));
    }
    return tooloutput::exitStatus(Tool, 0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == QLatin1String("openings"))
        return openings(args);
    if (command == QLatin1String("positions"))
        return positions(args);
    if (command == QLatin1String("fit"))
        return fit(args);
    return usage();
}
