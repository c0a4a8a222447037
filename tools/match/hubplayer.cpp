#include "hubplayer.h"

#include "game.h"
#include "notation.h"

#include <cstdio>

namespace {

QString seconds(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 3);
}

} // namespace

HubPlayer::HubPlayer(const MatchLevel& l, const MatchOptions& o)
    : level(l), opt(o), log([](const QString& line) { std::fprintf(stderr, "tavelo-match: %s\n", qPrintable(line)); })
{
}

HubPlayer::~HubPlayer()
{
    if (process.running()) {
        send(QStringLiteral("quit"));
        process.finish(opt.hubGraceMs);
    }
}

QString HubPlayer::name() const
{
    return id.isEmpty() ? QStringLiteral("hub:") + level.hubCommand.join(u' ') : id;
}

bool HubPlayer::send(const QString& command, const QList<QPair<QString, QString>>& args)
{
    return sendLine(formatHubLine(command, args));
}

bool HubPlayer::sendLine(const QString& line)
{
    return process.writeLine(line.toUtf8(), ChildProcess::steadyMs() + opt.hubGraceMs);
}

HubPlayer::Answer HubPlayer::failed(Answer::Kind kind, const QString& detail)
{
    Answer a;
    a.kind = kind;
    if (kind == Answer::Kind::Crashed) {
        // Its output has closed: it is ending, and says how.
        process.finish(opt.hubGraceMs);
        a.detail = process.exitText().isEmpty() ? detail : QStringLiteral("%1, %2").arg(detail, process.exitText());
    } else {
        process.kill();
        a.detail = detail;
    }
    return a;
}

bool HubPlayer::takes(const QString& name, const QString& value) const
{
    const auto it = params.find(name);
    if (it == params.end())
        return false;
    const HubLine& p = *it;
    if (p.has(QStringLiteral("values")))
        return p.value(QStringLiteral("values")).split(u' ', Qt::SkipEmptyParts).contains(value);
    if (p.has(QStringLiteral("min")) || p.has(QStringLiteral("max"))) {
        bool ok = false;
        const qint64 v = value.toLongLong(&ok);
        const qint64 low = p.has(QStringLiteral("min")) ? p.value(QStringLiteral("min")).toLongLong() : v;
        const qint64 high = p.has(QStringLiteral("max")) ? p.value(QStringLiteral("max")).toLongLong() : v;
        return ok && v >= low && v <= high;
    }
    return true;
}

HubPlayer::Answer HubPlayer::waitFor(const QString& command, qint64 deadline, const std::atomic<bool>* abandon,
                                     HubLine& found)
{
    const qint64 started = ChildProcess::steadyMs();
    while (true) {
        QByteArray raw;
        switch (process.readLine(raw, deadline, abandon)) {
        case ChildProcess::Read::Line:
            break;
        case ChildProcess::Read::Closed:
            return failed(Answer::Kind::Crashed, QStringLiteral("its engine crashed"));
        case ChildProcess::Read::Timeout:
            return failed(Answer::Kind::Hung, QStringLiteral("its engine hung: no %1 in %2 s")
                                                  .arg(command, seconds(ChildProcess::steadyMs() - started)));
        case ChildProcess::Read::Abandoned:
            return failed(Answer::Kind::Abandoned, QStringLiteral("abandoned"));
        }
        const QString text = QString::fromUtf8(raw);
        HubLine l;
        QString why;
        if (!parseHubLine(text, l, why)) {
            log.write(QStringLiteral("%1 wrote an unreadable line").arg(name()),
                      QStringLiteral("%1 wrote an unreadable line: %2").arg(name(), notation::excerpt(text)));
            continue;
        }
        if (l.command == command) {
            found = l;
            return Answer();
        }
        if (l.command == u"id") {
            const QString n = l.value(QStringLiteral("name"));
            const QString v = l.value(QStringLiteral("version"));
            if (!n.isEmpty())
                id = notation::excerpt(v.isEmpty() ? n : n + u' ' + v);
        } else if (l.command == u"param") {
            params.insert(l.value(QStringLiteral("name")), l);
        } else if (l.command == u"info") {
            lastDepth = l.value(QStringLiteral("depth")).toInt();
            lastNodes = l.value(QStringLiteral("nodes")).toLongLong();
        } else if (l.command == u"error") {
            log.write(QStringLiteral("%1 says").arg(name()),
                      QStringLiteral("%1 says: %2").arg(name(), notation::excerpt(l.value(QStringLiteral("message")))));
        }
    }
}

HubPlayer::Answer HubPlayer::handshake(const std::atomic<bool>* abandon)
{
    id.clear();
    params.clear();
    QString why;
    if (!process.start(level.hubCommand, why))
        return failed(Answer::Kind::Crashed, QStringLiteral("its engine could not be started: %1").arg(why));
    const qint64 deadline = ChildProcess::steadyMs() + opt.hubTimeoutMs;
    HubLine l;
    if (!send(QStringLiteral("hub")))
        return failed(Answer::Kind::Crashed, QStringLiteral("its engine closed its input"));
    Answer a = waitFor(QStringLiteral("wait"), deadline, abandon, l);
    if (a.kind != Answer::Kind::Move)
        return a;
    // One thread unless told otherwise, so that a match is fair.
    QList<QList<QPair<QString, QString>>> settings;
    if (params.contains(QStringLiteral("threads")))
        settings.append({{QStringLiteral("name"), QStringLiteral("threads")},
                         {QStringLiteral("value"), QString::number(opt.threads)}});
    if (opt.giveAway) {
        if (!takes(QStringLiteral("variant"), QStringLiteral("losing"))) {
            process.kill();
            a.kind = Answer::Kind::Crashed;
            a.detail = QStringLiteral("its engine cannot play the give-away game: it announces no variant=losing");
            return a;
        }
        settings.append({{QStringLiteral("name"), QStringLiteral("variant")}, {QStringLiteral("value"), QStringLiteral("losing")}});
    }
    // The protocol's own board needs no word; any other must be announced.
    if (opt.rules != Rules::International || opt.size != HubBoardSize) {
        const QString rules = notation::rulesName(opt.rules);
        const QString size = QString::number(opt.size);
        if (!takes(QStringLiteral("rules"), rules) || !takes(QStringLiteral("size"), size)) {
            process.kill();
            a.kind = Answer::Kind::Crashed;
            a.detail = QStringLiteral("its engine cannot play %1 rules on %2 squares: it announces no %3")
                           .arg(rules, size,
                                takes(QStringLiteral("rules"), rules) ? QStringLiteral("size=") + size
                                                                        : QStringLiteral("rules=") + rules);
            return a;
        }
        settings.append({{QStringLiteral("name"), QStringLiteral("rules")}, {QStringLiteral("value"), rules}});
        settings.append({{QStringLiteral("name"), QStringLiteral("size")}, {QStringLiteral("value"), size}});
    }
    for (const auto& s : settings)
        if (!send(QStringLiteral("set-param"), s))
            return failed(Answer::Kind::Crashed, QStringLiteral("its engine closed its input"));
    if (!send(QStringLiteral("init")))
        return failed(Answer::Kind::Crashed, QStringLiteral("its engine closed its input"));
    return waitFor(QStringLiteral("ready"), deadline, abandon, l);
}

HubPlayer::Answer HubPlayer::newGame(const std::atomic<bool>* abandon)
{
    if (!process.running()) {
        const Answer a = handshake(abandon);
        if (a.kind != Answer::Kind::Move)
            return a;
    }
    if (!send(QStringLiteral("new-game")) || !send(QStringLiteral("level"), level.hubLimit.levelArgs()))
        return failed(Answer::Kind::Crashed, QStringLiteral("its engine closed its input"));
    return Answer();
}

HubPlayer::Answer HubPlayer::think(const Game& game, const std::atomic<bool>* abandon)
{
    QList<QPair<QString, QString>> pos{{QStringLiteral("pos"), formatHubPosition(game.position(0).view())}};
    QStringList moves;
    for (int i = 1; i <= game.cursor(); ++i) {
        LegalMove m;
        game.describedMove(i, m);
        moves.append(formatHubMove(m, game.size()));
    }
    if (!moves.isEmpty())
        pos.append({QStringLiteral("moves"), moves.join(u' ')});
    if (!send(QStringLiteral("pos"), pos) || !sendLine(QStringLiteral("go think")))
        return failed(Answer::Kind::Crashed, QStringLiteral("its engine closed its input"));
    lastDepth = 0;
    lastNodes = 0;
    HubLine done;
    const qint64 deadline = ChildProcess::steadyMs() + level.hubLimit.hangMs(opt.hubGraceMs, opt.hubTimeoutMs);
    Answer a = waitFor(QStringLiteral("done"), deadline, abandon, done);
    if (a.kind != Answer::Kind::Move)
        return a;
    a.move = done.value(QStringLiteral("move"));
    a.depth = lastDepth;
    a.nodes = lastNodes;
    return a;
}
