#ifndef TAVELO_GAMECONTROLLER_H
#define TAVELO_GAMECONTROLLER_H

#include "engineplayer.h"
#include "game.h"
#include "humanplayer.h"
#include "legalmove.h"
#include "settings.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

// The turn cycle over a Game, without a widget. At each turn it gives the
// side to move to its player (the person at the board or the computer), and
// the move that player chooses is played at once; the board then shows it,
// and when it says it has (moveShown) the next turn begins. The window and
// the board scene follow by its signals. Everything runs on the user-interface
// thread; the computer's search processes events as it goes, and while it
// runs, only BREAK may reach the controller.
class GameController : public QObject {
    Q_OBJECT
public:
    enum class State {
        Idle,        // between a move shown and the next turn, or before the first
        HumanToMove, // a person enters a move
        Thinking,    // the computer searches its move
        ShowingMove, // the board shows the move just played
        Over,        // the side to move has no move, or a draw rule ends the game
        Hinting,     // the master player searches a hint for the person to move
    };

    explicit GameController(QObject* parent = nullptr);

    const Game& game() const { return line; }
    const Settings& settings() const { return chosen; }
    State state() const { return now; }
    // While the computer thinks or a move is shown, nothing may change the game.
    bool busy() const { return now == State::Thinking || now == State::ShowingMove || now == State::Hinting; }
    // Whether the computer plays the side.
    bool isComputer(bool white) const { return white ? whiteIsComputer : blackIsComputer; }
    HumanPlayer& human() { return person; }
    EnginePlayer& computer() { return engine; }
    // "Human", or "Tavelo" and the level: who played a move, for the game's file.
    QString playerName(bool computer) const;
    // Counts the changes of the line (a move played, a new or opened game):
    // the same count, the same line.
    int changes() const { return lineChanges; }

    // The settings, each as the dialog's acceptance applies it.
    void setLevel(int index);
    // An unknown level: 5 seconds a move, no random term, the levels' search.
    void setFallbackLevel();
    // The game goes on under the new rules from the position shown.
    void setRules(Rules rules);
    // A new game on the new board.
    void setSize(int size);
    void setGiveAway(bool on);
    // Human-Computer gives the human the side to move.
    void setPlayers(Settings::Players players);

    // A new game from the start, or from a set-up position of the board's
    // size (the players stay).
    void newGame();
    void startFrom(const Position& start);
    // The game of a file, shown from its start, both sides played by people;
    // its variant becomes the settings'.
    void openGame(const Game& opened);

    // Every path into a turn.
    void DoPlayerMove();
    // A press on a board square: part of the person's move, during their turn.
    void userInput(int x, int y);
    // << and >>: false when the cursor did not move (or the game is busy).
    bool histPrev();
    bool histFwd();
    // To position(i) of the line, as a step does; false when it is shown already.
    bool goTo(int i);
    // Force Move: the computer plays the side to move now.
    void forceMove();
    // BREAK: the search stops, and the computer keeps the side it is playing
    // for (the side to move next while its move is shown), the human the other.
    void breakThinking();
    // The search stops, the players stay.
    void stopThinking();

    // During a person's turn: the master player searches the position shown
    // for the level's time, as the computer's turn does (BREAK stops it),
    // and hintFound names the move; the game and the turn stay as they were.
    void hint();

public slots:
    // The board has shown the move just played: the next turn.
    void moveShown();

signals:
    // A new or opened game: the board shows its position anew.
    void gameStarted();
    // A step through the line (back or not): the board shows the position anew.
    void positionRestored(bool back);
    // A turn is dispatched, before it goes to a player.
    void turnBegins();
    void humanTurn(bool mustCapture);
    void thinkingStarted();
    void thinkingFinished();
    // The move has been played from the position before; the board shows it to `after`.
    void moveChosen(const LegalMove& move, const Position& after);
    // The board has shown it.
    void moveDone();
    // The result, as the Game Over box names it.
    void gameOver(const QString& result);
    // The hint: an index into the game's legal moves (-1: none came), and its
    // score for the side to move.
    void hintFound(int index, int score);
    // The board's marks.
    void marksCleared();
    void squaresOffered(const QList<XY>& squares);
    void offersWithdrawn(const QList<XY>& squares);

private:
    void humanToMove();
    void computerToMove();
    void applyPlayers();
    void clearMarks();
    void restart();
    bool moveCursor(int i);
    void play(int index, bool byComputer);
    void humanChose(int index);
    void computerChose(int index);

    Game line;
    Settings chosen;
    State now = State::Idle;
    HumanPlayer person;
    EnginePlayer engine;
    // The master player of the hints, made for the first one.
    std::unique_ptr<ComputerPlayer> adviser;
    bool whiteIsComputer = false;
    bool blackIsComputer = true;
    int lineChanges = 0;
};

#endif
