#include "perftoptions.h"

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
                          "[--eval] [--search D] [--give-away] DEPTH"
                          " | tavelo-perft --pdn FILE");
}

bool parsePerftOptions(const QStringList& args, PerftOptions& o, QString& error)
{
    bool counting = false; // an argument other than --pdn
    for (int i = 0; i < args.size(); ++i) {
        QString arg = args[i];
        QString value;
        bool hasValue = false;
        // "--name=value" and "--name value" are the same.
        if (arg.startsWith(QLatin1String("--")) && arg.contains(QLatin1Char('='))) {
            const int eq = arg.indexOf(QLatin1Char('='));
            value = arg.mid(eq + 1);
            arg = arg.left(eq);
            hasValue = true;
        }
        auto takeValue = [&]() {
            if (hasValue)
                return true;
            if (i + 1 >= args.size()) {
                error = QStringLiteral("%1 needs a value").arg(arg);
                return false;
            }
            value = args[++i];
            return true;
        };
        auto noValue = [&]() {
            if (hasValue)
                error = QStringLiteral("%1 takes no value").arg(arg);
            return !hasValue;
        };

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
                error = QStringLiteral("unknown rules '%1' (international, american or polish)").arg(value);
                return false;
            }
        } else if (arg == QLatin1String("--size")) {
            if (!takeValue())
                return false;
            if (!toInt(value, o.size) || !notation::isValidSize(o.size)) {
                error = QStringLiteral("board size '%1' not one of 6, 8, 10, 12").arg(value);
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
                error = QStringLiteral("search depth '%1' is not a number from 1 to %2").arg(value).arg(MaxPerftDepth);
                return false;
            }
        } else if (arg == QLatin1String("--give-away")) {
            if (!noValue())
                return false;
            o.giveAway = true;
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            error = QStringLiteral("unknown option '%1'").arg(args[i]);
            return false;
        } else {
            if (o.depth >= 0) {
                error = QStringLiteral("unexpected argument '%1' after DEPTH").arg(arg);
                return false;
            }
            if (!toInt(arg, o.depth) || o.depth < 0 || o.depth > MaxPerftDepth) {
                o.depth = 0;
                error = QStringLiteral("DEPTH '%1' is not a number from 0 to %2").arg(arg).arg(MaxPerftDepth);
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
