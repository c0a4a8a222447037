#ifndef TAVELO_DXPSESSION_H
#define TAVELO_DXPSESSION_H

#include "board.h"
#include "computerplayer.h"
#include "dxpmessage.h"
#include "game.h"
#include "gameclock.h"
#include "gameresult.h"
#include "loglimit.h"
#include "thinkstatistic.h"
#include "uiseam.h"

#include <QList>

#include <functional>

class DxpLink;

// The 50 squares of a set-up request.
QByteArray dxpSquares(const board& b);

// What a session plays with.
struct DxpConfig {
    static constexpr int MaxDepth = 30;

    QByteArray name = "Tavelo";
    int depth = 0;   // a fixed depth for every move instead of the clock; 0: the clock
    ComputerPlayer::Engine engine = ComputerPlayer::Engine::Master;
    int threads = 1; // of the master player
    QString pdnFile; // each game is appended here
    int games = 1;   // the initiator's match; the follower's games before it stops (0: no end)
    // The initiator's game request.
    int minutes = 5;
    int moves = 75;
    bool setUp = false;
    board start{10};
    // Time limits in seconds: the follower's wait for a game request and the
    // initiator's for an answer; the grace past a peer's clock before it loses
    // on time; a peer's time a move when there is no clock to hold it to (a
    // request without time, or our moves played by depth).
    int requestSeconds = 30;
    int graceSeconds = 30;
    int moveSeconds = 300;
};

// Tavelo as a DamExchange engine: International rules on 10 squares. The
// follower answers game requests on a link and plays the games; the initiator
// requests them. Every message received is checked, every move against the
// legal list; what cannot be read or played gets a CHAT saying why, and a
// GAMEEND when it leaves the game nowhere to go. A move is the peer's only
// while the peer is to move: one read while we are to move (in the search's
// event processing, or before our reply is sent) is out of turn. No wait for
// the peer is without end: a connection that requests no game, and a peer
// that lets its clock run out, are given up on. The log is limited, so a peer
// cannot fill the disk with it.
class DxpSession : public UiSeam {
public:
    using Output = std::function<void(const QString&)>;
    // False when the line could not be written.
    using Results = std::function<bool(const QString&)>;

    // `out` gets one line per game played, `log` what happened on the way;
    // `clock` (by default the steady clock) times the game, the search and the waits for the peer.
    DxpSession(const DxpConfig& config, Results out, Output log, GameClock::Clock clock = GameClock::Clock());
    ~DxpSession() override;

    // Follower: serves the link until it closes, the peer requests no game in
    // time, or the games are played.
    void serve(DxpLink* link);
    // Initiator: plays the match; false when the link failed, the follower
    // refused, went silent or a game broke off.
    bool runMatch(DxpLink* link);

    int gamesPlayed() const { return played; }
    // A result could not be written (to standard output or the PDN file): the
    // session stops, and the tool must not end with success.
    bool failed() const { return failure; }
    bool done() const { return failure || (config.games > 0 && played >= config.games); }

    int message(Kind kind, QObject* parent, const QString& caption, const QString& text, int buttons) override;
    void beep() override {}
    void processEvents() override;

private:
    enum class Phase { Idle, Playing };
    enum class Next { Message, Bad, Closed, Timeout };

    Next nextMessage(DxpMessage& m, qint64 timeoutMs);
    void note(const QString& kind, const QString& line);
    void send(const DxpMessage& m);
    void sendEnd(const GameResult& r);
    void chat(const QString& kind, const QString& text);
    void badInput(const QString& why);
    void answerIdle(const DxpMessage& m);
    void answerInGame(const DxpMessage& m);
    void answerAside(const DxpMessage& m);
    bool acceptRequest(const DxpMessage& m);
    void startGame(bool white, const board& start, int minutes, int moves, const QByteArray& peer);
    void playGame();
    bool gameOver();
    void think();
    void listen();
    bool peerHasClock() const;
    qint64 peerMoveLimit() const;
    void peerOutOfTime(qint64 limitMs);
    void peerMove(const DxpMessage& m);
    void peerEnds(const DxpMessage& m);
    void abortGame(const QString& why);
    void finishGame(const GameResult& r, const QString& note);
    void fail(const QString& why);
    bool awaitEnd();
    int stopCode() const;

    DxpConfig config;
    GameClock::Clock waitClock; // times the waits for the peer
    Results out;
    LogLimit logs;
    DxpLink* link = nullptr;
    bool lost = false; // the link dropped the peer for leaving its answers unread
    DxpDecoder decoder;

    Game game;
    ComputerPlayer player{Rules::International};
    thinkStatistic& stat = player.statistic();
    GameClock clock;
    GameClock peerClock;   // the peer's, under the same control
    qint64 peerTurnStart = 0; // when the peer's move began to be waited for

    Phase phase = Phase::Idle;
    bool white = true; // our colour
    bool searching = false;
    bool endSent = false;   // our GAMEEND of the last game
    bool endHeard = false;  // the peer's GAMEEND of the last game
    bool peerStops = false; // the peer wants no more games
    bool broken = false;    // the last game ended on a fault
    bool failure = false;   // a result could not be written
    int played = 0;
};

#endif
