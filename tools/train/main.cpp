// tavelo-train: what the master player's learned evaluation is made from.
//
//   tavelo-train openings [--rules R] [--size N] [--plies P|A-B] [--count C] [--seed S]
//                         [--nodes K] [--margin M] [--threads T] [--exclude FILE]...
//       prints C distinct FEN openings, one a line: random moves from the start,
//       kept when a search of K nodes scores them within M points

#include "openingmaker.h"

#include "argreader.h"
#include "notation.h"
#include "tooloutput.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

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
               "                             [--nodes K] [--margin M] [--threads T] [--exclude FILE]...\n",
               stderr);
    return BadInput;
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
    return usage();
}
