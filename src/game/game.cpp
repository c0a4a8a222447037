#include "game.h"

#include "movegen.h"

namespace {

QString sideName(bool white)
{
    return white ? QStringLiteral("White") : QStringLiteral("Black");
}

} // namespace

Game::Game()
{
    start(Rules::International, DefaultSize, false);
}

void Game::start(Rules rules, int size, bool giveAway, const Position& start)
{
    ruleSet = rules;
    boardSize = size;
    losingWins = giveAway;
    tags = Tags();
    positions = {start};
    counts = {DrawRule::Runs()};
    moves.clear();
    movers.clear();
    at = 0;
    given = GameResult();
    givenPlies = -1;
    describe();
}

void Game::start(Rules rules, int size, bool giveAway)
{
    start(rules, size, giveAway, Position::start(size));
}

void Game::setRules(Rules rules)
{
    ruleSet = rules;
    describe();
}

void Game::describe()
{
    legal = MoveGenerator(ruleSet).describe(position());
}

bool Game::stepBack()
{
    return goTo(at - 1);
}

bool Game::stepForward()
{
    return goTo(at + 1);
}

bool Game::goTo(int i)
{
    if (i < 0 || i > plies())
        return false;
    if (i != at) {
        at = i;
        describe();
    }
    return true;
}

bool Game::play(int index, const QString& player)
{
    if (index < 0 || index >= legal.size())
        return false;
    const Move m = MoveGenerator::compact(legal[index]);
    positions.resize(at + 1);
    counts.resize(at + 1);
    moves.resize(at);
    movers.resize(at);
    Position after = positions.last();
    MoveGenerator::play(after, m);
    counts.append(DrawRule::next(counts.last(), positions.last(), m, after));
    positions.append(after);
    moves.append(m);
    movers.append(player);
    ++at;
    describe();
    return true;
}

bool Game::describedMove(int i, LegalMove& out, LegalMoves* among) const
{
    const LegalMoves described = MoveGenerator(ruleSet).describe(positions[i - 1]);
    for (const LegalMove& m : described)
        if (MoveGenerator::compact(m) == moves[i - 1]) {
            out = m;
            if (among)
                *among = described;
            return true;
        }
    return false;
}

GameEnd Game::end(int i) const
{
    const Position& p = positions[i];
    const bool hasMove = i == at ? !legal.isEmpty() : MoveGenerator(ruleSet).count(p) > 0;
    const DrawRule::Kind draw =
        hasMove ? DrawRule::check(ruleSet, losingWins, counts[i], positions.constData(), i + 1) : DrawRule::None;
    return GameEnd::at(p.whiteToMove, hasMove, losingWins, draw);
}

GameResult Game::result() const
{
    const GameResult rules = GameResult::of(end(plies()));
    if (rules.decided())
        return rules;
    if (givenPlies == plies() && givenLast.samePosition(positions.last()))
        return given;
    return GameResult();
}

void Game::setResult(const GameResult& r)
{
    given = r;
    givenPlies = plies();
    givenLast = positions.last();
}

bool Game::fromPdn(const pdn::Text& t, Game& out, QString& error)
{
    pdn::Setup s;
    if (!pdn::setup(t, s, error))
        return false;
    Position start(s.start);
    start.plyCount = 0;
    Game g;
    g.start(s.rules, s.size, s.giveAway, start);
    g.tags.event = t.tagOrUnknown("Event");
    g.tags.date = QDate::fromString(t.tag(QStringLiteral("Date")).trimmed(), QStringLiteral("yyyy.MM.dd"));
    bool numeric = false;
    const int round = t.tag(QStringLiteral("Round")).trimmed().toInt(&numeric);
    g.tags.round = numeric && round > 0 ? round : 0;
    g.tags.white = t.tagOrUnknown("White");
    g.tags.black = t.tagOrUnknown("Black");

    int number = 1;
    bool ok = true;
    for (const QString& text : t.moves) {
        const bool white = g.position().whiteToMove;
        QString why;
        const int i = pdn::findMove(text, g.legalMoves(), g.size(), why);
        if (i < 0) {
            error = QStringLiteral("move %1 (%2) %3: %4").arg(number).arg(sideName(white), text, why);
            ok = false;
            break;
        }
        g.play(i, white ? g.tags.white : g.tags.black);
        if (!white)
            ++number;
    }
    const GameResult::Outcome outcome = pdn::parseResult(t.givenResult());
    if (ok && outcome != GameResult::Outcome::Unknown)
        g.setResult(GameResult(outcome, GameResult::Reason::Recorded));
    g.goTo(0);
    out = g;
    return ok;
}

bool Game::toPdn(pdn::Game& out, QString& error, const QString& whiteNow, const QString& blackNow) const
{
    pdn::Game g;
    g.event = tags.event;
    g.date = tags.date;
    g.round = tags.round;
    g.setup.rules = ruleSet;
    g.setup.size = boardSize;
    g.setup.giveAway = losingWins;
    g.setup.start = positions.first().view();

    QString last[2];
    for (int i = 1; i <= plies(); ++i) {
        const Position& before = positions[i - 1];
        LegalMove m;
        LegalMoves described;
        if (!describedMove(i, m, &described)) {
            const int number = 1 + (i - 1 + (positions.first().whiteToMove ? 0 : 1)) / 2;
            error = QStringLiteral("move %1 (%2) is not a legal move of the rules now chosen")
                        .arg(number)
                        .arg(sideName(before.whiteToMove));
            return false;
        }
        g.moves << pdn::moveText(m, described, boardSize);
        if (!movers[i - 1].isEmpty())
            last[before.whiteToMove ? 0 : 1] = movers[i - 1];
    }
    const QString tagged[2] = {tags.white, tags.black};
    const QString now[2] = {whiteNow, blackNow};
    for (int side = 0; side < 2; ++side) {
        const QString name = !last[side].isEmpty() ? last[side] : !tagged[side].isEmpty() ? tagged[side] : now[side];
        (side == 0 ? g.white : g.black) = name;
    }
    g.result = result().outcome();
    out = g;
    return true;
}
