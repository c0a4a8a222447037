#include "perftoptions.h"

#include "argreader.h"
#include "notation.h"

namespace {

bool toInt(const QString& s, int& n)
{
    bool ok = false;
    n = s.toInt(&ok);
    return ok;
}

} // namespace

QString perftUsage()
{
    return QStringLiteral("usage: tavelo-perft [--rules international|american|polish] "
                          "[--size 6|8|10|12] [--fen FEN] [--unique] [--divide] [--moves] "
                          "[--eval] [--search D] [--search-limit S] [--give-away] DEPTH"
                          " | tavelo-perft --pdn FILE");
}

bool parsePerftOptions(const QStringList& args, PerftOptions& o, QString& error)
{
    bool counting = false; // an argument other than --pdn
    ArgReader r(args);
    while (r.next()) {
        const QString& arg = r.option();
        QString value;
        auto takeValue = [&]() { return r.value(value, error); };
        auto noValue = [&]() { return r.noValue(error); };

        if (arg != QLatin1String("--pdn"))
            counting = true;
        if (arg == QLatin1String("--pdn")) {
            if (!takeValue())
                return false;
            o.pdnFile = value;
            if (o.pdnFile.isEmpty()) {
                error = QStringLiteral("--pdn needs a file name");
                return false;
            }
        } else if (arg == QLatin1String("--rules")) {
            if (!takeValue())
                return false;
            if (!notation::parseRules(value, o.rules)) {
                error = QStringLiteral("unknown rules '%1' (international, american or polish)").arg(notation::excerpt(value));
                return false;
            }
        } else if (arg == QLatin1String("--size")) {
            if (!takeValue())
                return false;
            if (!toInt(value, o.size) || !notation::isValidSize(o.size)) {
                error = QStringLiteral("board size '%1' not one of 6, 8, 10, 12").arg(notation::excerpt(value));
                return false;
            }
        } else if (arg == QLatin1String("--fen")) {
            if (!takeValue())
                return false;
            o.fen = value;
            if (o.fen.trimmed().isEmpty()) {
                error = QStringLiteral("malformed FEN: empty");
                return false;
            }
        } else if (arg == QLatin1String("--unique")) {
            if (!noValue())
                return false;
            o.unique = true;
        } else if (arg == QLatin1String("--divide")) {
            if (!noValue())
                return false;
            o.divide = true;
        } else if (arg == QLatin1String("--moves")) {
            if (!noValue())
                return false;
            o.moves = true;
        } else if (arg == QLatin1String("--eval")) {
            if (!noValue())
                return false;
            o.eval = true;
        } else if (arg == QLatin1String("--search")) {
            if (!takeValue())
                return false;
            if (!toInt(value, o.search) || o.search < 1 || o.search > MaxPerftDepth) {
                error = QStringLiteral("search depth '%1' is not a number from 1 to %2").arg(notation::excerpt(value)).arg(MaxPerftDepth);
                return false;
            }
        } else if (arg == QLatin1String("--search-limit")) {
            if (!takeValue())
                return false;
            if (!ArgReader::readSeconds(value, MaxSearchLimitSeconds, o.searchLimitMs)) {
                error = QStringLiteral("search limit '%1' is not 0.001 to %2 seconds")
                            .arg(notation::excerpt(value))
                            .arg(MaxSearchLimitSeconds);
                return false;
            }
        } else if (arg == QLatin1String("--give-away")) {
            if (!noValue())
                return false;
            o.giveAway = true;
        } else if (r.isOption()) {
            error = QStringLiteral("unknown option '%1'").arg(notation::excerpt(r.argument()));
            return false;
        } else {
            if (o.depth >= 0) {
                error = QStringLiteral("unexpected argument '%1' after DEPTH").arg(notation::excerpt(arg));
                return false;
            }
            if (!toInt(arg, o.depth) || o.depth < 0 || o.depth > MaxPerftDepth) {
                o.depth = 0;
                error = QStringLiteral("DEPTH '%1' is not a number from 0 to %2").arg(notation::excerpt(arg)).arg(MaxPerftDepth);
                return false;
            }
        }
    }
    if (!o.pdnFile.isEmpty()) {
        // The file's tags give the rules, the board and the start of each game.
        if (counting) {
            error = QStringLiteral("--pdn takes no other option or DEPTH");
            return false;
        }
        return true;
    }
    if (o.depth < 0 && !o.moves && !o.eval && o.search < 0) {
        error = QStringLiteral("missing DEPTH; %1").arg(perftUsage());
        return false;
    }
    if (o.size == 0)
        o.size = o.rules == Rules::American ? 8 : 10;
    return true;
}
