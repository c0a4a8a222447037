#include "enginefactory.h"
#include "matchgame.h"

#include "abstractengine.h"
#include "bestline.h"
#include "legalmove.h"
#include "notation.h"
#include "pdn.h"
#include "score.h"
#include "thinkstatistic.h"

#include <QElapsedTimer>

#include <memory>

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

bool sameMove(const LegalMove& a, const LegalMove& b)
{
    if (a.path.size() != b.path.size() || a.taken.size() != b.taken.size())
        return false;
    for (int i = 0; i < a.path.size(); ++i)
        if (a.path[i] != b.path[i])
            return false;
    for (int i = 0; i < a.taken.size(); ++i)
        if (a.taken[i] != b.taken[i])
            return false;
    return true;
}

// The perft tool's move text without its list of taken pieces: the whole path.
QString pathText(const LegalMove& m, int size)
{
    return notation::moveText(m, size).section(u' ', 0, 0);
}

bool inList(const AbstractEngine& e, const LegalMove* m)
{
    for (const LegalMove& l : *e.getMoveList())
        if (&l == m)
            return true;
    return false;
}

} // namespace

GameRecord playMatchGame(const MatchOptions& opt, const board& start, const MatchLevel& white,
                         const MatchLevel& black, PlayerStats& whiteStats, PlayerStats& blackStats,
                         int number)
{
    GameRecord rec;
    XY::B_SIZE = opt.size;
    board b = start;
    board refBoard = start;

    thinkStatistic st[2];
    white.apply(st[0]);
    black.apply(st[1]);
    std::unique_ptr<AbstractEngine> players[2];
    for (int i = 0; i < 2; ++i) {
        st[i].giveAway = opt.giveAway;
        st[i].newGame();
        players[i].reset(createEngine(opt.rules, &b, 1, &st[i], opt.size));
    }
    // The referee lists the legal moves on a copy, apart from the players' trees.
    thinkStatistic refStat;
    std::unique_ptr<AbstractEngine> referee(createEngine(opt.rules, &refBoard, 1, &refStat, opt.size));
    PlayerStats* stats[2] = {&whiteStats, &blackStats};
    const MatchLevel* levels[2] = {&white, &black};

    // The positions of the game, for the game's own draw rules.
    QList<board> positions{start};
    while (true) {
        const int side = b.whiteToMove ? 0 : 1;
        refBoard = b;
        // 1. A side without a move has lost, or won the give-away game.
        if (referee->FillMoveList()) {
            const bool whiteWins = (side == 1) != opt.giveAway;
            rec.result = whiteWins ? GameRecord::WhiteWins : GameRecord::BlackWins;
            break;
        }
        // 2. The draw rules, as the game applies them.
        rec.drawRule = DrawRule::check(opt.rules, opt.giveAway, positions);
        if (rec.drawRule != DrawRule::None) {
            rec.result = GameRecord::Drawn;
            break;
        }
        // 3. The move, chosen exactly as the game chooses the computer's move.
        AbstractEngine& e = *players[side];
        const board before = b;
        Score score(-Score::Loss, -1);
        BestLine line;
        QElapsedTimer clock;
        clock.start();
        LegalMove* m = e.getBestMove(score, line);
        const qint64 us = clock.nsecsElapsed() / 1000;

        const QString who = QStringLiteral("%1 (%2)")
                                .arg(side == 0 ? QStringLiteral("White") : QStringLiteral("Black"),
                                     levels[side]->name());
        const QString where = QStringLiteral("ply %1").arg(positions.size());
        // 4. Whatever comes back must be one of the legal moves of the position.
        if (!m) {
            rec.error = QStringLiteral("%1: %2 returned no move with %3 legal moves")
                            .arg(where, who).arg(referee->getMoveList()->size());
            break;
        }
        if (!before.samePosition(b)) {
            rec.error = QStringLiteral("%1: the search of %2 changed the game position").arg(where, who);
            break;
        }
        int legal = -1;
        const MoveList& list = *referee->getMoveList();
        for (int i = 0; i < list.size() && legal < 0; ++i)
            if (sameMove(list[i], *m))
                legal = i;
        if (legal < 0 || !inList(e, m)) {
            rec.error = QStringLiteral("%1: %2 played the illegal move %3")
                            .arg(where, who, pathText(*m, opt.size));
            break;
        }

        PlayerStats& ps = *stats[side];
        ps.moves += 1;
        ps.depthSum += st[side].completedDepth;
        ps.nodes += st[side].nodes;
        ps.thinkUs += us;
        if (us > ps.longestUs || ps.longestAt.isEmpty()) {
            ps.longestUs = us;
            ps.longestAt = QStringLiteral("game %1 ply %2").arg(number).arg(positions.size());
        }

        rec.moves.append(pathText(*m, opt.size));
        rec.pdnMoves.append(pdn::moveText(*m, list, opt.size));
        e.makeMove(&b, m);
        positions.append(b);
    }
    rec.plies = int(positions.size()) - 1;
    return rec;
}
