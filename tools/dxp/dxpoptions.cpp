#include "dxpoptions.h"

#include "argreader.h"
#include "dxplink.h"
#include "levels.h"
#include "notation.h"
#include "positioncheck.h"

#include <algorithm>

const char* const DxpUsage =
    "usage: tavelo-dxp --listen PORT [--bind ADDR] [--games G] [common options]\n"
    "       tavelo-dxp --connect HOST:PORT [--games G] [--minutes M] [--moves N]\n"
    "                  [--fen FEN] [common options]\n"
    "common options: [--name NAME] [--depth D] [--pdn FILE]\n"
    "                [--engine master|classic] [--threads T]\n"
    "                [--request-limit S] [--grace S] [--move-limit S]\n"
    "Plays International draughts on 10 squares over DamExchange (DXP).\n"
    "--listen: the follower, waiting on 127.0.0.1 (or --bind ADDR) for game\n"
    "  requests, one connection at a time; PORT 0 takes a free port. It prints\n"
    "  'listening on ADDR:PORT' and serves until G games are played (default: no end).\n"
    "--connect: the initiator, requesting G games (default 2) with colours\n"
    "  alternating, M minutes for every N moves (default 5 for 75), from FEN if given.\n"
    "--name: up to 32 characters (default Tavelo); --depth D: think D plies a move\n"
    "  instead of by the clock; --pdn FILE: append every game to FILE in PDN.\n"
    "--engine: the master player (default) or the game's levels' search (classic);\n"
    "  --threads T: the master player's search threads, 1 to 8 (default: one a\n"
    "  core, up to 8).\n"
    "Time limits, in seconds: --request-limit (default 30) for a game request,\n"
    "  or the answer to ours; --grace (default 30) past the peer's clock before it\n"
    "  loses on time; --move-limit (default 300) for a move when there is no clock\n"
    "  (with --depth, or a request without time).\n";

namespace {

// A day: any limit longer is no limit against a peer that has gone silent.
constexpr int MaxSeconds = 86400;

} // namespace

bool parseDxpArgs(const QStringList& args, DxpOptions& out, QString& error)
{
    out = DxpOptions();
    out.config.threads = levels::defaultThreads();
    bool listen = false;
    bool connect = false;
    bool gamesGiven = false;
    QStringList initiatorOnly;
    bool bindGiven = false;
    QString fen;
    ArgReader r(args);
    while (r.next()) {
        const QString& opt = r.option();
        QString val;
        auto value = [&]() { return r.value(val, error); };
        auto number = [&](int min, int max, int& n) {
            if (!value())
                return false;
            if (!ArgReader::readCount(val, max, n) || n < min) {
                error = QStringLiteral("%1 '%2' is not a whole number from %3 to %4").arg(opt, notation::excerpt(val)).arg(min).arg(max);
                return false;
            }
            return true;
        };
        int n = 0;
        if (opt == QLatin1String("--help") || opt == QLatin1String("-h")) {
            out.help = true;
            return true;
        } else if (opt == QLatin1String("--listen")) {
            if (!number(0, 65535, n))
                return false;
            listen = true;
            out.port = quint16(n);
        } else if (opt == QLatin1String("--connect")) {
            if (!value() || !parseHostPort(val, out.host, out.port, error))
                return false;
            connect = true;
        } else if (opt == QLatin1String("--bind")) {
            if (!value())
                return false;
            // An address, not a name: what is listened on is never left to a resolver.
            if (!out.bind.setAddress(val)) {
                error = QStringLiteral("--bind '%1' is not an IP address").arg(notation::excerpt(val));
                return false;
            }
            bindGiven = true;
        } else if (opt == QLatin1String("--games")) {
            if (!number(1, 1000000, out.config.games))
                return false;
            gamesGiven = true;
        } else if (opt == QLatin1String("--minutes")) {
            if (!number(0, 999, out.config.minutes))
                return false;
            initiatorOnly << opt;
        } else if (opt == QLatin1String("--moves")) {
            if (!number(0, 999, out.config.moves))
                return false;
            initiatorOnly << opt;
        } else if (opt == QLatin1String("--fen")) {
            if (!value())
                return false;
            fen = val;
            initiatorOnly << opt;
        } else if (opt == QLatin1String("--name")) {
            if (!value())
                return false;
            const QByteArray name = val.toLatin1();
            if (name.isEmpty() || name.size() > DxpMessage::NameWidth
                || !std::all_of(val.begin(), val.end(), [](QChar c) { return c >= u' ' && c <= u'~'; })) {
                error = QStringLiteral("--name is 1 to %1 printable ASCII characters").arg(DxpMessage::NameWidth);
                return false;
            }
            out.config.name = name;
        } else if (opt == QLatin1String("--depth")) {
            if (!number(1, DxpConfig::MaxDepth, out.config.depth))
                return false;
        } else if (opt == QLatin1String("--engine")) {
            if (!value())
                return false;
            if (val == QLatin1String("master")) {
                out.config.engine = ComputerPlayer::Engine::Master;
            } else if (val == QLatin1String("classic")) {
                out.config.engine = ComputerPlayer::Engine::Classic;
            } else {
                error = QStringLiteral("--engine '%1' is not master or classic").arg(notation::excerpt(val));
                return false;
            }
        } else if (opt == QLatin1String("--threads")) {
            if (!number(1, ComputerPlayer::MaxThreads, out.config.threads))
                return false;
        } else if (opt == QLatin1String("--request-limit")) {
            if (!number(1, MaxSeconds, out.config.requestSeconds))
                return false;
        } else if (opt == QLatin1String("--grace")) {
            if (!number(0, MaxSeconds, out.config.graceSeconds))
                return false;
        } else if (opt == QLatin1String("--move-limit")) {
            if (!number(1, MaxSeconds, out.config.moveSeconds))
                return false;
        } else if (opt == QLatin1String("--pdn")) {
            if (!value())
                return false;
            if (val.isEmpty()) {
                error = QStringLiteral("--pdn needs a file name");
                return false;
            }
            out.config.pdnFile = val;
        } else {
            error = QStringLiteral("unknown argument '%1'").arg(notation::excerpt(r.argument()));
            return false;
        }
    }
    if (listen == connect) {
        error = QStringLiteral("one of --listen PORT or --connect HOST:PORT is needed");
        return false;
    }
    out.follower = listen;
    if (listen && !initiatorOnly.isEmpty()) {
        error = QStringLiteral("%1 is the initiator's (--connect)").arg(initiatorOnly.first());
        return false;
    }
    if (connect && bindGiven) {
        error = QStringLiteral("--bind is the follower's (--listen)");
        return false;
    }
    if (listen && !gamesGiven)
        out.config.games = 0;
    if (connect && !gamesGiven)
        out.config.games = 2;
    if (!fen.isEmpty()) {
        QString why;
        if (!notation::parseFen(fen, 10, out.config.start, why)) {
            error = QStringLiteral("--fen: ") + why;
            return false;
        }
        why = checkStartPosition(out.config.start);
        if (!why.isEmpty()) {
            error = QStringLiteral("--fen: ") + why;
            return false;
        }
        out.config.setUp = true;
    }
    return true;
}
