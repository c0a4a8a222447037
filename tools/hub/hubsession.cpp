#include "hubsession.h"

#include "abstractengine.h"
#include "bestline.h"
#include "hashtable.h"
#include "hubinput.h"
#include "intengine.h"
#include "levels.h"
#include "score.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The random range of the timed levels: enough to vary the play, too little to weaken it.
constexpr int HubRandRange = 5;
constexpr int MaxDepth = 30;
constexpr int ShortOfTimeDepth = 4;

bool readNumber(const QString& text, double& out)
{
    bool ok = false;
    out = text.toDouble(&ok);
    return ok && std::isfinite(out) && out >= 0;
}

QString seconds(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 3);
}

// In men, two decimals, rounded half away from zero; never "-0.00".
QString men(int value)
{
    const qint64 v = value;
    const qint64 hundredths = (v < 0 ? v - Score::ManValue / 200 : v + Score::ManValue / 200) / (Score::ManValue / 100);
    const qint64 a = hundredths < 0 ? -hundredths : hundredths;
    return QStringLiteral("%1%2.%3").arg(hundredths < 0 ? "-" : "").arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

HubSession::HubSession(HubInput* in, Output out, GameClock::Clock now)
    : input(in), output(std::move(out)), pos(HubBoardSize), clock(now)
{
    if (now)
        stat.setClock(now);
    XY::B_SIZE = HubBoardSize;
    AbstractEngine::pHT = &HT;
    engine = new IntEngine(&pos, 1, &stat, HubBoardSize);
    engine->setSQV(&sqv);
    UiSeam::install(this);
}

HubSession::~HubSession()
{
    UiSeam::install(nullptr);
    delete engine;
}

void HubSession::send(const QString& command, const QList<QPair<QString, QString>>& args)
{
    output(formatHubLine(command, args));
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
    return 0;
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
    } else if (c == u"quit") {
        quitRequested = true;
        return false;
    }
    // Anything else (stop while idle, set-param, ponder-hit, unknown words) is ignored.
    return !quitRequested;
}

void HubSession::newGame()
{
    stat.newGame();
    pos.startPos(HubBoardSize);
    engine->FillMoveList();
    clock.newGame();
}

void HubSession::cmdPos(const HubLine& l)
{
    board b(HubBoardSize);
    if (l.has(QStringLiteral("pos"))) {
        QString error;
        if (!parseHubPosition(l.value(QStringLiteral("pos")), b, error)) {
            sendError(QStringLiteral("pos: ") + error);
            return;
        }
    }
    const QStringList moves =
        l.value(QStringLiteral("moves")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& text : moves) {
        IntEngine e(&b, 1, &stat, HubBoardSize);
        e.FillMoveList();
        const int i = findHubMove(text, *e.getMoveList());
        if (i < 0) {
            // The whole command fails: half a game applied would be worse than none.
            sendError(QStringLiteral("pos: %1 is not a legal move").arg(text));
            return;
        }
        e.makeMove(&b, e.getLegalMove(i));
    }
    pos = b;
    engine->FillMoveList();
}

void HubSession::cmdLevel(const HubLine& l)
{
    double v = 0;
    if (l.has(QStringLiteral("infinite"))) {
        mode = LevelMode::Infinite;
    } else if (l.has(QStringLiteral("depth"))) {
        bool ok = false;
        const int d = l.value(QStringLiteral("depth")).toInt(&ok);
        if (!ok || d < 1 || d > MaxDepth) {
            sendError(QStringLiteral("level: depth is a whole number from 1 to %1").arg(MaxDepth));
            return;
        }
        mode = LevelMode::Depth;
        depth = d;
    } else if (l.has(QStringLiteral("move-time"))) {
        if (!readNumber(l.value(QStringLiteral("move-time")), v) || v > levels::InfiniteSeconds) {
            sendError(QStringLiteral("level: move-time is a number of seconds"));
            return;
        }
        mode = LevelMode::MoveTime;
        moveTimeMs = qint64(v * 1000);
    } else if (l.has(QStringLiteral("time"))) {
        double inc = 0;
        bool okMoves = true;
        const int m = l.has(QStringLiteral("moves")) ? l.value(QStringLiteral("moves")).toInt(&okMoves) : 0;
        if (!readNumber(l.value(QStringLiteral("time")), v) || v > levels::InfiniteSeconds) {
            sendError(QStringLiteral("level: time is a number of seconds"));
            return;
        }
        if (!okMoves || m < 0) {
            sendError(QStringLiteral("level: moves is a whole number"));
            return;
        }
        if (l.has(QStringLiteral("inc"))
            && (!readNumber(l.value(QStringLiteral("inc")), inc) || inc > levels::InfiniteSeconds)) {
            sendError(QStringLiteral("level: inc is a number of seconds"));
            return;
        }
        mode = LevelMode::Time;
        clock.setControl(qint64(v * 1000), m, qint64(inc * 1000));
    }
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

// Each move is set afresh, so no think takes time that an earlier one saved:
// a GUI holds the engine to its clock, not to an average.
void HubSession::applyLevel(bool analyze)
{
    stat.randRange = HubRandRange;
    stat.giveAway = false;
    if (analyze) {
        stat.setReqTime(levels::InfiniteSeconds);
        return;
    }
    switch (mode) {
    case LevelMode::Infinite:
        stat.setReqTime(levels::InfiniteSeconds);
        break;
    case LevelMode::Depth:
        stat.setReqDepth(depth);
        break;
    case LevelMode::MoveTime:
        setBudget(moveTimeMs);
        break;
    case LevelMode::Time:
        setBudget(clock.moveBudget());
        break;
    }
}

// The engine counts whole seconds: rounded down, so a think never plans for more
// than it was given; under a second, a shallow fixed depth answers in time.
void HubSession::setBudget(qint64 ms)
{
    if (ms >= 1000)
        stat.setReqTime(int(std::min<qint64>(ms / 1000, levels::InfiniteSeconds)));
    else
        stat.setReqDepth(ShortOfTimeDepth);
}

void HubSession::reportIteration(int plies, int score)
{
    const qint64 ms = stat.elapsed();
    const qint64 nps = ms > 0 ? qint64(stat.nodes) * 1000 / ms : 0;
    send(QStringLiteral("info"), {{QStringLiteral("depth"), QString::number(plies)},
                                  {QStringLiteral("score"), men(score)},
                                  {QStringLiteral("nodes"), QString::number(stat.nodes)},
                                  {QStringLiteral("time"), seconds(ms)},
                                  {QStringLiteral("nps"), QString::number(nps)}});
}

void HubSession::think(bool analyze)
{
    applyLevel(analyze);
    endless = stat.getReqTime() >= levels::InfiniteSeconds;
    searching = true;
    stopRequested = false;
    seenDepthTenths = 0;
    clock.startMove();
    Score result(-Score::Loss, -1);
    BestLine line;
    LegalMove* best = engine->getBestMove(result, line);
    const QString move = best ? formatHubMove(*best) : QString();
    searching = false;
    AbstractEngine::breakThinking = false;
    if (quitRequested)
        return;

    if (mode == LevelMode::Time && !analyze)
        clock.finishMove();

    // A stop breaks the iteration it arrives in: the result is the one before.
    if (result.value != -Score::Loss) {
        int plies = engine->depthTenths / 10;
        if (stopRequested && engine->getMoveList()->size() > 1)
            --plies;
        reportIteration(std::max(plies, 1), result.value);
    }
    if (analyze && !stopRequested)
        waitForStop();
    if (quitRequested)
        return;
    if (move.isEmpty())
        send(QStringLiteral("done"));
    else
        send(QStringLiteral("done"), {{QStringLiteral("move"), move}});
}

// An analysis that ended by itself (a decided game, a clear favourite) still
// reports only when the GUI asks for it; any other command, or the end of the
// input, ends it as well.
void HubSession::waitForStop()
{
    while (true) {
        QString text;
        if (!input->readLine(text, -1)) {
            if (input->takeOverflow())
                sendError(QStringLiteral("a line too long was dropped"));
            if (input->atEnd())
                return;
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
                pending.prepend(text);
            return;
        }
    }
}

// The search calls this every 201st node: the one moment the engine can listen.
void HubSession::processEvents()
{
    if (!searching)
        return;
    // The driver raises the root's depth as it starts each iteration, so a
    // higher depth here means the one before it has completed.
    const int d = engine->depthTenths;
    if (d != seenDepthTenths) {
        if (seenDepthTenths > 0 && d > seenDepthTenths) {
            int top = Score::None;
            for (const LegalMove& m : *engine->getMoveList())
                top = std::max(top, m.score);
            if (top != Score::None)
                reportIteration(d / 10 - 1, top);
        }
        seenDepthTenths = d;
    }
    QString text;
    while (input->readLine(text, 0)) {
        HubLine l;
        QString error;
        // A line that cannot be read waits its turn too: its error comes after `done`.
        if (!parseHubLine(text, l, error)) {
            pending.append(text);
            continue;
        }
        if (l.command.isEmpty())
            continue;
        if (l.command == u"ping") {
            send(QStringLiteral("pong"));
        } else if (l.command == u"stop") {
            stopRequested = true;
            AbstractEngine::breakThinking = true;
        } else if (l.command == u"quit") {
            quitRequested = true;
            AbstractEngine::breakThinking = true;
        } else {
            pending.append(text);
        }
    }
    if (input->takeOverflow())
        sendError(QStringLiteral("a line too long was dropped"));
    // A closed input ends a search that would never end by itself; a bounded
    // one still answers, so a piped script gets its moves.
    if (input->atEnd() && endless && !stopRequested) {
        stopRequested = true;
        AbstractEngine::breakThinking = true;
    }
}
