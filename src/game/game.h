#ifndef TAVELO_GAME_H
#define TAVELO_GAME_H

#include "drawrule.h"
#include "gameend.h"
#include "gameresult.h"
#include "legalmove.h"
#include "move.h"
#include "pdn.h"
#include "position.h"
#include "ruleset.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// One game of draughts as every front end keeps it: its variant (rules, board
// size, give-away), its start, the moves as played each with the position
// after it and the draw rules' runs there, who played each move, the tags a
// game file gives it, and its result. A cursor stands on the position shown:
// stepping moves it, and a move played anywhere but at the end of the line
// drops what followed, so the game branches off. The moves of the position
// shown are kept described, for whoever enters, shows or writes one.
class Game {
public:
    // What a game file says of the game besides its moves.
    struct Tags {
        QString event;
        QDate date;
        int round = 0; // 0: none
        QString white;
        QString black;
    };

    static constexpr int DefaultSize = 10;

    // International rules on DefaultSize squares, from their start.
    Game();

    // A new game of the variant from `start`: no move, no tags, no result.
    void start(Rules rules, int size, bool giveAway, const Position& start);
    // The same, from the variant's own start.
    void start(Rules rules, int size, bool giveAway);

    Rules rules() const { return ruleSet; }
    int size() const { return boardSize; }
    bool giveAway() const { return losingWins; }
    // The moves to come are played by these; the moves so far stay.
    void setRules(Rules rules);
    void setGiveAway(bool on) { losingWins = on; }

    Tags tags;

    // The line: position(0) is the start, position(i) the one after move i.
    int plies() const { return int(moves.size()); }
    int cursor() const { return at; }
    const Position& position() const { return positions[at]; }
    const Position& position(int i) const { return positions[i]; }
    // The move that led to position(i), 1 <= i <= plies(), and who played it
    // ("" when nobody said).
    const Move& move(int i) const { return moves[i - 1]; }
    const QString& mover(int i) const { return movers[i - 1]; }
    // The draw rules' runs at position(i).
    const DrawRule::Runs& runs(int i) const { return counts[i]; }
    // move(i) as the listing of position(i - 1) describes it under the rules
    // now chosen, and that listing in `among` when asked (a move's text tells
    // it from the others there). False when those rules have no such move.
    bool describedMove(int i, LegalMove& out, LegalMoves* among = nullptr) const;

    bool canStepBack() const { return at > 0; }
    bool canStepForward() const { return at < plies(); }
    // False, and nothing moves, at either end.
    bool stepBack();
    bool stepForward();
    // False for a position the line does not have.
    bool goTo(int i);

    // The moves of the position shown, in the listing order.
    const LegalMoves& legalMoves() const { return legal; }
    // Plays legalMoves()[index], chosen by `player`, from the position shown;
    // the positions after it go. False, and nothing changes, for no such move.
    bool play(int index, const QString& player = QString());

    // How the game stands at the position shown, or at position(i).
    GameEnd end() const { return end(at); }
    GameEnd end(int i) const;
    // The result of the whole line: the rules' at its last position when they
    // end the game there; otherwise the one set while the line still ends
    // where it did then; otherwise none.
    GameResult result() const;
    void setResult(const GameResult& r);

    // The game `t` of a file, every move checked against the legal moves: its
    // variant, tags, moves and result, the cursor on the start. The players of
    // the moves are its White and Black. False with the reason ("move 3
    // (Black) 12-18: not a legal move"), `out` then holding the game up to
    // that move.
    static bool fromPdn(const pdn::Text& t, Game& out, QString& error);
    // The game as a file keeps it, every move of the line whichever position
    // is shown. A side is named after the player of its last move, else by
    // its tag, else as given (who plays it now). False with the reason when a
    // move is not one of the rules now chosen.
    bool toPdn(pdn::Game& out, QString& error, const QString& whiteNow = QString(),
               const QString& blackNow = QString()) const;

private:
    void describe();

    Rules ruleSet = Rules::International;
    int boardSize = DefaultSize;
    bool losingWins = false;
    // Beside one another: positions and counts from the start, moves and movers from the first move.
    QList<Position> positions;
    QList<DrawRule::Runs> counts;
    QList<Move> moves;
    QStringList movers;
    int at = 0;
    LegalMoves legal;
    // The result set, and the line it was set for.
    GameResult given;
    int givenPlies = -1;
    Position givenLast;
};

#endif
