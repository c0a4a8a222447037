#ifndef TAVELO_DRAUGHTS_H
#define TAVELO_DRAUGHTS_H

#include "MainForm.h"
#include "pdn.h"

#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>

#include <functional>

class Analysis;
class BoardScene;
class Game;
class GameController;
class MoveListPanel;
class MyCanvasView;
class QAction;
class QCloseEvent;
class QDialog;
class QResizeEvent;
class boardMetrics;
class fabout;
class formsettings;
struct SearchReport;
struct Settings;
struct WindowLayout;

// The main window. It shows the game the controller runs: the board scene
// in its view, the piece counts and the turn in its labels, the commands in
// its buttons and keys. It keeps the dialogs, the game files and the
// geometry; the game and its turn cycle are the controller's.
class Draughts : public MainForm {
    Q_OBJECT
public:
    // Milliseconds between two animation steps of every canvas the window builds.
    static constexpr int AnimationPeriod = 25;
    // Tests set this to 0 before construction and drive the canvas's advance() themselves.
    static int advancePeriod;

    explicit Draughts(QWidget* parent = nullptr, const char* name = nullptr);
    ~Draughts() override;

    GameController* controller() const { return game; }
    BoardScene* scene() const { return board; }

    // How the settings and about dialogs, the list of a file's games and the
    // file dialogs are run; QDialog::exec() unless a test puts an answer in,
    // returning QDialog::Accepted or Rejected.
    std::function<int(QDialog*)> dialogRunner;
    // The file chosen to save a game in (forSaving) or to open one from, empty
    // when the user chose none; the file dialog unless a test puts a name in.
    std::function<QString(bool forSaving)> fileDialogRunner;

    MyCanvasView* view = nullptr;
    formsettings* settingsDialog = nullptr;
    fabout* aboutDialog = nullptr;
    boardMetrics* metrics = nullptr;
    // The moves in writing: beside the board when the window has room, else
    // a small window of its own when the user asks for it (M).
    MoveListPanel* movesPanel = nullptr;
    bool moveListShown() const { return panelInWindow || listAsked; }
    // The master player's analysis of the position shown, in the move list (A).
    Analysis* analysis = nullptr;
    bool analysing() const { return analysisOn; }

    // Saves the game in `path` as PDN; false, after a message box, when it cannot.
    bool saveGameFile(const QString& path);
    // Opens a game of the PDN file `path`: the first, or the one the user
    // chooses from a list when there are several and firstGame is false. False,
    // after a message box naming the file, the game and the move, when the file
    // will not do; the game on the board then stays as it was.
    bool openGameFile(const QString& path, bool firstGame = false);

public slots:
    void newGame();
    void userInput(int bx, int by, bool rightButton);
    void forceMove();
    void setLevel(int index);
    void breakThinking();
    void histPrev();
    void histFwd();
    // The move list's small window, where the window has no room for the list.
    void toggleMoveList();
    // H: the master player's hint for the person to move.
    void askHint();
    // A: the analysis mode on or off.
    void setAnalysing(bool on);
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
    // Over moves not saved, the user chooses first: save, discard or cancel.
    void closeEvent(QCloseEvent* e) override;

private:
    void buildView();
    // The board, the buttons and the panel placed for the window's size.
    void layoutWindow();
    // The board of `size` squares: a new canvas and view.
    void rebuildBoard(int size);
    void followController();
    // The keys that stand for the command buttons.
    void buildShortcuts();
    // The keys and menu entries of the move list, the hint and the analysis.
    void buildActions();
    int runDialog(QDialog* dialog);
    // The dialog shows the settings.
    void loadDialog(const Settings& s);
    // Commands that could change the position, the side or the players.
    void setTurnCommandsEnabled(bool enabled);
    void showPosition();
    void showTurn();
    // The title: the game's name, who plays what, the side to move and the move number.
    void showTitle();
    void placePanel(const WindowLayout& l);
    void showMoveList();
    // The move that led to the position shown, marked as its flight left it.
    void markLastMove();
    // The analysis follows the position shown, and waits while the computer thinks.
    void followAnalysis();
    void pauseAnalysis();
    void showReport(const SearchReport& r);

    // Whether the game may go: nothing unsaved, or the user said so.
    bool confirmQuit();
    bool unsavedMoves() const;

    // Game files.
    QString chooseFile(bool forSaving);
    int chooseGame(const QList<pdn::Text>& games);
    void installGame(const Game& g);
    QString lastGameFile;
    // The file the game came from or went to; empty for a new game.
    QString gameName;
    QString formCaption;
    // The controller's count of changes when the game was last saved or opened.
    int savedChanges = -1;
    bool askingToQuit = false;
    bool panelInWindow = false;
    bool listAsked = false;
    bool analysisOn = false;
    QAction* analysisAction = nullptr;

    GameController* game = nullptr;
    BoardScene* board = nullptr;
    // The form's buttons and labels with their places in the form.
    QList<QPair<QWidget*, QPoint>> formPlaces;
};

#endif
