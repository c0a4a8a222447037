#ifndef TAVELO_DRAUGHTS_H
#define TAVELO_DRAUGHTS_H

#include "MainForm.h"
#include "gamefile.h"
#include "movegen.h"
#include "ruleset.h"
#include "xyarray.h"

#include <QList>
#include <QString>

#include <functional>

class ComputerPlayer;
class DrCanvas;
class DrCanvasPiece;
class LegalMove;
class MyCanvasView;
class QCloseEvent;
class QDialog;
class QResizeEvent;
class board;
class boardMetrics;
class fabout;
class formsettings;
class gameHist;
class thinkStatistic;

// The game: the main window, the position and its moves, the piece items
// that show it, the history, and the turn cycle that lets a human enter a
// move square by square or the computer search one, animates it, applies it
// and hands the turn on. Every path into a turn goes through DoPlayerMove.
//
// A move that has been chosen is applied to the position it was chosen in:
// from AnimateLegalMove to AfterDance (moveInFlight) the commands that could
// change the position, the side to move or the players are disabled, and
// their slots ignore a direct call.
class Draughts : public MainForm {
    Q_OBJECT
public:
    // Players modes, the items of the settings dialog's cmbPlayers.
    enum Players { HumanComputer = 0, HumanHuman = 1, ComputerComputer = 2 };

    // Milliseconds between two animation steps of every canvas the controller builds.
    static constexpr int AnimationPeriod = 25;
    // Tests set this to 0 before construction and drive canvas->advance() themselves.
    static int advancePeriod;

    explicit Draughts(QWidget* parent = nullptr, const char* name = nullptr);
    ~Draughts() override;

    // How the settings and about dialogs, the list of a file's games and the
    // file dialogs are run; QDialog::exec() unless a test puts an answer in,
    // returning QDialog::Accepted or Rejected.
    std::function<int(QDialog*)> dialogRunner;
    // The file chosen to save a game in (forSaving) or to open one from, empty
    // when the user chose none; the file dialog unless a test puts a name in.
    std::function<QString(bool forSaving)> fileDialogRunner;

    board* gameBoard = nullptr;
    // The legal moves of the position on the board, in the listing order;
    // currentMove points into it.
    LegalMoves moves;
    ComputerPlayer* player = nullptr;
    XYArray* animPath = nullptr;
    XYArray enteredSquares;
    XYArray choiceSquares;
    LegalMove* currentMove = nullptr;
    DrCanvas* canvas = nullptr;
    MyCanvasView* view = nullptr;
    gameHist* history = nullptr;
    // The computer player's.
    thinkStatistic* statistic = nullptr;
    formsettings* settingsDialog = nullptr;
    fabout* aboutDialog = nullptr;
    DrCanvasPiece* pieces[12][12];
    QList<DrCanvasPiece*> trash;
    boardMetrics* metrics = nullptr;
    int whiteIsComputer = 0;
    int blackIsComputer = 1;
    // True from AnimateLegalMove until AfterDance has applied the move.
    bool moveInFlight = false;
    // The rule set of the game.
    Rules rules = Rules::International;
    // True while the computer searches its move.
    bool thinking = false;
    // Whether the move being shown is the computer's, for the history's players.
    bool moveByComputer = false;
    // The tags of the game, for saving it.
    GameFile gameFile;
    // While the computer thinks or a move is shown, nothing may change the game.
    bool busy() const { return moveInFlight || thinking; }

    // Saves the game in `path` as PDN; false, after a message box, when it cannot.
    bool saveGameFile(const QString& path);
    // Opens a game of the PDN file `path`: the first, or the one the user
    // chooses from a list when there are several and firstGame is false. False,
    // after a message box naming the file, the game and the move, when the file
    // will not do; the game on the board then stays as it was.
    bool openGameFile(const QString& path, bool firstGame = false);

    // Turn cycle.
    void DoPlayerMove();
    void waitUser();
    // Announces the end of the game; result is its second line ("White wins", ...).
    void gameOver(const QString& result);
    // Lists the moves of the position on the board and ends the game when
    // the side to move has none or a draw rule applies to the line of
    // positions that led here; true if it ended.
    bool endOfGame();
    void AnimateLegalMove(LegalMove* move);
    void markSquares(int kind);
    void computerMove();

    // Piece items.
    DrCanvasPiece* fromTrash();
    void CreateCanvasPieces(DrCanvas* onCanvas, board* position);
    void trashPiece(int bx, int by);
    void trashAllPieces();
    // The mover's item goes from m's first square to its last, and every
    // item of m's squares shows the cell code of `after`, the position that
    // the rules make of the move.
    void updatePieceInfo(const LegalMove& m, const board& after);
    void testPieces();

    void ResizeCanvasPieces();

public slots:
    void newGame();
    void AfterDance();
    void userInput(int bx, int by, bool rightButton);
    void forceMove();
    void setLevel(int index);
    void breakThinking();
    void histPrev();
    void histFwd();
    void setRules(int index);
    void setBSize(int index);
    void showSettings();
    void showAbout();
    // Ctrl+S and Ctrl+O: a file dialog, then saveGameFile or openGameFile.
    void saveGame();
    void openGame();

protected:
    void resizeEvent(QResizeEvent* e) override;
    // Closing the window ends the program; a running search is broken off
    // rather than left to run on (at "infinite" for ever) without a window.
    void closeEvent(QCloseEvent* e) override;

private:
    void applyPlayersMode(int mode);
    // The human takes the side to move, the computer the other one.
    void humanToMove();
    void computerToMove();
    void buildCanvas();
    void buildView();
    int runDialog(QDialog* dialog);
    // Commands that could change the position, the side or the players.
    void setTurnCommandsEnabled(bool enabled);
    // The keys that stand for the command buttons.
    void buildShortcuts();
    // Marks the pieces that can capture, when a capture is compulsory.
    void markCapturingPieces();

    // Game files.
    QString chooseFile(bool forSaving);
    int chooseGame(const QList<pdn::Text>& games);
    void installGame(const pdn::Text& t, const GameFile::Loaded& g);
    // "Human", or "Tavelo" and the level.
    QString playerName(bool computer) const;
    QString lastGameFile;

    void linkNewGame();
    void unlinkNewGame();
    void linkBoard();
    void unlinkBoard();
    void linkForce();
    void unlinkForce();
};

#endif
