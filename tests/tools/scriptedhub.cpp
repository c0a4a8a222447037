// A Hub engine for the match's tests: it plays the first legal move, and on
// cue crashes, hangs (with a child of its own in its group), plays an illegal
// or an unreadable move, or never finishes its handshake. It speaks
// International rules on 10 squares, and with --boards every rule set and size
// (the sizes of --sizes 6,10 only).
//
//   scripted-hub [--name N] [--log FILE] [--once FILE] [--pids FILE] [--boards [--sizes S,S…]]
//                [--crash-at G | --hang-at G | --illegal-at G | --garbage-at G | --silent]
//
// G counts the `go think`s of the process from 1; 0 is every one. With --once FILE it misbehaves
// only while FILE does not exist, and makes it when it does. --log appends every
// line it reads to FILE; --pids writes its own and its child's process ids.
#include "hubprotocol.h"

#include "movegen.h"
#include "notation.h"
#include "position.h"

#include <QFile>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

enum class Fault { None, Crash, Hang, Illegal, Garbage, Silent };

QString logFile;

void say(const QString& line)
{
    std::cout << line.toStdString() << std::endl;
}

void logLine(const std::string& line)
{
    if (logFile.isEmpty())
        return;
    QFile f(logFile);
    if (f.open(QIODevice::Append))
        f.write(QByteArray::fromStdString(line) + '\n');
}

[[noreturn]] void hang(const QString& pids)
{
    // Deaf to a polite end: only a kill stops it, and its child too.
    std::signal(SIGTERM, SIG_IGN);
    const pid_t kid = fork();
    if (kid == 0) {
        std::signal(SIGTERM, SIG_IGN);
        while (true)
            pause();
    }
    if (!pids.isEmpty()) {
        QFile f(pids);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray::number(getpid()) + ' ' + QByteArray::number(kid) + '\n');
    }
    while (true)
        pause();
}

} // namespace

int main(int argc, char** argv)
{
    QString name = QStringLiteral("Scripted");
    QString once;
    QString pids;
    Fault fault = Fault::None;
    int at = -1;
    bool boards = false;
    QString sizes;
    Rules rules = Rules::International;
    int size = HubBoardSize;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--silent") {
            fault = Fault::Silent;
            continue;
        }
        if (a == "--boards") {
            boards = true;
            continue;
        }
        if (i + 1 >= argc)
            break;
        const QString v = QString::fromLocal8Bit(argv[++i]);
        if (a == "--name") name = v;
        else if (a == "--log") logFile = v;
        else if (a == "--once") once = v;
        else if (a == "--pids") pids = v;
        else if (a == "--sizes") sizes = v;
        else if (a == "--crash-at") { fault = Fault::Crash; at = v.toInt(); }
        else if (a == "--hang-at") { fault = Fault::Hang; at = v.toInt(); }
        else if (a == "--illegal-at") { fault = Fault::Illegal; at = v.toInt(); }
        else if (a == "--garbage-at") { fault = Fault::Garbage; at = v.toInt(); }
    }
    if (!once.isEmpty() && QFile::exists(once))
        fault = Fault::None;

    board position(HubBoardSize);
    int gos = 0;
    std::string raw;
    while (std::getline(std::cin, raw)) {
        logLine(raw);
        HubLine l;
        QString error;
        if (!parseHubLine(QString::fromStdString(raw), l, error))
            continue;
        if (l.command == u"hub") {
            if (fault == Fault::Silent)
                hang(pids);
            say(QStringLiteral("id name=%1 version=0.1").arg(name));
            say(QStringLiteral("param name=threads value=1 type=int min=1 max=4"));
            if (boards) {
                say(QStringLiteral("param name=rules value=international type=enum values=\"international american polish\""));
                say(sizes.isEmpty() ? QStringLiteral("param name=size value=10 type=int min=6 max=12")
                                    : QStringLiteral("param name=size value=10 type=enum values=\"%1\"")
                                          .arg(sizes.replace(u',', u' ')));
            }
            say(QStringLiteral("wait"));
        } else if (l.command == u"init") {
            say(QStringLiteral("ready"));
        } else if (l.command == u"set-param" && boards) {
            if (l.value(QStringLiteral("name")) == u"rules")
                notation::parseRules(l.value(QStringLiteral("value")), rules);
            else if (l.value(QStringLiteral("name")) == u"size")
                size = l.value(QStringLiteral("value")).toInt();
            position = board(size);
        } else if (l.command == u"new-game") {
            position = board(size);
        } else if (l.command == u"pos") {
            board b(size);
            if (l.has(QStringLiteral("pos")) && !parseHubPosition(l.value(QStringLiteral("pos")), b, error, size)) {
                say(QStringLiteral("error message=\"%1\"").arg(error));
                continue;
            }
            const MoveGenerator generator(rules);
            for (const QString& m : l.value(QStringLiteral("moves")).split(u' ', Qt::SkipEmptyParts)) {
                const LegalMoves legal = generator.describe(Position(b));
                const int i = findHubMove(m, legal, size);
                if (i < 0)
                    break;
                b = MoveGenerator::played(b, legal[i]);
            }
            position = b;
        } else if (l.command == u"go") {
            ++gos;
            const bool now = at == 0 || gos == at;
            if (now && !once.isEmpty()) {
                QFile mark(once);
                mark.open(QIODevice::WriteOnly);
            }
            if (now && fault == Fault::Crash)
                std::abort();
            if (now && fault == Fault::Hang)
                hang(pids);
            say(QStringLiteral("info depth=3 score=0.00 nodes=42 time=0.001"));
            if (now && fault == Fault::Illegal) {
                say(QStringLiteral("done move=1-2"));
                continue;
            }
            if (now && fault == Fault::Garbage) {
                say(QStringLiteral("done move=banana"));
                continue;
            }
            const LegalMoves legal = MoveGenerator(rules).describe(Position(position));
            say(legal.isEmpty() ? QStringLiteral("done") : QStringLiteral("done move=") + formatHubMove(legal.first(), size));
        } else if (l.command == u"quit") {
            return 0;
        }
    }
    return 0;
}
