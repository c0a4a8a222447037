#include "gameresult.h"

GameResult GameResult::of(const GameEnd& end)
{
    switch (end.kind) {
    case GameEnd::NoMove: return win(end.whiteWins, Reason::NoMove);
    case GameEnd::Drawn: return GameResult(Outcome::Draw, Reason::DrawRule, end.draw);
    case GameEnd::Playing: break;
    }
    return GameResult();
}

GameResult GameResult::win(bool white, Reason reason)
{
    return GameResult(white ? Outcome::WhiteWins : Outcome::BlackWins, reason);
}

QString GameResult::text() const
{
    switch (how) {
    case Outcome::WhiteWins: return QStringLiteral("White wins");
    case Outcome::BlackWins: return QStringLiteral("Black wins");
    case Outcome::Draw:
        return why == Reason::DrawRule ? DrawRule::resultText(drawRule) : QStringLiteral("Draw");
    case Outcome::Unknown: break;
    }
    return QString();
}
