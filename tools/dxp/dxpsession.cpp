#include "dxpsession.h"

#include "bestline.h"
#include "drawrule.h"
#include "dxplink.h"
#include "notation.h"
#include "pdn.h"
#include "position.h"
#include "positioncheck.h"
#include "score.h"

#include <QDate>
#include <QSet>

#include <algorithm>
#include <limits>

namespace {

constexpr int BoardSize = 10;
// The random range of the timed levels: enough to vary the play, too little to weaken it.
constexpr int RandRange = 5;

int square(const XY& p)
{
    return notation::squareNumber(p, BoardSize);
}

QString colourName(bool white)
{
    return white ? QStringLiteral("White") : QStringLiteral("Black");
}

QString moveName(const DxpMessage& m)
{
    QString s = QString::number(m.from) + QLatin1Char(m.taken.isEmpty() ? '-' : 'x') + QString::number(m.to);
    for (int t : m.taken)
        s += QStringLiteral("x%1").arg(t);
    return s;
}

// The position of a request: square i + 1 is squares[i].
board requestedPosition(const DxpMessage& m)
{
    board b(BoardSize);
    b.clear();
    b.whiteToMove = m.whiteToMove ? 1 : 0;
    for (int i = 0; i < DxpMessage::Squares; ++i) {
        XY p;
        notation::squareXY(i + 1, BoardSize, p);
        switch (m.squares[i]) {
        case 'w': *b.Get(p) = WhiteMan; break;
        case 'z': *b.Get(p) = BlackMan; break;
        case 'W': *b.Get(p) = WhiteKing; break;
        case 'Z': *b.Get(p) = BlackKing; break;
        default: break;
        }
    }
    return b;
}

// GAMEEND's reason for a result, said by the player of `white`'s colour, and
// back: a result as the other side's GAMEEND says it, from its own side.
int endReason(const GameResult& r, bool white)
{
    switch (r.outcome()) {
    case GameResult::Outcome::WhiteWins: return white ? DxpMessage::IWin : DxpMessage::ILose;
    case GameResult::Outcome::BlackWins: return white ? DxpMessage::ILose : DxpMessage::IWin;
    case GameResult::Outcome::Draw: return DxpMessage::Draw;
    case GameResult::Outcome::Unknown: break;
    }
    return DxpMessage::Unknown;
}

GameResult resultOfEnd(int reason, bool white)
{
    GameResult::Outcome o = GameResult::Outcome::Unknown;
    if (reason == DxpMessage::Draw)
        o = GameResult::Outcome::Draw;
    else if (reason == DxpMessage::IWin || reason == DxpMessage::ILose)
        o = (reason == DxpMessage::IWin) == white ? GameResult::Outcome::WhiteWins : GameResult::Outcome::BlackWins;
    return GameResult(o, GameResult::Reason::Announced);
}

} // namespace

QByteArray dxpSquares(const board& b)
{
    QByteArray s;
    for (int n = 1; n <= DxpMessage::Squares; ++n) {
        XY p;
        notation::squareXY(n, BoardSize, p);
        const unsigned char c = *b.Get(p);
        if (c & CellWhite)
            s += (c & CellKing) ? 'W' : 'w';
        else if (c & CellBlack)
            s += (c & CellKing) ? 'Z' : 'z';
        else
            s += 'e';
    }
    return s;
}

DxpSession::DxpSession(const DxpConfig& c, Results o, Output l, GameClock::Clock now)
    : config(c), waitClock(now ? now : GameClock::Clock(thinkStatistic::steadyMs)), out(std::move(o)),
      logs(std::move(l), waitClock), clock(now), peerClock(now)
{
    if (now)
        stat.setClock(now);
    player.setEngine(config.engine);
    player.setThreads(config.threads);
    UiSeam::install(this);
}

DxpSession::~DxpSession()
{
    UiSeam::install(nullptr);
}

int DxpSession::message(Kind, QObject*, const QString& caption, const QString& text, int)
{
    note(QStringLiteral("engine warning"), QStringLiteral("%1: %2").arg(caption, text));
    return Ok;
}

void DxpSession::note(const QString& kind, const QString& line)
{
    logs.write(kind, line);
}

void DxpSession::send(const DxpMessage& m)
{
    if (lost)
        return;
    if (!link->write(encodeDxp(m))) {
        lost = true;
        note(QStringLiteral("disconnected"), QStringLiteral("disconnected: the peer leaves what it is sent unread"));
    }
}

// Every GAMEEND of ours marks the game as ended from our side.
void DxpSession::sendEnd(const GameResult& r)
{
    send(DxpMessage::gameEnd(endReason(r, white), stopCode()));
    endSent = true;
}

// `kind` sorts the line for the log's limit.
void DxpSession::chat(const QString& kind, const QString& text)
{
    note(QStringLiteral("to peer: ") + kind, QStringLiteral("to peer: ") + text);
    send(DxpMessage::chat(text.toLatin1()));
}

int DxpSession::stopCode() const
{
    // The initiator's last game, or the follower's: no more.
    return played + 1 >= config.games && config.games > 0 ? 1 : 0;
}

// The next whole message, reading the link as need be. A message that cannot
// be read is answered here (Bad); Closed when the link closed, Timeout when
// nothing came within timeoutMs (negative: no limit).
DxpSession::Next DxpSession::nextMessage(DxpMessage& m, qint64 timeoutMs)
{
    const qint64 start = waitClock();
    while (true) {
        if (lost)
            return Next::Closed;
        QString error;
        const DxpDecoder::Status s = decoder.next(m, error);
        if (s == DxpDecoder::Message)
            return Next::Message;
        if (s == DxpDecoder::Error) {
            badInput(error);
            return Next::Bad;
        }
        logs.tick();
        qint64 left = -1;
        if (timeoutMs >= 0) {
            left = timeoutMs - (waitClock() - start);
            if (left <= 0)
                return Next::Timeout;
        }
        QByteArray data;
        if (link->read(data, int(std::min<qint64>(left, std::numeric_limits<int>::max()))))
            decoder.feed(data);
        else if (!link->isOpen())
            return Next::Closed;
    }
}

// A message that cannot be read may have been a move: a game cannot go on after it.
void DxpSession::badInput(const QString& why)
{
    chat(QStringLiteral("malformed message"), QStringLiteral("malformed message: ") + why);
    if (phase == Phase::Playing)
        abortGame(QStringLiteral("malformed message: ") + why);
}

// What needs the same answer at any time.
void DxpSession::answerAside(const DxpMessage& m)
{
    switch (m.type) {
    case DxpMessage::Chat:
        note(QStringLiteral("peer says"), QStringLiteral("peer says: ") + printableDxp(m.text));
        break;
    case DxpMessage::BackReq:
        send(DxpMessage::backAcc(1)); // take-backs are not supported
        break;
    case DxpMessage::GameReq:
        chat(QStringLiteral("a game is running"), QStringLiteral("a game is running: request refused"));
        send(DxpMessage::gameAcc(config.name, DxpMessage::Refused));
        break;
    default:
        note(QStringLiteral("unexpected message ignored"),
             QStringLiteral("unexpected %1 message ignored").arg(QLatin1Char(char(m.type))));
        break;
    }
}

void DxpSession::serve(DxpLink* l)
{
    link = l;
    lost = false;
    decoder.clear();
    phase = Phase::Idle;
    // Chatter and refused requests do not put off the end of the wait: only a game does.
    qint64 idleSince = waitClock();
    const qint64 wait = qint64(config.requestSeconds) * 1000;
    while (!done()) {
        DxpMessage m;
        const qint64 left = wait - (waitClock() - idleSince);
        const Next n = left > 0 ? nextMessage(m, left) : Next::Timeout;
        if (n == Next::Closed)
            break;
        if (n == Next::Timeout) {
            chat(QStringLiteral("no game request"),
                 QStringLiteral("no game request in %1 s: closing the connection").arg(config.requestSeconds));
            break;
        }
        if (n == Next::Message) {
            const int before = played;
            answerIdle(m);
            if (played != before)
                idleSince = waitClock();
        }
    }
    logs.flush();
    link = nullptr;
}

void DxpSession::answerIdle(const DxpMessage& m)
{
    switch (m.type) {
    case DxpMessage::GameReq:
        if (acceptRequest(m))
            playGame();
        break;
    case DxpMessage::Move:
        chat(QStringLiteral("no game is running"), QStringLiteral("no game is running: move %1 ignored").arg(moveName(m)));
        break;
    case DxpMessage::GameEnd:
        break; // the answer to the GAMEEND that ended the last game
    default:
        answerAside(m);
        break;
    }
}

bool DxpSession::acceptRequest(const DxpMessage& m)
{
    if (m.version != DxpMessage::Version) {
        chat(QStringLiteral("protocol version"),
             QStringLiteral("protocol version %1 is not spoken here, only 01").arg(m.version, 2, 10, QLatin1Char('0')));
        send(DxpMessage::gameAcc(config.name, DxpMessage::RefusedVersion));
        return false;
    }
    board start(BoardSize);
    if (m.setUp) {
        start = requestedPosition(m);
        const QString why = checkStartPosition(start);
        if (!why.isEmpty()) {
            chat(QStringLiteral("game refused"), QStringLiteral("game refused: ") + why);
            send(DxpMessage::gameAcc(config.name, DxpMessage::Refused));
            return false;
        }
    }
    send(DxpMessage::gameAcc(config.name, DxpMessage::Accepted));
    startGame(m.whiteFollower, start, m.minutes, m.moves, m.name);
    return true;
}

void DxpSession::startGame(bool weWhite, const board& start, int minutes, int moves, const QByteArray& peer)
{
    white = weWhite;
    game.start(Rules::International, BoardSize, false, Position(start));
    player.newGame();
    clock.setControl(qint64(minutes) * 60000, moves, 0);
    peerClock.setControl(qint64(minutes) * 60000, moves, 0);
    peerTurnStart = waitClock();
    endSent = endHeard = broken = false;
    phase = Phase::Playing;

    Game::Tags& tags = game.tags;
    tags.event = QStringLiteral("DXP match");
    tags.date = QDate::currentDate();
    tags.round = played + 1;
    const QString peerName = printableDxp(peer).trimmed();
    tags.white = white ? printableDxp(config.name) : peerName;
    tags.black = white ? peerName : printableDxp(config.name);
    note(QString(), QStringLiteral("game %1: %2 (White) - %3 (Black), %4 minutes for %5 moves")
            .arg(tags.round)
            .arg(tags.white, tags.black)
            .arg(minutes)
            .arg(moves));
}

void DxpSession::playGame()
{
    while (phase == Phase::Playing) {
        if (gameOver())
            break;
        if (game.position().whiteToMove == white) {
            think();
            continue;
        }
        // The peer's time runs from when our move went, and chatter does not stop it.
        const qint64 limit = peerMoveLimit();
        const qint64 left = limit - (waitClock() - peerTurnStart);
        DxpMessage m;
        const Next n = left > 0 ? nextMessage(m, left) : Next::Timeout;
        if (n == Next::Timeout) {
            peerOutOfTime(limit);
            break;
        }
        if (n == Next::Closed) {
            broken = true;
            finishGame(GameResult(GameResult::Outcome::Unknown, GameResult::Reason::Disconnection),
                       QStringLiteral("the connection dropped"));
            break;
        }
        if (n == Next::Message)
            answerInGame(m);
    }
}

// There is no clock to hold the peer to in a request without time, or when
// our moves are played by depth.
bool DxpSession::peerHasClock() const
{
    return config.depth == 0 && peerClock.total() > 0;
}

// The peer's clock and the grace that covers the delays of the link, or
// without a clock a fixed time a move.
qint64 DxpSession::peerMoveLimit() const
{
    if (!peerHasClock())
        return qint64(config.moveSeconds) * 1000;
    return peerClock.remaining() + qint64(config.graceSeconds) * 1000;
}

// A peer that does not move in time has lost the game.
void DxpSession::peerOutOfTime(qint64 limitMs)
{
    const QString why = peerHasClock() ? QStringLiteral("your clock and %1 s of grace have run out").arg(config.graceSeconds)
                                       : QStringLiteral("no move in %1 s").arg(limitMs / 1000);
    chat(QStringLiteral("time is up"), QStringLiteral("time is up: %1, the game is lost").arg(why));
    const GameResult won = GameResult::win(white, GameResult::Reason::Time);
    sendEnd(won);
    finishGame(won, QStringLiteral("the peer ran out of time"));
}

// A side without a move has lost; a game the pieces do not decide is drawn by
// the game's own draw rules.
bool DxpSession::gameOver()
{
    const GameResult r = GameResult::of(game.end());
    if (!r.decided())
        return false;
    sendEnd(r);
    finishGame(r, DrawRule::name(r.rule()));
    return true;
}

void DxpSession::answerInGame(const DxpMessage& m)
{
    switch (m.type) {
    case DxpMessage::Move:
        if (searching) {
            chat(QStringLiteral("out of turn"),
                 QStringLiteral("move %1 out of turn: %2 is to move").arg(moveName(m), colourName(white)));
            abortGame(QStringLiteral("a move out of turn"));
        } else {
            peerMove(m);
        }
        break;
    case DxpMessage::GameEnd:
        peerEnds(m);
        break;
    default:
        answerAside(m);
        break;
    }
}

void DxpSession::peerMove(const DxpMessage& m)
{
    const QSet<int> taken(m.taken.begin(), m.taken.end());
    const LegalMoves& list = game.legalMoves();
    int found = -1;
    // Routes that differ only in their way through take the same pieces: the same move.
    for (int i = 0; i < list.size() && found < 0; ++i) {
        const LegalMove& l = list[i];
        if (square(l.path.first()) != m.from || square(l.path.last()) != m.to || l.taken.size() != taken.size())
            continue;
        if (notation::takenSquares(l, BoardSize) == taken)
            found = i;
    }
    if (found < 0) {
        chat(QStringLiteral("illegal move"), QStringLiteral("illegal move %1").arg(moveName(m)));
        abortGame(QStringLiteral("the illegal move %1").arg(moveName(m)));
        return;
    }
    peerClock.charge(waitClock() - peerTurnStart);
    game.play(found);
}

void DxpSession::think()
{
    // However dense the position, a fixed depth takes no longer than a peer's
    // move may. The clock's share for a move is both the time to plan for and
    // the ceiling: the peer holds us to the clock, not to an average.
    const SearchLimits limits =
        config.depth > 0 ? SearchLimits::toDepth(config.depth).withCeiling(qint64(config.moveSeconds) * 1000)
                         : SearchLimits::gameClock(clock.remaining(), clock.movesToGo(), clock.increment());
    player.setLimits(limits.withRandRange(RandRange));
    searching = true;
    clock.startMove();
    Score result(-Score::Loss);
    BestLine best;
    const int chosen = player.chooseMove(game, result, best);
    // A move the peer sent before it had ours is out of turn, whether or not a
    // search ran to notice it: a forced reply needs none.
    if (phase == Phase::Playing)
        listen();
    searching = false;
    const qint64 spent = clock.finishMove();
    if (config.depth > 0 && player.timeStopped())
        note(QStringLiteral("depth cut"), QStringLiteral("depth %1 stopped at its limit of %2 s (--move-limit) after depth %3")
                                              .arg(config.depth)
                                              .arg(config.moveSeconds)
                                              .arg(stat.completedDepth));
    if (phase != Phase::Playing)
        return; // the game ended while we thought
    const LegalMoves& list = game.legalMoves();
    if (chosen < 0 || chosen >= list.size()) {
        abortGame(QStringLiteral("the engine found no move"));
        return;
    }
    const LegalMove& m = list[chosen];
    QList<int> taken;
    for (const XY& t : m.taken)
        taken << square(t);
    send(DxpMessage::move(int((spent + 500) / 1000), square(m.path.first()), square(m.path.last()), taken));
    peerTurnStart = waitClock();
    game.play(chosen);
}

void DxpSession::peerEnds(const DxpMessage& m)
{
    endHeard = true;
    peerStops = m.stop == 1;
    const GameResult r = resultOfEnd(m.reason, !white);
    // The answer says the same from our side.
    if (!endSent)
        sendEnd(r);
    static const char* const reasons[] = {"for no reason given", "lost", "drawn", "won"};
    finishGame(r, QStringLiteral("the peer ended it: %1").arg(QLatin1String(reasons[m.reason])));
}

// The game cannot go on: the peer is told, and the game is kept without a result.
void DxpSession::abortGame(const QString& why)
{
    const GameResult unfinished(GameResult::Outcome::Unknown, GameResult::Reason::Aborted);
    sendEnd(unfinished);
    broken = true;
    finishGame(unfinished, why);
}

void DxpSession::finishGame(const GameResult& r, const QString& note)
{
    phase = Phase::Idle;
    ++played;
    game.setResult(r);
    QString text = QStringLiteral("game %1 %2 %3 plies, %4 - %5")
                       .arg(game.tags.round)
                       .arg(pdn::resultText(r.outcome(), Rules::International))
                       .arg(game.plies())
                       .arg(game.tags.white, game.tags.black);
    if (!note.isEmpty())
        text += QStringLiteral(" (%1)").arg(note);
    // The line first: a file that fails must not take the result with it.
    if (!out(text))
        fail(QString()); // the tool says why
    if (config.pdnFile.isEmpty())
        return;
    pdn::Game record;
    QString error;
    if (!game.toPdn(record, error) || !pdn::appendGame(config.pdnFile, record, error))
        fail(error);
}

void DxpSession::fail(const QString& why)
{
    failure = true;
    if (!why.isEmpty())
        note(QStringLiteral("error"), why);
}

// The initiator waits for the answer to its GAMEEND, so that it is not read
// as the end of the next game. False when none came in time.
bool DxpSession::awaitEnd()
{
    const qint64 start = waitClock();
    const qint64 wait = qint64(config.requestSeconds) * 1000;
    while (!endHeard) {
        DxpMessage m;
        const qint64 left = wait - (waitClock() - start);
        const Next n = left > 0 ? nextMessage(m, left) : Next::Timeout;
        if (n == Next::Timeout)
            return false;
        if (n == Next::Closed)
            return true;
        if (n == Next::Bad)
            continue;
        if (m.type == DxpMessage::GameEnd) {
            endHeard = true;
            peerStops = m.stop == 1;
        } else if (m.type != DxpMessage::Move) { // a move may have crossed our GAMEEND
            answerAside(m);
        }
    }
    return true;
}

bool DxpSession::runMatch(DxpLink* l)
{
    link = l;
    lost = false;
    decoder.clear();
    phase = Phase::Idle;
    const qint64 wait = qint64(config.requestSeconds) * 1000;
    bool ok = true;
    for (int g = 1; g <= config.games && ok && !failure; ++g) {
        // The initiator has White in the odd games.
        const bool weWhite = g % 2 == 1;
        DxpMessage req = DxpMessage::gameReq(config.name, !weWhite, config.minutes, config.moves);
        if (config.setUp) {
            req.setUp = true;
            req.whiteToMove = config.start.whiteToMove;
            req.squares = dxpSquares(config.start);
        }
        send(req);
        DxpMessage m;
        const qint64 start = waitClock();
        bool answered = false;
        while (!answered) {
            // Chats and garbage are no answer: they do not put off the end of the wait.
            const qint64 left = wait - (waitClock() - start);
            const Next n = left > 0 ? nextMessage(m, left) : Next::Timeout;
            if (n == Next::Bad)
                continue;
            if (n == Next::Closed || n == Next::Timeout) {
                note(QString(), n == Next::Timeout ? QStringLiteral("the follower did not answer the game request")
                                                                : QStringLiteral("the connection dropped"));
                logs.flush();
                link = nullptr;
                return false;
            }
            if (m.type == DxpMessage::GameAcc)
                answered = true;
            else if (m.type == DxpMessage::Move)
                chat(QStringLiteral("no game is running"),
                     QStringLiteral("no game is running: move %1 ignored").arg(moveName(m)));
            else
                answerAside(m);
        }
        if (m.code != DxpMessage::Accepted) {
            note(QString(), QStringLiteral("%1 refused the game (code %2)").arg(printableDxp(m.name)).arg(m.code));
            ok = false;
            break;
        }
        startGame(weWhite, config.setUp ? config.start : board(BoardSize), config.minutes, config.moves, m.name);
        playGame();
        if (broken) {
            ok = false;
            break;
        }
        if (endSent && !endHeard && !awaitEnd()) {
            note(QString(), QStringLiteral("the follower did not answer the end of game %1").arg(g));
            ok = false;
            break;
        }
        if (peerStops && g < config.games) {
            note(QString(), QStringLiteral("the follower wants no more games"));
            break;
        }
    }
    logs.flush();
    link = nullptr;
    return ok && !failure;
}

// The search calls this every 201st node: the one moment the engine can listen.
void DxpSession::processEvents()
{
    if (!searching || !link)
        return;
    listen();
}

// What the peer sent while we are to move, read without waiting.
void DxpSession::listen()
{
    QByteArray data;
    if (!lost && link->read(data, 0))
        decoder.feed(data);
    while (phase == Phase::Playing) {
        DxpMessage m;
        QString error;
        const DxpDecoder::Status s = decoder.next(m, error);
        if (s == DxpDecoder::NeedMore)
            break;
        if (s == DxpDecoder::Error)
            badInput(error);
        else
            answerInGame(m);
    }
    if (phase == Phase::Playing && (lost || !link->isOpen())) {
        broken = true;
        finishGame(GameResult(GameResult::Outcome::Unknown, GameResult::Reason::Disconnection),
                   QStringLiteral("the connection dropped"));
    }
    // Whatever ended the game ends the search too.
    if (phase != Phase::Playing && searching)
        player.breakThinking();
}
