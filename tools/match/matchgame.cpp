#include "matchgame.h"

#include "bestline.h"
#include "computerplayer.h"
#include "hubplayer.h"
#include "hubprotocol.h"
#include "legalmove.h"
#include "notation.h"
#include "position.h"
#include "score.h"
#include "thinkstatistic.h"

#include <QDate>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <memory>

QString resultText(const GameResult& r)
{
    switch (r.outcome()) {
    case GameResult::Outcome::WhiteWins: return QStringLiteral("1-0");
    case GameResult::Outcome::BlackWins: return QStringLiteral("0-1");
    case GameResult::Outcome::Draw:
    case GameResult::Outcome::Unknown: break;
    }
    return QStringLiteral("1/2");
}

void PlayerStats::add(const PlayerStats& later)
{
    wins += later.wins;
    draws += later.draws;
    losses += later.losses;
    moves += later.moves;
    depthSum += later.depthSum;
    nodes += later.nodes;
    thinkUs += later.thinkUs;
    crashes += later.crashes;
    hangs += later.hangs;
    illegalMoves += later.illegalMoves;
    if (!later.longestAt.isEmpty() && (later.longestUs > longestUs || longestAt.isEmpty())) {
        longestUs = later.longestUs;
        longestAt = later.longestAt;
    }
}

namespace {

constexpr double Z95 = 1.959964;

double eloOf(double score)
{
    if (score <= 0)
        return -std::numeric_limits<double>::infinity();
    if (score >= 1)
        return std::numeric_limits<double>::infinity();
    return -400.0 * std::log10(1.0 / score - 1.0);
}

} // namespace

MatchScore matchScore(int wins, int draws, int losses)
{
    MatchScore s;
    const double n = double(wins) + draws + losses;
    if (n <= 0) {
        s.score = 0.5;
        return s;
    }
    const double p = (wins + 0.5 * draws) / n;
    // The spread of the games' own points (1, ½, 0) about their mean.
    const double variance =
        (wins * (1 - p) * (1 - p) + draws * (0.5 - p) * (0.5 - p) + losses * p * p) / n;
    s.score = p;
    s.margin = Z95 * std::sqrt(variance / n);
    s.elo = eloOf(p);
    s.eloMargin = p > 0 && p < 1 ? s.margin * 400.0 / (std::log(10.0) * p * (1 - p))
                                 : std::numeric_limits<double>::infinity();
    return s;
}

QString matchScoreText(const MatchScore& s)
{
    const auto elo = [](double v) {
        if (std::isinf(v))
            return QString::fromLatin1(v > 0 ? "+inf" : "-inf");
        const long long r = std::llround(v);
        return (r > 0 ? QStringLiteral("+") : QString()) + QString::number(r);
    };
    const QString margin = std::isinf(s.eloMargin) ? QStringLiteral("inf") : QString::number(std::llround(s.eloMargin));
    return QStringLiteral("score %1 % \u00b1 %2 %, Elo %3 \u00b1 %4")
        .arg(s.score * 100, 0, 'f', 1)
        .arg(s.margin * 100, 0, 'f', 1)
        .arg(elo(s.elo), margin);
}

namespace {

// The perft tool's move text without its list of taken pieces: the whole path.
QString pathText(const LegalMove& m, int size)
{
    return notation::moveText(m, size).section(u' ', 0, 0);
}

// The side that was to move loses the game by its outside engine's fault.
void forfeit(GameRecord& rec, int side, GameRecord::Forfeit kind, const QString& who, int ply,
             const QString& detail, PlayerStats& stats)
{
    rec.forfeit = kind;
    rec.forfeitText = QStringLiteral("%1 lost at ply %2: %3").arg(who).arg(ply).arg(detail);
    GameResult::Reason reason = GameResult::Reason::IllegalMove;
    switch (kind) {
    case GameRecord::Forfeit::Crash:
        ++stats.crashes;
        reason = GameResult::Reason::Disconnection;
        break;
    case GameRecord::Forfeit::Hang:
        ++stats.hangs;
        reason = GameResult::Reason::Time;
        break;
    case GameRecord::Forfeit::IllegalMove: ++stats.illegalMoves; break;
    case GameRecord::Forfeit::None: break;
    }
    rec.game.setResult(GameResult::win(side != 0, reason));
}

GameRecord::Forfeit forfeitOf(HubPlayer::Answer::Kind kind)
{
    return kind == HubPlayer::Answer::Kind::Hung ? GameRecord::Forfeit::Hang : GameRecord::Forfeit::Crash;
}

// What an engine's move that is not one of the legal moves was.
QString badMove(const QString& text)
{
    static const QRegularExpression squares(QStringLiteral("^[0-9]+([-x][0-9]+)+$"));
    if (text.isEmpty())
        return QStringLiteral("its engine played no move");
    const QString shown = notation::excerpt(text);
    return squares.match(text).hasMatch() ? QStringLiteral("its engine played the illegal move %1").arg(shown)
                                          : QStringLiteral("its engine played the unreadable move '%1'").arg(shown);
}

} // namespace

QStringList GameRecord::moveTexts() const
{
    QStringList texts;
    for (int i = 1; i <= game.plies(); ++i) {
        LegalMove m;
        game.describedMove(i, m);
        texts.append(pathText(m, game.size()));
    }
    return texts;
}

GameRecord playMatchGame(const MatchOptions& opt, const board& start, const MatchLevel& white,
                         const MatchLevel& black, PlayerStats& whiteStats, PlayerStats& blackStats,
                         int number, const std::atomic<bool>* abandon, HubPlayer* whiteHub, HubPlayer* blackHub)
{
    GameRecord rec;
    Game& game = rec.game;
    game.start(opt.rules, opt.size, opt.giveAway, Position(start));
    game.tags.event = QStringLiteral("tavelo-match");
    game.tags.date = QDate::currentDate();
    game.tags.round = number;
    PlayerStats* stats[2] = {&whiteStats, &blackStats};
    const MatchLevel* levels[2] = {&white, &black};
    const auto who = [&](int side) {
        return QStringLiteral("%1 (%2)").arg(side == 0 ? QStringLiteral("White") : QStringLiteral("Black"),
                                             levels[side]->name());
    };

    // Each side's computer player, set up afresh for the game, or its outside
    // engine told of a new game; an outside engine by the name it gave,
    // Tavelo's own players by their level.
    HubPlayer* hubs[2] = {whiteHub, blackHub};
    std::unique_ptr<ComputerPlayer> players[2];
    game.tags.white = QStringLiteral("Tavelo ") + white.name();
    game.tags.black = QStringLiteral("Tavelo ") + black.name();
    for (int side = 0; side < 2; ++side) {
        if (hubs[side]) {
            const HubPlayer::Answer a = hubs[side]->newGame(abandon);
            (side == 0 ? game.tags.white : game.tags.black) = hubs[side]->name();
            if (a.kind == HubPlayer::Answer::Kind::Abandoned) {
                rec.error = QStringLiteral("abandoned");
                return rec;
            }
            if (a.kind != HubPlayer::Answer::Kind::Move) {
                forfeit(rec, side, forfeitOf(a.kind), who(side), 0, a.detail, *stats[side]);
                return rec;
            }
            continue;
        }
        players[side] = std::make_unique<ComputerPlayer>(opt.rules);
        levels[side]->apply(*players[side], opt.threads);
        players[side]->newGame();
    }

    while (true) {
        if (abandon && abandon->load()) {
            rec.error = QStringLiteral("abandoned");
            break;
        }
        // 1. A side without a move has lost, or won the give-away game; 2. the
        // draw rules, as the game applies them.
        if (game.end().over())
            break;
        // 3. The move, chosen exactly as the game chooses the computer's move,
        // or by the outside engine. The game lists the legal moves apart from
        // the players.
        const int side = game.position().whiteToMove ? 0 : 1;
        const LegalMoves& list = game.legalMoves();
        const int ply = game.plies() + 1;
        PlayerStats& ps = *stats[side];
        QElapsedTimer clock;
        clock.start();
        int chosen = -1;
        int depth = 0;
        qint64 nodes = 0;
        if (hubs[side]) {
            const HubPlayer::Answer a = hubs[side]->think(game, abandon);
            if (a.kind == HubPlayer::Answer::Kind::Abandoned) {
                rec.error = QStringLiteral("abandoned");
                break;
            }
            if (a.kind != HubPlayer::Answer::Kind::Move) {
                forfeit(rec, side, forfeitOf(a.kind), who(side), ply, a.detail, ps);
                break;
            }
            // 4. An outside engine's move is one of the legal moves, or loses the game.
            chosen = findHubMove(a.move, list, opt.size);
            if (chosen < 0) {
                forfeit(rec, side, GameRecord::Forfeit::IllegalMove, who(side), ply, badMove(a.move), ps);
                break;
            }
            depth = a.depth;
            nodes = a.nodes;
        } else {
            const thinkStatistic& st = players[side]->statistic();
            Score score(-Score::Loss);
            BestLine line;
            chosen = players[side]->chooseMove(game, score, line);
            depth = st.completedDepth;
            nodes = st.nodes;
            // 4. Whatever comes back must be one of the legal moves of the position.
            const QString where = QStringLiteral("ply %1").arg(ply);
            if (chosen < 0) {
                rec.error = QStringLiteral("%1: %2 returned no move with %3 legal moves")
                                .arg(where, who(side)).arg(list.size());
                break;
            }
            if (chosen >= list.size()) {
                rec.error = QStringLiteral("%1: %2 chose move %3 of %4 legal moves")
                                .arg(where, who(side)).arg(chosen + 1).arg(list.size());
                break;
            }
        }
        const qint64 us = clock.nsecsElapsed() / 1000;
        ps.moves += 1;
        ps.depthSum += depth;
        ps.nodes += nodes;
        ps.thinkUs += us;
        if (us > ps.longestUs || ps.longestAt.isEmpty()) {
            ps.longestUs = us;
            ps.longestAt = QStringLiteral("game %1 ply %2").arg(number).arg(ply);
        }
        game.play(chosen);
    }
    return rec;
}
