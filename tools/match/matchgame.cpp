#include "ruleset.h"
#include "matchgame.h"

#include "bestline.h"
#include "computerplayer.h"
#include "gameend.h"
#include "legalmove.h"
#include "movegen.h"
#include "notation.h"
#include "pdn.h"
#include "position.h"
#include "score.h"
#include "thinkstatistic.h"

#include <QElapsedTimer>

#include <cmath>
#include <limits>

QString resultText(GameRecord::Result r)
{
    switch (r) {
    case GameRecord::WhiteWins: return QStringLiteral("1-0");
    case GameRecord::BlackWins: return QStringLiteral("0-1");
    case GameRecord::Drawn: break;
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

} // namespace

GameRecord playMatchGame(const MatchOptions& opt, const board& start, const MatchLevel& white,
                         const MatchLevel& black, PlayerStats& whiteStats, PlayerStats& blackStats,
                         int number, const std::atomic<bool>* abandon)
{
    GameRecord rec;
    board b = start;

    // Each side's computer player, set up afresh for the game.
    ComputerPlayer whitePlayer(opt.rules);
    ComputerPlayer blackPlayer(opt.rules);
    ComputerPlayer* players[2] = {&whitePlayer, &blackPlayer};
    white.apply(whitePlayer, opt.threads);
    black.apply(blackPlayer, opt.threads);
    for (ComputerPlayer* p : players) {
        p->statistic().giveAway = opt.giveAway;
        p->newGame();
    }
    // The referee lists the legal moves apart from the players.
    const MoveGenerator referee(opt.rules);
    PlayerStats* stats[2] = {&whiteStats, &blackStats};
    const MatchLevel* levels[2] = {&white, &black};

    // The positions of the game, for the game's own end and draw rules.
    QList<board> positions{start};
    while (true) {
        if (abandon && abandon->load()) {
            rec.error = QStringLiteral("abandoned");
            break;
        }
        const int side = b.whiteToMove ? 0 : 1;
        // 1. A side without a move has lost, or won the give-away game;
        // 2. the draw rules, as the game applies them.
        const GameEnd end = GameEnd::check(opt.rules, opt.giveAway, positions);
        if (end.kind == GameEnd::NoMove) {
            rec.result = end.whiteWins ? GameRecord::WhiteWins : GameRecord::BlackWins;
            break;
        }
        if (end.kind == GameEnd::Drawn) {
            rec.drawRule = end.draw;
            rec.result = GameRecord::Drawn;
            break;
        }
        // 3. The move, chosen exactly as the game chooses the computer's move.
        ComputerPlayer& player = *players[side];
        const thinkStatistic& st = player.statistic();
        const LegalMoves list = referee.describe(Position(b));
        Score score(-Score::Loss);
        BestLine line;
        QElapsedTimer clock;
        clock.start();
        const int chosen = player.chooseMove(positions, score, line);
        const qint64 us = clock.nsecsElapsed() / 1000;

        const QString who = QStringLiteral("%1 (%2)")
                                .arg(side == 0 ? QStringLiteral("White") : QStringLiteral("Black"),
                                     levels[side]->name());
        const QString where = QStringLiteral("ply %1").arg(positions.size());
        // 4. Whatever comes back must be one of the legal moves of the position.
        if (chosen < 0) {
            rec.error = QStringLiteral("%1: %2 returned no move with %3 legal moves")
                            .arg(where, who).arg(list.size());
            break;
        }
        if (chosen >= list.size()) {
            rec.error = QStringLiteral("%1: %2 chose move %3 of %4 legal moves")
                            .arg(where, who).arg(chosen + 1).arg(list.size());
            break;
        }
        const LegalMove& m = list[chosen];

        PlayerStats& ps = *stats[side];
        ps.moves += 1;
        ps.depthSum += st.completedDepth;
        ps.nodes += st.nodes;
        ps.thinkUs += us;
        if (us > ps.longestUs || ps.longestAt.isEmpty()) {
            ps.longestUs = us;
            ps.longestAt = QStringLiteral("game %1 ply %2").arg(number).arg(positions.size());
        }

        rec.moves.append(pathText(m, opt.size));
        rec.pdnMoves.append(pdn::moveText(m, list, opt.size));
        b = MoveGenerator::played(b, m);
        positions.append(b);
    }
    rec.plies = int(positions.size()) - 1;
    return rec;
}
