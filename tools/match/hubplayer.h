#ifndef TAVELO_HUBPLAYER_H
#define TAVELO_HUBPLAYER_H

#include "board.h"
#include "childprocess.h"
#include "hubprotocol.h"
#include "loglimit.h"
#include "matchoptions.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>

class Game;

// An outside engine playing one side of a job's games, spoken to as a Hub GUI
// speaks to it: `hub` and its `id`, `param`s and `wait`; the parameters the
// match needs; `init` and `ready`; then for each game `new-game` and `level`,
// and for each move `pos` and `go think`, answered by `done move=…`. The
// process is started for the first game and again after a crash or a hang;
// the games between reuse it.
class HubPlayer {
public:
    // How a game's start or a move went.
    struct Answer {
        enum class Kind { Move, Crashed, Hung, Abandoned };
        Kind kind = Kind::Move;
        QString move;   // the move as the engine wrote it
        QString detail; // what went wrong, for the game's line
        int depth = 0;  // of its last `info`
        qint64 nodes = 0;
    };

    HubPlayer(const MatchLevel& level, const MatchOptions& opt);
    // Says `quit`, and kills what has not ended within the grace.
    ~HubPlayer();
    HubPlayer(const HubPlayer&) = delete;
    HubPlayer& operator=(const HubPlayer&) = delete;

    // Starts the engine and shakes hands unless it runs already, then starts a
    // game. An engine that cannot play the match (a parameter it lacks) is a
    // crash whose detail says why.
    Answer newGame(const std::atomic<bool>* abandon = nullptr);
    // Its move in the game's position shown, told as the game's start and the moves since.
    Answer think(const Game& game, const std::atomic<bool>* abandon = nullptr);

    // The name its `id` gave ("Tavelo 1.0.3"), or the command until it has sent one.
    QString name() const;

private:
    Answer handshake(const std::atomic<bool>* abandon);
    bool send(const QString& command, const QList<QPair<QString, QString>>& args = {});
    bool sendLine(const QString& line);
    // Reads lines until one whose command is `command`, which it leaves in `found`.
    Answer waitFor(const QString& command, qint64 deadline, const std::atomic<bool>* abandon, HubLine& found);
    Answer failed(Answer::Kind kind, const QString& detail);
    // Whether the engine announced `name` and takes `value` for it.
    bool takes(const QString& name, const QString& value) const;

    MatchLevel level;
    const MatchOptions& opt;
    ChildProcess process;
    LogLimit log;
    QString id;
    // Each parameter the engine announced, as its `param` line said it.
    QHash<QString, HubLine> params;
    int lastDepth = 0;
    qint64 lastNodes = 0;
};

#endif
