#include "hubsession.h"

#include "bestline.h"
#include "hubinput.h"
#include "levels.h"
#include "notation.h"
#include "position.h"
#include "positioncheck.h"
#include "score.h"
#include "ttable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The random range of the timed levels: enough to vary the play, too little to weaken it.
constexpr int HubRandRange = 5;
constexpr int MaxDepth = 30;

const QString Variant = QStringLiteral("variant");
const QString VariantNormal = QStringLiteral("normal");
const QString VariantLosing = QStringLiteral("losing");
const QString EngineParam = QStringLiteral("engine");
const QString EngineMaster = QStringLiteral("master");
const QString EngineClassic = QStringLiteral("classic");
const QString ThreadsParam = QStringLiteral("threads");
const QString RulesParam = QStringLiteral("rules");
const QString SizeParam = QStringLiteral("size");
const QString RulesValues = QStringLiteral("international american polish");
const QString SizeValues = QStringLiteral("6 8 10 12");
const QString DepthTimeParam = QStringLiteral("depth-time");
const QString HashParam = QStringLiteral("hash");

bool readSeconds(const QString& text, double& out)
{
    bool ok = false;
    out = text.toDouble(&ok);
    return ok && std::isfinite(out) && out >= 0 && out <= thinkStatistic::InfiniteSeconds;
}

// Digits only, from `low` to `high`: toLongLong() would also take a sign and blanks.
bool readWhole(const QString& text, qint64 low, qint64 high, qint64& out)
{
    if (text.isEmpty() || text.size() > 18
        || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    out = text.toLongLong();
    return out >= low && out <= high;
}

QString seconds(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 3);
}

} // namespace

HubSession::HubSession(HubInput* in, Output out, GameClock::Clock now)
    : input(in), output(std::move(out)), clock(now)
{
    if (now)
        stat.setClock(now);
    player.setEngine(ComputerPlayer::Engine::Master);
    player.setThreads(levels::defaultThreads());
    player.onReport = [this](const SearchReport& r) { reportSearch(r); };
    UiSeam::install(this);
}

HubSession::~HubSession()
{
    UiSeam::install(nullptr);
}

void HubSession::send(const QString& command, const QList<QPair<QString, QString>>& args)
{
    if (outputLost)
        return;
    // The GUI can no longer hear the engine: nothing more is worth doing.
    if (!output(formatHubLine(command, args))) {
        outputLost = true;
        quitRequested = true;
    }
}

void HubSession::sendError(const QString& text)
{
    send(QStringLiteral("error"), {{QStringLiteral("message"), text}});
}

int HubSession::message(Kind, QObject*, const QString& caption, const QString& text, int)
{
    // The protocol's output belongs to the GUI; an internal warning goes to the log stream.
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    return Ok;
}

int HubSession::run()
{
    while (!quitRequested) {
        QString line;
        if (!pending.isEmpty()) {
            line = pending.takeFirst();
            pendingBytes -= line.size();
        } else if (!input->readLine(line, -1)) {
            if (input->takeOverflow()) {
                sendError(QStringLiteral("a line too long was dropped"));
                continue;
            }
            if (input->atEnd())
                break;
            continue;
        }
        if (!handleLine(line))
            break;
    }
    return outputLost ? 1 : 0;
}

bool HubSession::handleLine(const QString& text)
{
    HubLine l;
    QString error;
    if (!parseHubLine(text, l, error)) {
        sendError(error);
        return true;
    }
    const QString& c = l.command;
    if (c.isEmpty())
        return true;
    if (c == u"hub") {
        send(QStringLiteral("id"), {{QStringLiteral("name"), QStringLiteral("Tavelo")},
                                    {QStringLiteral("version"), QStringLiteral("1.0.3")},
                                    {QStringLiteral("author"), QStringLiteral("Tavelo developers")}});
        send(QStringLiteral("param"), {{QStringLiteral("name"), Variant},
                                       {QStringLiteral("value"), VariantNormal},
                                       {QStringLiteral("type"), QStringLiteral("enum")},
                                       {QStringLiteral("values"), VariantNormal + u' ' + VariantLosing}});
        send(QStringLiteral("param"),
             {{QStringLiteral("name"), EngineParam},
              {QStringLiteral("value"), player.engine() == ComputerPlayer::Engine::Master ? EngineMaster : EngineClassic},
              {QStringLiteral("type"), QStringLiteral("enum")},
              {QStringLiteral("values"), EngineMaster + u' ' + EngineClassic}});
        send(QStringLiteral("param"), {{QStringLiteral("name"), ThreadsParam},
                                       {QStringLiteral("value"), QString::number(player.threads())},
                                       {QStringLiteral("type"), QStringLiteral("int")},
                                       {QStringLiteral("min"), QStringLiteral("1")},
                                       {QStringLiteral("max"), QString::number(ComputerPlayer::MaxThreads)}});
        send(QStringLiteral("param"), {{QStringLiteral("name"), RulesParam},
                                       {QStringLiteral("value"), notation::rulesName(current.rules())},
                                       {QStringLiteral("type"), QStringLiteral("enum")},
                                       {QStringLiteral("values"), RulesValues}});
        send(QStringLiteral("param"), {{QStringLiteral("name"), SizeParam},
                                       {QStringLiteral("value"), QString::number(current.size())},
                                       {QStringLiteral("type"), QStringLiteral("enum")},
                                       {QStringLiteral("values"), SizeValues}});
        send(QStringLiteral("param"), {{QStringLiteral("name"), DepthTimeParam},
                                       {QStringLiteral("value"), QString::number(depthSeconds)},
                                       {QStringLiteral("type"), QStringLiteral("int")},
                                       {QStringLiteral("min"), QStringLiteral("1")},
                                       {QStringLiteral("max"), QString::number(MaxDepthSeconds)}});
        send(QStringLiteral("param"), {{QStringLiteral("name"), HashParam},
                                       {QStringLiteral("value"), QString::number(player.tableSize())},
                                       {QStringLiteral("type"), QStringLiteral("int")},
                                       {QStringLiteral("min"), QStringLiteral("1")},
                                       {QStringLiteral("max"), QString::number(TTable::MaxMegabytes)}});
        send(QStringLiteral("wait"));
    } else if (c == u"init") {
        send(QStringLiteral("ready"));
    } else if (c == u"ping") {
        send(QStringLiteral("pong"));
    } else if (c == u"new-game") {
        newGame();
    } else if (c == u"pos") {
        cmdPos(l);
    } else if (c == u"level") {
        cmdLevel(l);
    } else if (c == u"go") {
        cmdGo(l);
    } else if (c == u"set-param") {
        cmdSetParam(l);
    } else if (c == u"quit") {
        quitRequested = true;
        return false;
    }
    // Anything else (stop while idle, ponder-hit, unknown words) is ignored.
    return !quitRequested;
}

void HubSession::newGame()
{
    playerFresh = false;
    current.start(current.rules(), current.size(), current.giveAway());
    clock.newGame();
}

void HubSession::cmdPos(const HubLine& l)
{
    const int size = current.size();
    board b(size);
    if (l.has(QStringLiteral("pos"))) {
        QString error;
        if (!parseHubPosition(l.value(QStringLiteral("pos")), b, error, size)) {
            sendError(QStringLiteral("pos: ") + error);
            return;
        }
        // What DXP and a FEN refuse: a game cannot have come to it.
        error = checkStartPosition(b);
        if (!error.isEmpty()) {
            sendError(QStringLiteral("pos: ") + error);
            return;
        }
    }
    const QStringList moves =
        l.value(QStringLiteral("moves")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    Game played;
    played.start(current.rules(), size, current.giveAway(), Position(b));
    for (const QString& text : moves) {
        if (!played.play(findHubMove(text, played.legalMoves(), size))) {
            // The whole command fails: half a game applied would be worse than none.
            sendError(QStringLiteral("pos: %1 is not a legal move").arg(notation::excerpt(text)));
            return;
        }
    }
    current = played;
}

// Every value is read before any is used, so a malformed one leaves the level as
// it was. One line gives the whole level: its mode (the first of infinite, depth,
// move-time and time) and its node budget; a line that names none of them
// changes nothing.
void HubSession::cmdLevel(const HubLine& l)
{
    qint64 d = 0;
    qint64 nodes = 0;
    qint64 moves = 0;
    double moveTime = 0;
    double time = 0;
    double inc = 0;
    const auto has = [&](const char* name) { return l.has(QLatin1String(name)); };
    const auto value = [&](const char* name) { return l.value(QLatin1String(name)); };
    if (has("depth") && !readWhole(value("depth"), 1, MaxDepth, d)) {
        sendError(QStringLiteral("level: depth is a whole number from 1 to %1").arg(MaxDepth));
        return;
    }
    if (has("nodes") && !readWhole(value("nodes"), 1, std::numeric_limits<qint64>::max(), nodes)) {
        sendError(QStringLiteral("level: nodes is a whole number from 1"));
        return;
    }
    if (has("move-time") && !readSeconds(value("move-time"), moveTime)) {
        sendError(QStringLiteral("level: move-time is a number of seconds"));
        return;
    }
    if (has("time") && !readSeconds(value("time"), time)) {
        sendError(QStringLiteral("level: time is a number of seconds"));
        return;
    }
    if (has("moves") && !readWhole(value("moves"), 0, std::numeric_limits<int>::max(), moves)) {
        sendError(QStringLiteral("level: moves is a whole number"));
        return;
    }
    if (has("inc") && !readSeconds(value("inc"), inc)) {
        sendError(QStringLiteral("level: inc is a number of seconds"));
        return;
    }

    if (has("infinite")) {
        mode = LevelMode::Infinite;
    } else if (has("depth")) {
        mode = LevelMode::Depth;
        depth = int(d);
    } else if (has("move-time")) {
        mode = LevelMode::MoveTime;
        moveTimeMs = qint64(moveTime * 1000);
    } else if (has("time")) {
        mode = LevelMode::Time;
        clock.setControl(qint64(time * 1000), int(moves), qint64(inc * 1000));
    } else if (has("nodes")) {
        mode = LevelMode::Infinite;
    } else {
        return;
    }
    nodeLimit = nodes;
}

void HubSession::cmdGo(const HubLine& l)
{
    if (l.has(QStringLiteral("think")))
        think(false);
    else if (l.has(QStringLiteral("analyze")))
        think(true);
    else if (l.has(QStringLiteral("ponder")))
        sendError(QStringLiteral("go: pondering is not supported"));
    else
        sendError(QStringLiteral("go: think or analyze expected"));
}

void HubSession::cmdSetParam(const HubLine& l)
{
    const QString name = l.value(QStringLiteral("name"));
    const QString v = l.value(QStringLiteral("value"));
    if (name == EngineParam) {
        if (v == EngineMaster)
            player.setEngine(ComputerPlayer::Engine::Master);
        else if (v == EngineClassic)
            player.setEngine(ComputerPlayer::Engine::Classic);
        else
            sendError(QStringLiteral("set-param: engine is %1 or %2").arg(EngineMaster, EngineClassic));
        return;
    }
    if (name == ThreadsParam) {
        qint64 n = 0;
        if (readWhole(v, 1, ComputerPlayer::MaxThreads, n))
            player.setThreads(int(n));
        else
            sendError(QStringLiteral("set-param: threads is a whole number from 1 to %1").arg(ComputerPlayer::MaxThreads));
        return;
    }
    if (name == DepthTimeParam) {
        qint64 n = 0;
        if (readWhole(v, 1, MaxDepthSeconds, n))
            depthSeconds = n;
        else
            sendError(QStringLiteral("set-param: depth-time is a whole number of seconds from 1 to %1").arg(MaxDepthSeconds));
        return;
    }
    if (name == RulesParam || name == SizeParam) {
        Rules r = current.rules();
        qint64 n = current.size();
        if (name == RulesParam && !notation::parseRules(v, r)) {
            sendError(QStringLiteral("set-param: rules is one of %1").arg(RulesValues));
            return;
        }
        if (name == SizeParam && (!readWhole(v, 0, 12, n) || !notation::isValidSize(int(n)) || v != QString::number(n))) {
            sendError(QStringLiteral("set-param: size is one of %1").arg(SizeValues));
            return;
        }
        // Another board or other rules: the game starts again on it.
        current.start(r, int(n), current.giveAway());
        newGame();
        return;
    }
    if (name == HashParam) {
        qint64 mb = 0;
        if (readWhole(v, 1, TTable::MaxMegabytes, mb))
            player.setTableSize(int(mb));
        else
            sendError(QStringLiteral("set-param: hash is a whole number of megabytes from 1 to %1").arg(TTable::MaxMegabytes));
        return;
    }
    // Parameters the engine does not have are ignored.
    if (name != Variant)
        return;
    if (v == VariantNormal)
        current.setGiveAway(false);
    else if (v == VariantLosing)
        current.setGiveAway(true);
    else
        sendError(QStringLiteral("set-param: variant is %1 or %2").arg(VariantNormal, VariantLosing));
}

// Each move is set afresh, so no think takes time that an earlier one saved:
// a GUI holds the engine to its clock, not to an average. A time is both the
// time to plan for and the ceiling: the GUI's clock has no room for more. An
// analysis runs until it is stopped, whatever the level.
SearchLimits HubSession::limits(bool analyze) const
{
    if (analyze)
        return SearchLimits::infinite().withRandRange(HubRandRange);
    SearchLimits l;
    switch (mode) {
    case LevelMode::Infinite: l = SearchLimits::infinite(); break;
    case LevelMode::Depth: l = SearchLimits::toDepth(depth).withCeiling(depthSeconds * 1000); break;
    case LevelMode::MoveTime: l = SearchLimits::budget(moveTimeMs); break;
    case LevelMode::Time: l = SearchLimits::gameClock(clock.remaining(), clock.movesToGo(), clock.increment()); break;
    }
    return l.withNodes(nodeLimit).withRandRange(HubRandRange);
}

void HubSession::reportIteration(int plies, int score)
{
    const qint64 ms = stat.elapsed();
    const qint64 nps = ms > 0 ? stat.nodes * 1000 / ms : 0;
    send(QStringLiteral("info"), {{QStringLiteral("depth"), QString::number(plies)},
                                  {QStringLiteral("score"), SearchReport::hubScore(score)},
                                  {QStringLiteral("nodes"), QString::number(stat.nodes)},
                                  {QStringLiteral("time"), seconds(ms)},
                                  {QStringLiteral("nps"), QString::number(nps)}});
}

void HubSession::reportSearch(const SearchReport& r)
{
    // The master player's iterations; the whole search's report repeats the last.
    if (r.last)
        return;
    infoReported = true;
    send(QStringLiteral("info"), hubInfo(r, current.size()));
}

void HubSession::think(bool analyze)
{
    if (!playerFresh) {
        player.newGame();
        playerFresh = true;
    }
    player.setLimits(limits(analyze));
    searching = true;
    stopRequested = false;
    reportedDepth = 0;
    infoReported = false;
    const bool charged = mode == LevelMode::Time && !analyze;
    if (charged)
        clock.startMove();
    Score result(-Score::Loss);
    BestLine best;
    const int chosen = player.chooseMove(current, result, best);
    const LegalMoves& legal = current.legalMoves();
    const QString move = chosen >= 0 && chosen < legal.size() ? formatHubMove(legal[chosen], current.size()) : QString();
    searching = false;
    if (quitRequested)
        return;
    if (charged)
        clock.finishMove();
    if (mode == LevelMode::Depth && !analyze && player.timeStopped())
        std::fprintf(stderr, "tavelo-hub: level depth=%d stopped at its limit of %lld s (set-param name=depth-time) after depth %d\n",
                     depth, static_cast<long long>(depthSeconds), stat.completedDepth);

    // The result is that of the last iteration that completed, whatever broke
    // off the one after it.
    if (stat.completedDepth > 0 && !infoReported)
        reportIteration(stat.completedDepth, stat.completedScore);
    // An analysis that ended by itself waits for the GUI, unless a command came
    // in meanwhile: that one has moved on already.
    if (analyze && !stopRequested && pending.isEmpty())
        waitForStop();
    if (quitRequested)
        return;
    if (move.isEmpty())
        send(QStringLiteral("done"));
    else
        send(QStringLiteral("done"), {{QStringLiteral("move"), move}});
}

// An analysis that ended by itself (a decided game, a clear favourite) still
// reports only when the GUI asks for it; any other command ends it as well and
// is then carried out, after what came before it.
void HubSession::waitForStop()
{
    while (!quitRequested) {
        QString text;
        if (!input->readLine(text, -1)) {
            if (input->takeOverflow()) {
                sendError(QStringLiteral("a line too long was dropped"));
                continue;
            }
            if (input->atEnd()) {
                quitRequested = true;
                return;
            }
            continue;
        }
        HubLine l;
        QString error;
        if (!parseHubLine(text, l, error)) {
            sendError(error);
            continue;
        }
        if (l.command.isEmpty())
            continue;
        if (l.command == u"ping") {
            send(QStringLiteral("pong"));
        } else if (l.command == u"quit") {
            quitRequested = true;
            return;
        } else {
            if (l.command != u"stop")
                keep(text);
            return;
        }
    }
}

void HubSession::keep(const QString& line)
{
    pending.append(line);
    pendingBytes += line.size();
}

bool HubSession::keepsNoMore() const
{
    return pending.size() >= MaxPendingLines || pendingBytes >= MaxPendingBytes;
}

// The search calls this every 201st node: the one moment the engine can listen.
void HubSession::processEvents()
{
    if (!searching)
        return;
    if (stat.completedDepth > reportedDepth && !infoReported) {
        reportedDepth = stat.completedDepth;
        reportIteration(stat.completedDepth, stat.completedScore);
    }
    for (int look = 0; look < LinesPerLook && !keepsNoMore(); ++look) {
        QString text;
        if (!input->readLine(text, 0)) {
            if (input->takeOverflow()) {
                sendError(QStringLiteral("a line too long was dropped"));
                continue;
            }
            break;
        }
        HubLine l;
        QString error;
        // A line that cannot be read waits its turn too: its error comes after `done`.
        if (!parseHubLine(text, l, error)) {
            keep(text);
            continue;
        }
        if (l.command.isEmpty())
            continue;
        if (l.command == u"ping") {
            send(QStringLiteral("pong"));
        } else if (l.command == u"stop") {
            stopRequested = true;
            player.breakThinking();
        } else if (l.command == u"quit") {
            quitRequested = true;
            player.breakThinking();
        } else {
            keep(text);
        }
    }
    // The GUI has gone: quit as directly as possible.
    if (input->atEnd() || outputLost) {
        quitRequested = true;
        player.breakThinking();
    }
}
