#ifndef TAVELO_DRAUGHTS_H
#define TAVELO_DRAUGHTS_H

#include "MainForm.h"
#include "pdn.h"

#include <QList>
#include <QString>

#include <functional>

class BoardScene;
class Game;
class GameController;
class MyCanvasView;
class QCloseEvent;
class QDialog;
class QResizeEvent;
class boardMetrics;
class fabout;
class formsettings;
struct Settings;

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
    void buildView();
    // The board of `size` squares: a new canvas and view.
    void rebuildBoard(int size);
    void followController();
    // The keys that stand for the command buttons.
    void buildShortcuts();
    int runDialog(QDialog* dialog);
    // The dialog shows the settings.
    void loadDialog(const Settings& s);
    // Commands that could change the position, the side or the players.
    void setTurnCommandsEnabled(bool enabled);
    void showPosition();
    void showTurn();

    // Game files.
    QString chooseFile(bool forSaving);
    int chooseGame(const QList<pdn::Text>& games);
    void installGame(const Game& g);
    QString lastGameFile;

    GameController* game = nullptr;
    BoardScene* board = nullptr;
};

#endif
