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

QString resultText(GameRecord::Result r)
{
    switch (r) {
    case GameRecord::WhiteWins: return QStringLiteral("1-0");
    case GameRecord::BlackWins: return QStringLiteral("0-1");
    case GameRecord::Drawn: break;
    }
    return QStringLiteral("1/2");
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
                         int number)
{
    GameRecord rec;
    board b = start;

    // Each side's computer player, set up afresh for the game.
    ComputerPlayer whitePlayer(opt.rules);
    ComputerPlayer blackPlayer(opt.rules);
    ComputerPlayer* players[2] = {&whitePlayer, &blackPlayer};
    white.apply(whitePlayer.statistic());
    black.apply(blackPlayer.statistic());
    for (ComputerPlayer* p : players) {
        p->statistic().giveAway = opt.giveAway;
        p->statistic().newGame();
    }
    // The referee lists the legal moves apart from the players.
    const MoveGenerator referee(opt.rules);
    PlayerStats* stats[2] = {&whiteStats, &blackStats};
    const MatchLevel* levels[2] = {&white, &black};

    // The positions of the game, for the game's own end and draw rules.
    QList<board> positions{start};
    while (true) {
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
        const int chosen = player.chooseMove(b, score, line);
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
