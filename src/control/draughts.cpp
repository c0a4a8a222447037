#include "draughts.h"

#include "analysis.h"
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
#include "movegen.h"
#include "movelistpanel.h"
#include "mycanvasview.h"
#include "searchreport.h"
#include "settings.h"
#include "uiseam.h"
#include "windowlayout.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>

int Draughts::advancePeriod = Draughts::AnimationPeriod;

namespace {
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

// The move list's own window, the form's size.
const QSize MoveListWindow(240, 320);

// The move that led to g.position(i), with its path; false when the rules now
// chosen do not have it.
bool playedMove(const Game& g, int i, LegalMove& out)
{
    const LegalMoves described = MoveGenerator(g.rules()).describe(g.position(i - 1));
    for (const LegalMove& m : described)
        if (MoveGenerator::compact(m) == g.move(i)) {
            out = m;
            return true;
        }
    return false;
}

} // namespace

// The order matters: later parts use what earlier parts built.
Draughts::Draughts(QWidget* parent, const char* name)
    : MainForm(parent, name, Qt::Window)
{
    settingsDialog = new formsettings(this, nullptr, true);
    settingsDialog->hide();
    formCaption = windowTitle();
    // The form is the palmtop's screen; on a larger one the board grows with the window.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    for (QWidget* w : {static_cast<QWidget*>(btnSettings), Layout8Widget, static_cast<QWidget*>(btnAbout),
                       static_cast<QWidget*>(btnBreak), static_cast<QWidget*>(btnForce),
                       static_cast<QWidget*>(btnNewGame), static_cast<QWidget*>(labelScore),
                       static_cast<QWidget*>(lblThinking)})
        formPlaces.append({w, w->pos()});

    game = new GameController(this);
    metrics = new boardMetrics(game->settings().size, StartPixels, StartPixels);
    board = new BoardScene(metrics, advancePeriod, this);
    buildView();

    btnBreak->hide();
    btnAbout->show();
    labelScore->show();

    aboutDialog = new fabout(this, nullptr, true, Qt::WindowFlags());
    aboutDialog->hide();

    movesPanel = new MoveListPanel(this);
    // Its own window opens beside the game's, whose keys stay live.
    movesPanel->setAttribute(Qt::WA_ShowWithoutActivating);
    movesPanel->hide();
    connect(movesPanel, &MoveListPanel::plyChosen, this, [this](int ply) {
        if (ply != game->game().cursor())
            game->goTo(ply);
    });
    connect(movesPanel, &MoveListPanel::closed, this, [this] { listAsked = false; });
    analysis = new Analysis(this);
    connect(analysis, &Analysis::reported, this, &Draughts::showReport);

    connect(btnPrev, &QPushButton::clicked, this, &Draughts::histPrev);
    connect(btnFwd, &QPushButton::clicked, this, &Draughts::histFwd);
    connect(btnSettings, &QPushButton::clicked, this, &Draughts::showSettings);
    connect(btnAbout, &QPushButton::clicked, this, &Draughts::showAbout);
    connect(btnNewGame, &QPushButton::clicked, this, &Draughts::newGame);
    connect(btnForce, &QPushButton::clicked, this, &Draughts::forceMove);
    connect(btnBreak, &QPushButton::clicked, this, &Draughts::breakThinking);
    followController();
    buildShortcuts();
    buildActions();
    setLevel(settingsDialog->levelIdx);
    setRules(settingsDialog->rulesIdx);

    game->newGame();
}

Draughts::~Draughts()
{
    // Its thread ends first: nothing it reports may reach a window half gone.
    delete analysis;
    analysis = nullptr;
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
    view->move(WindowLayout::of(size(), view->size()).viewPos);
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

    // Whatever changes the side to move or the players shows in the title.
    for (auto signal : {&GameController::gameStarted, &GameController::turnBegins, &GameController::thinkingFinished})
        connect(c, signal, this, &Draughts::showTitle);
    connect(c, &GameController::positionRestored, this, &Draughts::showTitle);
    connect(c, &GameController::moveChosen, this, &Draughts::showTitle);
    for (auto signal : {&GameController::gameStarted, &GameController::turnBegins})
        connect(c, signal, this, &Draughts::showMoveList);
    connect(c, &GameController::moveChosen, this, &Draughts::showMoveList);

    connect(c, &GameController::gameStarted, this, [this] {
        gameName.clear();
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
        showMoveList();
        // The user who reads the moves sees which one led here.
        if (moveListShown())
            markLastMove();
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
    // The analysis searches while a person is to move or the game is over,
    // and waits while the computer thinks or a move is being shown.
    connect(c, &GameController::humanTurn, this, &Draughts::followAnalysis);
    connect(c, &GameController::gameOver, this, &Draughts::followAnalysis);
    for (auto signal : {&GameController::gameStarted, &GameController::thinkingStarted})
        connect(c, signal, this, &Draughts::pauseAnalysis);
    connect(c, &GameController::moveChosen, this, &Draughts::pauseAnalysis);

    // The turn goes on as it was; the move is marked, and the status says it and its score.
    connect(c, &GameController::hintFound, this, [this](int index, int score) {
        btnBreak->hide();
        btnAbout->show();
        setTurnCommandsEnabled(true);
        btnPrev->setEnabled(game->game().canStepBack());
        btnFwd->setEnabled(game->game().canStepForward());
        if (index < 0)
            return;
        const Game& g = game->game();
        const LegalMove& m = g.legalMoves()[index];
        board->markPath(m, MarkHint);
        lblThinking->setText(tr("Hint %1: %2")
                                 .arg(pdn::moveText(m, g.legalMoves(), g.size()), SearchReport::hubScore(score)));
        lblThinking->show();
    });
    connect(c, &GameController::gameOver, this, [this](const QString& result) {
        btnForce->setEnabled(false);
        uiWarning(QStringLiteral("Game Over"), QStringLiteral("Game Over\n") + result, this);
        lblThinking->setText(tr("Game Over"));
    });
}

void Draughts::showTitle()
{
    const Game& g = game->game();
    const bool white = game->isComputer(true);
    const bool black = game->isComputer(false);
    QString players;
    if (white && black)
        players = tr("computer against computer");
    else if (!white && !black)
        players = tr("two players");
    else
        players = white ? tr("you play Black") : tr("you play White");
    const int number = 1 + (g.cursor() + (g.position(0).whiteToMove ? 0 : 1)) / 2;
    setWindowTitle(tr("%1: %2, %3, move %4 - %5")
                       .arg(gameName.isEmpty() ? tr("New game") : gameName, players,
                            g.position().whiteToMove ? tr("White to move") : tr("Black to move"))
                       .arg(number)
                       .arg(formCaption));
}

void Draughts::showMoveList()
{
    if (moveListShown())
        movesPanel->showGame(game->game(), game->playerName(game->isComputer(true)),
                             game->playerName(game->isComputer(false)));
}

void Draughts::markLastMove()
{
    const Game& g = game->game();
    LegalMove m;
    if (g.cursor() > 0 && playedMove(g, g.cursor(), m))
        board->markPath(m);
}

void Draughts::askHint()
{
    game->hint();
}

void Draughts::setAnalysing(bool on)
{
    if (analysisAction->isChecked() != on)
        analysisAction->setChecked(on);
    if (analysisOn == on)
        return;
    analysisOn = on;
    if (!on) {
        analysis->stop();
        movesPanel->setAnalysis(QString());
        return;
    }
    // It goes in the move list, in its own window where the window has no room.
    if (!panelInWindow && !listAsked) {
        listAsked = true;
        layoutWindow();
    }
    followAnalysis();
}

void Draughts::followAnalysis()
{
    if (!analysisOn)
        return;
    const GameController::State s = game->state();
    if (s != GameController::State::HumanToMove && s != GameController::State::Over) {
        pauseAnalysis();
        return;
    }
    analysis->analyse(game->game());
    movesPanel->setAnalysis(tr("Analysis: searching"));
}

void Draughts::pauseAnalysis()
{
    if (!analysisOn)
        return;
    analysis->stop();
    movesPanel->setAnalysis(tr("Analysis: waiting for the position"));
}

void Draughts::showReport(const SearchReport& r)
{
    if (analysisOn)
        movesPanel->showReport(r, analysis->rules(), analysis->position());
}

void Draughts::toggleMoveList()
{
    // Beside the board the list is always shown.
    if (panelInWindow)
        return;
    listAsked = !listAsked;
    layoutWindow();
}

void Draughts::placePanel(const WindowLayout& l)
{
    panelInWindow = l.hasPanel();
    if (panelInWindow) {
        if (movesPanel->isWindow())
            movesPanel->setParent(this, Qt::Widget);
        movesPanel->setGeometry(l.panel);
        movesPanel->show();
    } else if (listAsked) {
        if (!movesPanel->isWindow()) {
            movesPanel->setParent(this, Qt::Window);
            movesPanel->resize(MoveListWindow);
            // Beside the game's window where the screen has room, else where the window system puts it.
            const QPoint beside = frameGeometry().topRight() + QPoint(1, 0);
            if (screen() && screen()->availableGeometry().contains(QRect(beside, MoveListWindow)))
                movesPanel->move(beside);
        }
        movesPanel->show();
        movesPanel->raise();
    } else {
        movesPanel->hide();
    }
    showMoveList();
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

// They work in the move list's own window too, whichever of the two is active;
// the panel's menu offers the hint and the analysis where the window has room.
void Draughts::buildActions()
{
    auto add = [this](const QString& text, Qt::Key key, void (Draughts::*slot)()) {
        auto* a = new QAction(text, this);
        a->setShortcut(QKeySequence(key));
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        addAction(a);
        movesPanel->addAction(a);
        return a;
    };
    add(tr("Move list"), Qt::Key_M, &Draughts::toggleMoveList);
    QAction* hint = add(tr("Hint"), Qt::Key_H, &Draughts::askHint);
    analysisAction = add(tr("Analysis"), Qt::Key_A, nullptr);
    analysisAction->setCheckable(true);
    connect(analysisAction, &QAction::toggled, this, &Draughts::setAnalysing);
    QMenu* engine = movesPanel->menuBar()->addMenu(tr("Engine"));
    engine->addAction(hint);
    engine->addAction(analysisAction);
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
    showTitle();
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
    savedChanges = game->changes();
    gameName = QFileInfo(path).fileName();
    showTitle();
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
    // What the file holds is not lost on quitting.
    savedChanges = game->changes();
    gameName = QFileInfo(lastGameFile).fileName();
    showTitle();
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
    layoutWindow();
}

void Draughts::layoutWindow()
{
    if (!board || !view)
        return;
    const int pixels = WindowLayout::boardPixelsFor(size());
    board->resize(pixels, pixels);
    view->resize();
    const WindowLayout l = WindowLayout::of(size(), view->size());
    view->move(l.viewPos);
    for (const auto& place : formPlaces)
        place.first->move(place.second + l.buttonsOffset);
    placePanel(l);
}

void Draughts::closeEvent(QCloseEvent* e)
{
    game->stopThinking();
    if (askingToQuit || !confirmQuit()) {
        e->ignore();
        return;
    }
    analysis->stop();
    if (movesPanel->isWindow())
        movesPanel->hide();
    MainForm::closeEvent(e);
}

bool Draughts::unsavedMoves() const
{
    return game->game().plies() > 0 && game->changes() != savedChanges;
}

bool Draughts::confirmQuit()
{
    if (!unsavedMoves())
        return true;
    // Nothing moves on while the user chooses: a move being shown would land
    // and start the computer's search inside the question. Once the window
    // goes, nothing moves on at all.
    askingToQuit = true;
    board->hold(true);
    const int answer = uiWarning(QStringLiteral("confirm"),
                                 QStringLiteral("The game has moves that are not saved. Save it before quitting?"),
                                 this, UiSeam::Save | UiSeam::Discard | UiSeam::Cancel);
    bool quit = answer == UiSeam::Discard;
    if (answer == UiSeam::Save) {
        const QString path = chooseFile(true);
        quit = !path.isEmpty() && saveGameFile(path);
    }
    askingToQuit = false;
    if (!quit)
        board->hold(false);
    return quit;
}
