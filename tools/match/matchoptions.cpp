#include "matchoptions.h"

#include "argreader.h"
#include "computerplayer.h"
#include "levels.h"
#include "notation.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

const char* const MatchUsage =
    "usage: tavelo-match [--rules international|american|polish] [--size 6|8|10|12]\n"
    "                    [--give-away] [--games G] [--fen-file F] [--pdn FILE]\n"
    "                    [--jobs N] [--threads T] LEVEL_A LEVEL_B\n"
    "LEVEL is a level of the game (0 Easy 1, 1 Easy 2, 2 2 sec/move, 3 5 sec/move,\n"
    "4 10 sec/move, 5 20 sec/move, 6 1 min/move, 7 infinite, 8 Master 5 sec/move),\n"
    "a fixed depth d1..d30, or a node budget per move n1..n1000000000 (n20000: at\n"
    "most 20000 nodes); the master player with a time per move in seconds (m2,\n"
    "m0.5) or a node budget per move (mn20000); mt2 and mtn20000 play it with\n"
    "the endgame tables, mg2 and mgn20000 with the game's evaluation in place of\n"
    "its learned one.\n"
    "LEVEL_A plays White in the odd games and Black in the even ones; with a FEN file\n"
    "each position (one per line) is played twice, once with either colour.\n"
    "--pdn FILE appends every game to FILE in PDN.\n"
    "--jobs N plays N games at once (1 to 64, default 1); the results come in the\n"
    "games' order all the same. --threads T gives each master player T search\n"
    "threads (1 to 8, default 1).\n"
    "LEVEL may also be an outside engine over the Hub protocol, hub:COMMAND (the\n"
    "program and its arguments, split at blanks, run without a shell), held to the\n"
    "other player's kind of limit and amount, or hub/LIMIT:COMMAND with a limit of\n"
    "its own (m2, n20000, d6). It is given --threads T when it has threads. Its\n"
    "move may take its time's ceiling and --hub-grace S seconds (default 5), under\n"
    "a node budget or a depth --hub-timeout S (default 60, its handshake too);\n"
    "past that it has hung. A crash, a hang or an illegal move loses the game.\n"
    "--sprt ELO0 ELO1 stops the match as soon as a sequential probability ratio\n"
    "test on the game pairs decides between LEVEL_A being ELO0 and ELO1 stronger;\n"
    "--games G is then the most games played (default 100000).\n";

namespace {

// A fixed depth or node budget keeps the timed levels' small random term, so
// games still differ.
constexpr int DepthRandRange = 5;
// The master search has no random term and never reads the range: 1 only
// keeps the statistic's field neutral (a range of 1 adds nothing).
constexpr int MasterRandRange = 1;
constexpr int MaxJobs = 64;
// More games than any match plays; the games are not kept, so this bounds the count only.
constexpr int MaxGames = 100000000;
// Elo bounds of --sprt: beyond them a score rounds to 0 or 1.
constexpr double MaxSprtElo = 400;
// Under --sprt the games stop when the test decides, not at a count.
constexpr int SprtGames = 100000;
constexpr qint64 MaxHubSeconds = 86400;

} // namespace

QString MatchLevel::name() const
{
    if (isHub())
        return QStringLiteral("hub:%1 (%2)").arg(hubCommand.join(u' '), hubLimit.text());
    const QString plain = tables           ? QStringLiteral(" with tables")
                          : gameEvaluation ? QStringLiteral(" with the game's evaluation")
                                           : QString();
    if (master && nodes > 0)
        return QStringLiteral("master %1 nodes%2").arg(nodes).arg(plain);
    if (master)
        return QStringLiteral("master %1 s%2").arg(double(moveMs) / 1000.0).arg(plain);
    if (index >= 0)
        return QString::fromLatin1(levels::at(index)->name);
    if (nodes > 0)
        return QStringLiteral("%1 nodes").arg(nodes);
    return QStringLiteral("depth %1").arg(depth);
}

bool MatchLevel::playsMaster() const
{
    return isHub() ? false : master || (index >= 0 && levels::at(index)->master);
}

void MatchLevel::apply(ComputerPlayer& player, int threads) const
{
    player.setLimits(limits());
    player.setEngine(playsMaster() ? ComputerPlayer::Engine::Master : ComputerPlayer::Engine::Classic);
    player.setThreads(threads);
    player.setEndgameTables(tables);
    player.setLearnedEvaluation(!gameEvaluation);
}

SearchLimits MatchLevel::limits() const
{
    if (index >= 0)
        return levels::at(index)->limits;
    if (master)
        return (nodes > 0 ? SearchLimits::nodeBudget(nodes) : SearchLimits::perMove(moveMs)).withRandRange(MasterRandRange);
    // A node budget deepens as the infinite level does, until the budget is spent.
    return (nodes > 0 ? SearchLimits::nodeBudget(nodes) : SearchLimits::toDepth(depth)).withRandRange(DepthRandRange);
}

namespace {

// The count after a level's letter: digits only, from 1 to `max`.
bool readCount(const QString& text, qint64 max, qint64& out)
{
    const QString digits = text.mid(1);
    bool ok = false;
    out = digits.toLongLong(&ok);
    return ok && ArgReader::isDigits(digits) && out >= 1 && out <= max;
}

// "m<seconds>": digits, and at most three decimals after a point.
bool parseMaster(const QString& given, MatchLevel& out, QString& error)
{
    out = MatchLevel();
    out.master = true;
    // "mt…" is "m…" with the tables, "mg…" with the game's evaluation.
    out.tables = given.startsWith(QLatin1String("mt"));
    out.gameEvaluation = given.startsWith(QLatin1String("mg"));
    const QString text = out.tables || out.gameEvaluation ? QLatin1Char('m') + given.mid(2) : given;
    if (text.startsWith(QLatin1String("mn"))) {
        if (!readCount(text.mid(1), MatchLevel::MaxNodes, out.nodes)) {
            error = QStringLiteral("level '%1': the master player's node budget is mn1 to mn%2")
                        .arg(notation::excerpt(given)).arg(MatchLevel::MaxNodes);
            return false;
        }
        return true;
    }
    static const QRegularExpression seconds(QStringLiteral("^m([0-9]{1,5})(?:\\.([0-9]{1,3}))?$"));
    const QRegularExpressionMatch m = seconds.match(text);
    if (m.hasMatch()) {
        const QString fraction = m.captured(2).leftJustified(3, u'0');
        out.moveMs = m.captured(1).toLongLong() * 1000 + fraction.toLongLong();
        if (out.moveMs >= 1 && out.moveMs <= MatchLevel::MaxMasterMs)
            return true;
    }
    error = QStringLiteral("level '%1': the master player's time is m0.001 to m%2 seconds a move")
                .arg(notation::excerpt(given)).arg(MatchLevel::MaxMasterMs / 1000);
    return false;
}

} // namespace

bool parseMatchLevel(const QString& text, MatchLevel& out, QString& error)
{
    qint64 count = 0;
    if (text.startsWith(QLatin1String("hub")))
        return parseHubLevel(text, out, error);
    if (text.startsWith(u'm'))
        return parseMaster(text, out, error);
    if (text.startsWith(u'n') || text.startsWith(u'd')) {
        const bool nodes = text.startsWith(u'n');
        if (!readCount(text, nodes ? MatchLevel::MaxNodes : MatchLevel::MaxDepth, count)) {
            error = nodes ? QStringLiteral("level '%1': a node budget is n1 to n%2").arg(notation::excerpt(text)).arg(MatchLevel::MaxNodes)
                          : QStringLiteral("level '%1': a fixed depth is d1 to d%2").arg(notation::excerpt(text)).arg(MatchLevel::MaxDepth);
            return false;
        }
        out = MatchLevel();
        if (nodes)
            out.nodes = count;
        else
            out.depth = int(count);
        return true;
    }
    bool ok = false;
    const int i = text.toInt(&ok);
    if (!ok || i < 0 || i >= levels::Count || text.size() != 1) {
        error = QStringLiteral("level '%1': a level is 0 to %2, a depth d1 to d%3 or a node budget n1 to n%4")
                    .arg(notation::excerpt(text)).arg(levels::Count - 1).arg(MatchLevel::MaxDepth).arg(MatchLevel::MaxNodes);
        return false;
    }
    out = MatchLevel();
    out.index = i;
    return true;
}

namespace {

bool readElo(const QString& text, double& elo)
{
    bool ok = false;
    elo = text.toDouble(&ok);
    return ok && std::isfinite(elo) && std::abs(elo) <= MaxSprtElo;
}

// A hub player without a limit of its own plays the other's.
bool resolveHubLimit(MatchLevel& hub, const MatchLevel& other, const QString& otherText, QString& error)
{
    if (!hub.isHub() || hub.hubOwnLimit)
        return true;
    hub.hubLimit = HubLimit::of(other);
    if (hub.hubLimit.kind != HubLimit::Kind::None)
        return true;
    error = QStringLiteral("level '%1' has no limit for the hub player to take: give it one, as in hub/m2:COMMAND")
                .arg(notation::excerpt(otherText));
    return false;
}

} // namespace

bool parseMatchArgs(const QStringList& args, MatchOptions& out, QString& error)
{
    out = MatchOptions();
    QStringList levels;
    bool gamesGiven = false;
    ArgReader r(args);
    while (r.next()) {
        const QString& opt = r.option();
        if (opt == QLatin1String("--help") || opt == QLatin1String("-h")) {
            out.help = true;
            return true;
        } else if (opt == QLatin1String("--rules")) {
            QString v;
            if (!r.value(v, error))
                return false;
            if (!notation::parseRules(v, out.rules)) {
                error = QStringLiteral("unknown rules '%1' (international, american or polish)").arg(notation::excerpt(v));
                return false;
            }
        } else if (opt == QLatin1String("--size")) {
            QString v;
            if (!r.value(v, error))
                return false;
            // One way to write each size: "010" is refused.
            if (!ArgReader::readCount(v, 12, out.size) || !notation::isValidSize(out.size)
                || v != QString::number(out.size)) {
                error = QStringLiteral("board size '%1' is not 6, 8, 10 or 12").arg(notation::excerpt(v));
                return false;
            }
        } else if (opt == QLatin1String("--games")) {
            QString v;
            if (!r.value(v, error))
                return false;
            if (!ArgReader::readCount(v, MaxGames, out.games) || out.games < 1) {
                error = QStringLiteral("number of games '%1' is not a whole number from 1 to %2").arg(notation::excerpt(v)).arg(MaxGames);
                return false;
            }
            gamesGiven = true;
        } else if (opt == QLatin1String("--jobs")) {
            QString v;
            if (!r.value(v, error))
                return false;
            if (!ArgReader::readCount(v, MaxJobs, out.jobs) || out.jobs < 1) {
                error = QStringLiteral("number of jobs '%1' is not a whole number from 1 to %2").arg(notation::excerpt(v)).arg(MaxJobs);
                return false;
            }
        } else if (opt == QLatin1String("--threads")) {
            QString v;
            if (!r.value(v, error))
                return false;
            if (!ArgReader::readCount(v, ComputerPlayer::MaxThreads, out.threads) || out.threads < 1) {
                error = QStringLiteral("number of threads '%1' is not a whole number from 1 to %2")
                            .arg(notation::excerpt(v)).arg(ComputerPlayer::MaxThreads);
                return false;
            }
        } else if (opt == QLatin1String("--fen-file")) {
            if (!r.value(out.fenFile, error))
                return false;
            if (out.fenFile.isEmpty()) {
                error = QStringLiteral("option --fen-file needs a file name");
                return false;
            }
        } else if (opt == QLatin1String("--pdn")) {
            if (!r.value(out.pdnFile, error))
                return false;
            if (out.pdnFile.isEmpty()) {
                error = QStringLiteral("option --pdn needs a file name");
                return false;
            }
        } else if (opt == QLatin1String("--hub-grace") || opt == QLatin1String("--hub-timeout")) {
            QString v;
            if (!r.value(v, error))
                return false;
            qint64& ms = opt == QLatin1String("--hub-grace") ? out.hubGraceMs : out.hubTimeoutMs;
            if (!ArgReader::readSeconds(v, MaxHubSeconds, ms)) {
                error = QStringLiteral("option %1: '%2' is not 0.001 to %3 seconds").arg(opt, notation::excerpt(v)).arg(MaxHubSeconds);
                return false;
            }
        } else if (opt == QLatin1String("--sprt")) {
            QString v0;
            QString v1;
            if (r.argument() != opt) {
                error = QStringLiteral("option --sprt takes two values: --sprt ELO0 ELO1");
                return false;
            }
            if (!r.value(v0, error) || !r.value(v1, error))
                return false;
            if (!readElo(v0, out.elo0) || !readElo(v1, out.elo1) || out.elo0 >= out.elo1) {
                error = QStringLiteral("option --sprt: '%1 %2' are not two Elo differences from -%3 to %3, "
                                       "the first below the second")
                            .arg(notation::excerpt(v0), notation::excerpt(v1)).arg(MaxSprtElo);
                return false;
            }
            out.sprt = true;
        } else if (opt == QLatin1String("--give-away")) {
            if (!r.noValue(error))
                return false;
            out.giveAway = true;
        } else if (r.isOption()) {
            error = QStringLiteral("unknown option '%1'").arg(notation::excerpt(r.argument()));
            return false;
        } else {
            levels.append(r.argument());
        }
    }
    if (levels.size() != 2) {
        error = levels.size() < 2 ? QStringLiteral("two levels expected, LEVEL_A and LEVEL_B")
                                  : QStringLiteral("too many arguments: '%1'").arg(notation::excerpt(levels[2]));
        return false;
    }
    if (!parseMatchLevel(levels[0], out.a, error) || !parseMatchLevel(levels[1], out.b, error))
        return false;
    if (!resolveHubLimit(out.a, out.b, levels[1], error) || !resolveHubLimit(out.b, out.a, levels[0], error))
        return false;
    if (out.sprt && !gamesGiven)
        out.games = SprtGames;
    return true;
}
