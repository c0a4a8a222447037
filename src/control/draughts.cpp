#include "draughts.h"

#include "boardmetrics.h"
#include "boardscene.h"
#include "drcanvas.h"
#include "fabout.h"
#include "formsettings.h"
#include "game.h"
#include "gamecontroller.h"
#include "gamefile.h"
#include "gamelistdialog.h"
#include "levels.h"
#include "mycanvasview.h"
#include "settings.h"
#include "uiseam.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QResizeEvent>
#include <QShortcut>

int Draughts::advancePeriod = Draughts::AnimationPeriod;

namespace {
// The board's size in pixels; the rest of the 240 x 320 window holds the commands.
constexpr int BoardPixels = 230;
constexpr int StartPixels = 240;
constexpr int MinWindowHeight = 300;

// The board sizes by the settings dialog's index.
const int boardSizes[] = {6, 8, 10, 12};
constexpr int BoardSizeCount = 4;

int sizeIndex(int size)
{
    for (int i = 0; i < BoardSizeCount; ++i)
        if (boardSizes[i] == size)
            return i;
    return formsettings::DefaultSize;
}
} // namespace

// The order matters: later parts use what earlier parts built.
Draughts::Draughts(QWidget* parent, const char* name)
    : MainForm(parent, name, Qt::Window)
{
    settingsDialog = new formsettings(this, nullptr, true);
    settingsDialog->hide();

    game = new GameController(this);
    metrics = new boardMetrics(game->settings().size, StartPixels, StartPixels);
    board = new BoardScene(metrics, advancePeriod, this);
    buildView();

    btnBreak->hide();
    btnAbout->show();
    labelScore->show();

    aboutDialog = new fabout(this, nullptr, true, Qt::WindowFlags());
    aboutDialog->hide();

    connect(btnPrev, &QPushButton::clicked, this, &Draughts::histPrev);
    connect(btnFwd, &QPushButton::clicked, this, &Draughts::histFwd);
    connect(btnSettings, &QPushButton::clicked, this, &Draughts::showSettings);
    connect(btnAbout, &QPushButton::clicked, this, &Draughts::showAbout);
    connect(btnNewGame, &QPushButton::clicked, this, &Draughts::newGame);
    connect(btnForce, &QPushButton::clicked, this, &Draughts::forceMove);
    connect(btnBreak, &QPushButton::clicked, this, &Draughts::breakThinking);
    followController();
    buildShortcuts();
    setLevel(settingsDialog->levelIdx);
    setRules(settingsDialog->rulesIdx);

    game->newGame();
}

Draughts::~Draughts()
{
    // The view shows the canvas; it must not outlive it.
    delete view;
    view = nullptr;
    delete board;
    board = nullptr;
    delete game;
    game = nullptr;
    delete settingsDialog;
    delete metrics;
}

void Draughts::buildView()
{
    view = new MyCanvasView(board->canvas(), this, metrics);
    view->move((width() - view->width()) / 2, 0);
    view->show();
    connect(view, &MyCanvasView::clickedBxy, this, &Draughts::userInput);
}

void Draughts::rebuildBoard(int size)
{
    metrics->bsize = size;
    delete view;
    view = nullptr;
    board->rebuild();
    buildView();
}

// The window follows the turn cycle; each step is what the user sees of it.
void Draughts::followController()
{
    GameController* c = game;
    connect(c, &GameController::marksCleared, board, &BoardScene::clearMarks);
    connect(c, &GameController::squaresOffered, board, &BoardScene::offer);
    connect(c, &GameController::offersWithdrawn, board, &BoardScene::withdraw);
    connect(board, &BoardScene::moveShown, c, &GameController::moveShown);

    connect(c, &GameController::gameStarted, this, [this] {
        btnForce->setEnabled(true);
        showPosition();
        btnFwd->setEnabled(false);
        btnPrev->setEnabled(false);
    });
    connect(c, &GameController::positionRestored, this, [this](bool back) {
        if (back)
            btnForce->setEnabled(true);
        btnFwd->setEnabled(game->game().canStepForward());
        btnPrev->setEnabled(game->game().canStepBack());
        showPosition();
    });
    connect(c, &GameController::turnBegins, this, [this] {
        const Position& p = game->game().position();
        labelScore->setText(QString::number(squares::popCount(p.white)) + QLatin1Char('/')
                            + QString::number(squares::popCount(p.black)));
        if (p.whiteToMove)
            board->testPieces();
    });
    connect(c, &GameController::humanTurn, this, [this](bool capture) {
        lblThinking->setText(capture ? tr("You Must Capture") : tr("Your Move"));
        lblThinking->show();
        btnPrev->setEnabled(game->game().canStepBack());
        btnFwd->setEnabled(game->game().canStepForward());
    });
    // While the search runs only BREAK reaches the game.
    connect(c, &GameController::thinkingStarted, this, [this] {
        board->canvas()->update();
        view->setCursor(Qt::ForbiddenCursor);
        lblThinking->setText(tr("*** THINKING ***"));
        lblThinking->show();
        btnBreak->show();
        btnAbout->hide();
        setTurnCommandsEnabled(false);
    });
    connect(c, &GameController::thinkingFinished, this, [this] {
        lblThinking->hide();
        view->setCursor(Qt::ArrowCursor);
    });
    connect(c, &GameController::moveChosen, this, [this](const LegalMove& m, const Position& after) {
        setTurnCommandsEnabled(false);
        board->animate(m, after.view());
    });
    connect(c, &GameController::moveDone, this, [this] {
        btnBreak->hide();
        btnAbout->show();
        btnForce->setEnabled(true);
        btnSettings->setEnabled(true);
        btnNewGame->setEnabled(true);
        btnPrev->setEnabled(true);
        btnFwd->setEnabled(false);
    });
    connect(c, &GameController::gameOver, this, [this](const QString& result) {
        btnForce->setEnabled(false);
        uiWarning(QStringLiteral("Game Over"), QStringLiteral("Game Over\n") + result, this);
        lblThinking->setText(tr("Game Over"));
    });
}

void Draughts::showPosition()
{
    board->show(game->game().position().view());
}

// A key does what its button does: click() does nothing on a disabled button,
// and a hidden one (BREAK outside the computer's turn) is not offered.
void Draughts::buildShortcuts()
{
    const struct {
        QKeySequence key;
        QPushButton* button;
    } keys[] = {
        {QKeySequence(Qt::Key_Left), btnPrev},
        {QKeySequence(Qt::Key_Right), btnFwd},
        {QKeySequence(Qt::CTRL | Qt::Key_N), btnNewGame},
        {QKeySequence(Qt::Key_F), btnForce},
        {QKeySequence(Qt::Key_Escape), btnBreak},
    };
    for (const auto& k : keys) {
        auto* shortcut = new QShortcut(k.key, this);
        QPushButton* button = k.button;
        connect(shortcut, &QShortcut::activated, button, [button] {
            if (button->isVisible())
                button->click();
        });
    }
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(save, &QShortcut::activated, this, &Draughts::saveGame);
    auto* open = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    connect(open, &QShortcut::activated, this, &Draughts::openGame);
}

int Draughts::runDialog(QDialog* dialog)
{
    if (dialogRunner)
        return dialogRunner(dialog);
    return dialog->exec();
}

void Draughts::setTurnCommandsEnabled(bool enabled)
{
    btnPrev->setEnabled(enabled);
    btnFwd->setEnabled(enabled);
    btnForce->setEnabled(enabled);
    btnSettings->setEnabled(enabled);
    btnNewGame->setEnabled(enabled);
}

// --- Commands -------------------------------------------------------------------

void Draughts::newGame()
{
    if (game->busy())
        return;
    // A game under way is thrown away only on the user's word.
    if (game->game().canStepBack()
        && uiWarning(QStringLiteral("confirm"), QStringLiteral("confirm NewGame"), this, UiSeam::Ok | UiSeam::Cancel)
               != UiSeam::Ok)
        return;
    game->newGame();
}

void Draughts::userInput(int bx, int by, bool)
{
    game->userInput(bx, by);
}

void Draughts::forceMove()
{
    game->forceMove();
}

void Draughts::breakThinking()
{
    game->breakThinking();
}

void Draughts::histPrev()
{
    if (game->busy())
        return;
    if (!game->histPrev())
        btnPrev->setEnabled(false);
}

void Draughts::histFwd()
{
    if (!game->busy())
        game->histFwd();
}

// --- Settings -------------------------------------------------------------------

void Draughts::setLevel(int index)
{
    if (!levels::at(index)) {
        uiCritical(QStringLiteral("Draughts::setLevel"), QStringLiteral("unknown value, using default"));
        game->setFallbackLevel();
        settingsDialog->cmbLevel->setCurrentIndex(levels::Default);
        return;
    }
    game->setLevel(index);
}

void Draughts::setRules(int index)
{
    Rules rules = Rules::International;
    if (!rulesFromIndex(index, rules))
        uiCritical(QStringLiteral("Draughts::setRules"), QStringLiteral("unknown rules, using international"));
    game->setRules(rules);
}

void Draughts::setBSize(int index)
{
    int n = Game::DefaultSize;
    if (index >= 0 && index < BoardSizeCount)
        n = boardSizes[index];
    else
        uiCritical(QStringLiteral("Draughts::setBSize"), QStringLiteral("unknown size, using international"));
    rebuildBoard(n);
    game->setSize(n);
}

void Draughts::loadDialog(const Settings& s)
{
    formsettings* d = settingsDialog;
    d->levelIdx = s.level;
    d->rulesIdx = int(s.rules);
    d->sizeIdx = sizeIndex(s.size);
    d->giveAway = s.giveAway;
    d->cmbLevel->setCurrentIndex(d->levelIdx);
    d->cmbRules->setCurrentIndex(d->rulesIdx);
    d->cmbSize->setCurrentIndex(d->sizeIdx);
    d->chGiveAway->setChecked(d->giveAway);
    d->cmbPlayers->setCurrentIndex(s.players);
}

void Draughts::showSettings()
{
    if (game->busy())
        return;
    formsettings* d = settingsDialog;
    const Settings old = game->settings();
    loadDialog(old);
    const int oldSize = d->sizeIdx;

    const int answer = runDialog(d);
    const int newSize = d->sizeIdx;

    if (answer == QDialog::Accepted) {
        // Rules before size: the new board is listed under the new rules. The
        // new game of a new size is played by the players chosen.
        game->setGiveAway(d->giveAway);
        if (d->levelIdx != old.level)
            setLevel(d->levelIdx);
        if (d->rulesIdx != int(old.rules))
            setRules(d->rulesIdx);
        const int players = d->cmbPlayers->currentIndex();
        const bool known = players >= Settings::HumanComputer && players <= Settings::ComputerComputer;
        if (known)
            game->setPlayers(Settings::Players(players));
        if (d->sizeIdx != oldSize)
            setBSize(d->sizeIdx);
        if (known)
            game->setPlayers(Settings::Players(players));
    } else {
        loadDialog(old);
    }
    if (newSize == oldSize)
        game->DoPlayerMove();
}

void Draughts::showAbout()
{
    runDialog(aboutDialog);
}

// --- Game files -------------------------------------------------------------------

void Draughts::saveGame()
{
    if (game->busy())
        return;
    const QString path = chooseFile(true);
    if (!path.isEmpty())
        saveGameFile(path);
}

void Draughts::openGame()
{
    if (game->busy())
        return;
    const QString path = chooseFile(false);
    if (!path.isEmpty())
        openGameFile(path);
}

QString Draughts::chooseFile(bool forSaving)
{
    if (fileDialogRunner)
        return fileDialogRunner(forSaving);
    QFileDialog d(this, forSaving ? tr("Save game") : tr("Open game"));
    d.setNameFilters({tr("PDN games (*.pdn)"), tr("All files (*)")});
    d.setAcceptMode(forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (forSaving)
        d.setDefaultSuffix(QStringLiteral("pdn"));
    if (!lastGameFile.isEmpty())
        d.setDirectory(QFileInfo(lastGameFile).absolutePath());
    if (runDialog(&d) != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    return d.selectedFiles().first();
}

int Draughts::chooseGame(const QList<pdn::Text>& games)
{
    QStringList lines;
    for (int i = 0; i < games.size(); ++i)
        lines << GameFile::listLine(games[i], i);
    GameListDialog d(lines, this);
    if (runDialog(&d) != QDialog::Accepted)
        return -1;
    return d.chosen();
}

bool Draughts::saveGameFile(const QString& path)
{
    pdn::Game g;
    QString error;
    if (!game->game().toPdn(g, error, game->playerName(game->isComputer(true)),
                            game->playerName(game->isComputer(false)))) {
        uiWarning(QStringLiteral("Save game"),
                  QStringLiteral("cannot save %1: %2").arg(QDir::toNativeSeparators(path), error), this);
        return false;
    }
    if (!GameFile::write(path, g, error)) {
        uiWarning(QStringLiteral("Save game"), error, this);
        return false;
    }
    lastGameFile = path;
    return true;
}

bool Draughts::openGameFile(const QString& path, bool firstGame)
{
    if (game->busy())
        return false;
    QList<pdn::Text> games;
    Game loaded;
    QString error;
    int index = 0;
    if (GameFile::readGames(path, games, error)) {
        if (games.size() > 1 && !firstGame)
            index = chooseGame(games);
        if (index < 0)
            return false;
        if (GameFile::load(path, games, index, loaded, error)) {
            lastGameFile = path;
            // The game on the board is thrown away only on the user's word.
            if (game->game().plies() > 0
                && uiWarning(QStringLiteral("confirm"), QStringLiteral("confirm Open"), this,
                             UiSeam::Ok | UiSeam::Cancel) != UiSeam::Ok)
                return false;
            installGame(loaded);
            return true;
        }
    }
    uiWarning(QStringLiteral("Open game"), error, this);
    return false;
}

// The file's rules and board, every move in the line and the cursor on the
// start; nobody moves by himself until the user chooses.
void Draughts::installGame(const Game& g)
{
    if (g.size() != metrics->bsize)
        rebuildBoard(g.size());
    game->openGame(g);
}

// --- Geometry -------------------------------------------------------------------

void Draughts::resizeEvent(QResizeEvent* e)
{
    MainForm::resizeEvent(e);
    // The window system may impose a size below the form's limits (X does so
    // without a window manager): ask for the nearest one allowed, and lay the
    // board out for the size the window has after that, not the one imposed.
    const QSize wanted = size().expandedTo(QSize(minimumWidth(), MinWindowHeight));
    if (wanted != size())
        resize(wanted);
    if (!board || !view)
        return;
    board->resize(BoardPixels, BoardPixels);
    view->resize();
    view->move((width() - view->width()) / 2, 0);
}

void Draughts::closeEvent(QCloseEvent* e)
{
    game->stopThinking();
    MainForm::closeEvent(e);
}
