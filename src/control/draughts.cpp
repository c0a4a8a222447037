#include "draughts.h"

#include "bestline.h"
#include "board.h"
#include "boardmetrics.h"
#include "computerplayer.h"
#include "drcanvas.h"
#include "drcanvaspiece.h"
#include "fabout.h"
#include "formsettings.h"
#include "gameend.h"
#include "gamehist.h"
#include "gamelistdialog.h"
#include "legalmove.h"
#include "levels.h"
#include "mycanvasview.h"
#include "position.h"
#include "score.h"
#include "thinkstatistic.h"
#include "uiseam.h"

#include <QCloseEvent>
#include <QColor>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QResizeEvent>
#include <QShortcut>

#include <new>

int Draughts::advancePeriod = Draughts::AnimationPeriod;

namespace {
// The board's size in pixels; the rest of the 240 x 320 window holds the commands.
constexpr int BoardPixels = 230;
constexpr int StartPixels = 240;
constexpr int StartSquares = 10;
constexpr int MinWindowHeight = 300;

// Kinds of markSquares.
constexpr int ClearAllMarks = 0;
constexpr int MarkChoices = 1;

const int boardSizes[] = {6, 8, 10, 12};
constexpr int BoardSizeCount = 4;
} // namespace

// The order matters: later parts use what earlier parts built.
Draughts::Draughts(QWidget* parent, const char* name)
    : MainForm(parent, name, Qt::Window)
{
    for (auto& column : pieces)
        for (DrCanvasPiece*& p : column)
            p = nullptr;

    settingsDialog = new formsettings(this, nullptr, true);
    settingsDialog->hide();

    metrics = new boardMetrics(StartSquares, StartPixels, StartPixels);

    view = nullptr;
    canvas = nullptr;

    history = new gameHist();
    connect(btnPrev, &QPushButton::clicked, this, &Draughts::histPrev, Qt::UniqueConnection);
    connect(btnFwd, &QPushButton::clicked, this, &Draughts::histFwd, Qt::UniqueConnection);

    player = new ComputerPlayer(rules);
    player->setThreads(levels::defaultThreads());
    statistic = &player->statistic();

    gameBoard = new (std::nothrow) board(metrics->bsize);
    if (!gameBoard)
        uiWarning(QStringLiteral("Draughts::Draughts"), QStringLiteral("new board() failed"));
    gameBoard->startPos(metrics->bsize);
    statistic->setReqTime(5);

    animPath = new XYArray();
    enteredSquares.clear();

    buildCanvas();
    CreateCanvasPieces(canvas, gameBoard);
    buildView();

    btnBreak->hide();
    btnAbout->show();
    labelScore->show();

    aboutDialog = new fabout(this, nullptr, true, Qt::WindowFlags());
    aboutDialog->hide();

    connect(btnSettings, &QPushButton::clicked, this, &Draughts::showSettings, Qt::UniqueConnection);
    connect(btnAbout, &QPushButton::clicked, this, &Draughts::showAbout, Qt::UniqueConnection);
    buildShortcuts();
    setLevel(settingsDialog->levelIdx);
    setRules(settingsDialog->rulesIdx);

    newGame();
}

Draughts::~Draughts()
{
    delete gameBoard;
    gameBoard = nullptr;
    // The view shows the canvas; it must not outlive it.
    delete view;
    view = nullptr;
    delete canvas;
    canvas = nullptr;
    delete history;
    delete settingsDialog;
    statistic = nullptr;
    delete player;
    delete animPath;
    delete metrics;
}

void Draughts::buildCanvas()
{
    canvas = new DrCanvas(metrics);
    canvas->setBackgroundColor(Qt::white);
    canvas->setAdvancePeriod(advancePeriod);
}

void Draughts::buildView()
{
    view = new MyCanvasView(canvas, this, metrics);
    view->move((width() - view->width()) / 2, 0);
    view->show();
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

// --- Signal links: each made only when missing, removed completely ---------

void Draughts::linkNewGame()
{
    connect(btnNewGame, &QPushButton::clicked, this, &Draughts::newGame, Qt::UniqueConnection);
}

void Draughts::unlinkNewGame()
{
    disconnect(btnNewGame, &QPushButton::clicked, this, &Draughts::newGame);
}

void Draughts::linkBoard()
{
    if (view)
        connect(view, &MyCanvasView::clickedBxy, this, &Draughts::userInput, Qt::UniqueConnection);
}

void Draughts::unlinkBoard()
{
    if (view)
        disconnect(view, &MyCanvasView::clickedBxy, this, &Draughts::userInput);
}

void Draughts::linkForce()
{
    connect(btnForce, &QPushButton::clicked, this, &Draughts::forceMove, Qt::UniqueConnection);
}

void Draughts::unlinkForce()
{
    disconnect(btnForce, &QPushButton::clicked, this, &Draughts::forceMove);
}

void Draughts::setTurnCommandsEnabled(bool enabled)
{
    btnPrev->setEnabled(enabled);
    btnFwd->setEnabled(enabled);
    btnForce->setEnabled(enabled);
    btnSettings->setEnabled(enabled);
    btnNewGame->setEnabled(enabled);
}

// --- Players ---------------------------------------------------------------

void Draughts::humanToMove()
{
    const bool white = gameBoard->whiteToMove;
    whiteIsComputer = white ? 0 : 1;
    blackIsComputer = white ? 1 : 0;
}

void Draughts::computerToMove()
{
    const bool white = gameBoard->whiteToMove;
    whiteIsComputer = white ? 1 : 0;
    blackIsComputer = white ? 0 : 1;
}

void Draughts::applyPlayersMode(int mode)
{
    switch (mode) {
    case HumanComputer:
        humanToMove();
        break;
    case HumanHuman:
        whiteIsComputer = blackIsComputer = 0;
        break;
    case ComputerComputer:
        whiteIsComputer = blackIsComputer = 1;
        break;
    default:
        break;
    }
}

// --- Turn cycle -------------------------------------------------------------

void Draughts::newGame()
{
    if (moveInFlight)
        return;
    // A game under way is thrown away only on the user's word.
    if (history->canPrev()) {
        const int answer = uiWarning(QStringLiteral("confirm"), QStringLiteral("confirm NewGame"),
                                     this, UiSeam::Ok | UiSeam::Cancel);
        if (answer != UiSeam::Ok)
            return;
    }
    history->clear();
    gameFile.newGame();
    player->newGame();
    whiteIsComputer = 0;
    blackIsComputer = 1;
    enteredSquares.clear();
    choiceSquares.clear();
    markSquares(ClearAllMarks);
    animPath->clear();
    btnForce->setEnabled(true);
    unlinkNewGame();
    trashAllPieces();
    gameBoard->startPos(metrics->bsize);
    moves = MoveGenerator(rules).describe(Position(*gameBoard));
    CreateCanvasPieces(canvas, gameBoard);
    history->insert(gameBoard);
    btnFwd->setEnabled(false);
    btnPrev->setEnabled(false);
    applyPlayersMode(settingsDialog->cmbPlayers->currentIndex());
    DoPlayerMove();
}

void Draughts::DoPlayerMove()
{
    static int level = 0;
    ++level;
    if (level > 1)
        uiWarning(QStringLiteral("DoPlayerMove"), QStringLiteral("level>1"), this);

    int white = 0;
    int black = 0;
    gameBoard->countPieces(white, black);
    labelScore->setText(QString::number(white) + QLatin1Char('/') + QString::number(black));

    if (gameBoard->whiteToMove) {
        testPieces();
        if (whiteIsComputer == 1)
            computerMove();
        else
            waitUser();
    } else {
        if (blackIsComputer == 1)
            computerMove();
        else
            waitUser();
    }
    --level;
}

void Draughts::waitUser()
{
    const bool over = endOfGame();
    enteredSquares.clear();
    // Offers of an abandoned entry must not survive into the next one.
    for (const XY& sq : choiceSquares)
        canvas->markSQ(sq.x, sq.y, MarkNone);
    choiceSquares.clear();
    if (over)
        return;
    const bool capture = !moves.isEmpty() && moves.first().isCapture();
    lblThinking->setText(capture ? tr("You Must Capture") : tr("Your Move"));
    lblThinking->show();
    markCapturingPieces();
    linkNewGame();
    linkBoard();
    linkForce();
    btnPrev->setEnabled(history->canPrev());
    btnFwd->setEnabled(history->canFwd());
}

// They are offers like any other: the first press clears them with the rest.
void Draughts::markCapturingPieces()
{
    if (moves.isEmpty() || !moves.first().isCapture())
        return;
    for (const LegalMove& m : moves) {
        const XY& from = m.path.first();
        bool listed = false;
        for (const XY& sq : choiceSquares)
            listed = listed || sq == from;
        if (!listed)
            choiceSquares.append(from);
    }
    markSquares(MarkChoices);
}

void Draughts::userInput(int bx, int by, bool)
{
    unlinkBoard();
    const int n = metrics->bsize;
    // Off the board (possible after a size change until the next resize) or too late.
    if (moveInFlight || bx < 0 || by < 0 || bx >= n || by >= n) {
        if (!moveInFlight)
            linkBoard();
        return;
    }

    // A press on a piece starts a new entry, unless the square is offered.
    if (canvas->isMarked(bx, by) != MarkChoice && gameBoard->cells[bx][by] != 0)
        enteredSquares.clear();
    enteredSquares.append(XY(bx, by));

    // Match the entry against the listed paths, in list order.
    int matched = -1;
    int result = 0;
    choiceSquares.clear();
    const int count = int(moves.size());
    for (int i = 0; i < count; ++i) {
        XY next(0, 0);
        result = moves[i].comparePart(&enteredSquares, next);
        if (result == 1) {
            matched = i;
            choiceSquares.append(next);
        } else if (result == 2) {
            matched = i;
            choiceSquares.clear();
            break;
        }
    }

    markSquares(ClearAllMarks);
    markSquares(MarkChoices);

    // The first move whose whole path was entered is played at once.
    if (result == 2) {
        markSquares(ClearAllMarks);
        enteredSquares.clear();
        gameBoard->whiteToMove = !gameBoard->whiteToMove;
        currentMove = &moves[matched];
        moveByComputer = false;
        AnimateLegalMove(currentMove);
        return;
    }
    if (matched == -1) {
        enteredSquares.clear();
        markSquares(ClearAllMarks);
    }
    linkBoard();
}

void Draughts::AnimateLegalMove(LegalMove* move)
{
    markSquares(ClearAllMarks);
    if (!move) {
        uiWarning(QStringLiteral("AnimateLegalMove"), QStringLiteral("no move given"));
        return;
    }
    unlinkNewGame();
    // Until AfterDance has applied the move, nothing may change the position it belongs to.
    moveInFlight = true;
    setTurnCommandsEnabled(false);

    for (const XY& t : move->taken) {
        unsigned char& cell = gameBoard->cells[t.x][t.y];
        cell |= CellTaken;
        if (DrCanvasPiece* p = pieces[t.x][t.y])
            p->setType(cell);
        canvas->update();
    }

    animPath->clear();
    for (int i = 1; i < move->path.size(); ++i)
        animPath->append(move->path[i]);

    connect(canvas, &DrCanvas::signalDance, this, &Draughts::AfterDance, Qt::UniqueConnection);
    const XY& from = move->path.first();
    if (DrCanvasPiece* p = pieces[from.x][from.y])
        p->setDanceTo(animPath);
}

void Draughts::AfterDance()
{
    if (!moveInFlight || !currentMove)
        return;
    btnBreak->hide();
    btnAbout->show();
    btnForce->setEnabled(true);
    btnSettings->setEnabled(true);
    btnNewGame->setEnabled(true);
    disconnect(canvas, &DrCanvas::signalDance, this, &Draughts::AfterDance);
    moveInFlight = false;

    // Apply the move to the position it was chosen in, whose side to move
    // was handed on when the move was chosen. The rules make the position
    // after it, its ply counted, so that a position restored from the
    // history carries its own ply count.
    const LegalMove move = *currentMove;
    board before = *gameBoard;
    before.whiteToMove = !before.whiteToMove;
    const board after = MoveGenerator::played(before, move);
    updatePieceInfo(move, after);
    for (const XY& t : move.taken) {
        trashPiece(t.x, t.y);
        canvas->markSQ(t.x, t.y, MarkNone);
    }
    *gameBoard = after;

    unlinkNewGame();
    history->insert(gameBoard, playerName(moveByComputer));
    btnPrev->setEnabled(true);
    btnFwd->setEnabled(false);
    DoPlayerMove();
}

bool Draughts::endOfGame()
{
    moves = MoveGenerator(rules).describe(Position(*gameBoard));
    // The line that led to the position shown: stepping back shortens it.
    const GameEnd end = GameEnd::check(rules, statistic->giveAway, history->positions, history->current);
    if (!end.over())
        return false;
    gameOver(end.text());
    return true;
}

void Draughts::gameOver(const QString& result)
{
    btnForce->setEnabled(false);
    linkNewGame();
    unlinkBoard();
    unlinkForce();
    uiWarning(QStringLiteral("Game Over"), QStringLiteral("Game Over\n") + result, this);
    lblThinking->setText(tr("Game Over"));
}

void Draughts::markSquares(int kind)
{
    if (!canvas)
        return;
    if (kind == ClearAllMarks) {
        const int n = metrics->bsize;
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r)
                canvas->markSQ(c, r, MarkNone);
    } else if (kind == MarkChoices) {
        for (const XY& sq : choiceSquares)
            canvas->markSQ(sq.x, sq.y, MarkChoice);
    }
}

void Draughts::histPrev()
{
    if (moveInFlight)
        return;
    const bool moved = history->prev();
    markSquares(ClearAllMarks);
    if (!moved) {
        btnPrev->setEnabled(false);
        return;
    }
    btnForce->setEnabled(true);
    btnFwd->setEnabled(history->canFwd());
    btnPrev->setEnabled(history->canPrev());
    enteredSquares.clear();
    trashAllPieces();
    *gameBoard = *history->getBoard();
    CreateCanvasPieces(canvas, gameBoard);
    if (settingsDialog->cmbPlayers->currentIndex() == HumanComputer)
        humanToMove();
    DoPlayerMove();
}

void Draughts::histFwd()
{
    if (moveInFlight)
        return;
    const bool moved = history->next();
    markSquares(ClearAllMarks);
    if (!moved)
        return;
    btnFwd->setEnabled(history->canFwd());
    btnPrev->setEnabled(history->canPrev());
    enteredSquares.clear();
    trashAllPieces();
    *gameBoard = *history->getBoard();
    CreateCanvasPieces(canvas, gameBoard);
    if (settingsDialog->cmbPlayers->currentIndex() == HumanComputer)
        humanToMove();
    DoPlayerMove();
}

// --- Computer turn ------------------------------------------------------------

void Draughts::computerMove()
{
    if (endOfGame())
        return;
    canvas->update();
    // While the search runs only BREAK reaches the controller.
    Score result(777);
    BestLine line;
    view->setCursor(Qt::ForbiddenCursor);
    unlinkBoard();
    lblThinking->setText(tr("*** THINKING ***"));
    lblThinking->show();
    btnBreak->show();
    btnAbout->hide();
    btnForce->setEnabled(false);
    btnSettings->setEnabled(false);
    btnNewGame->setEnabled(false);
    btnPrev->setEnabled(false);
    btnFwd->setEnabled(false);
    connect(btnBreak, &QPushButton::clicked, this, &Draughts::breakThinking, Qt::UniqueConnection);
    thinking = true;
    // The game so far up to the position shown: stepping back and playing on
    // branches off, and the draw rules count what led here.
    QList<board> gameLine = history->positions.mid(0, history->current + 1);
    if (gameLine.isEmpty())
        gameLine.append(*gameBoard);
    else
        gameLine.last() = *gameBoard;
    const int chosen = player->chooseMove(gameLine, result, line);
    currentMove = chosen >= 0 && chosen < moves.size() ? &moves[chosen] : nullptr;
    thinking = false;
    moveByComputer = true;
    lblThinking->hide();
    view->setCursor(Qt::ArrowCursor);
    gameBoard->whiteToMove = !gameBoard->whiteToMove;
    AnimateLegalMove(currentMove);
}

void Draughts::forceMove()
{
    if (moveInFlight)
        return;
    unlinkForce();
    // The human's offers, the capture marks among them, are no longer theirs to take.
    for (const XY& sq : choiceSquares)
        canvas->markSQ(sq.x, sq.y, MarkNone);
    choiceSquares.clear();
    enteredSquares.clear();
    settingsDialog->cmbPlayers->setCurrentIndex(HumanComputer);
    computerToMove();
    DoPlayerMove();
}

void Draughts::breakThinking()
{
    player->breakThinking();
    settingsDialog->cmbPlayers->setCurrentIndex(HumanComputer);
    computerToMove();
}

// --- Settings -------------------------------------------------------------------

void Draughts::setLevel(int index)
{
    const Level* level = levels::at(index);
    if (!level) {
        uiCritical(QStringLiteral("Draughts::setLevel"), QStringLiteral("unknown value, using default"));
        statistic->setReqTime(levels::FallbackSeconds);
        statistic->randRange = levels::FallbackRandRange;
        player->setEngine(ComputerPlayer::Engine::Classic);
        settingsDialog->cmbLevel->setCurrentIndex(levels::Default);
        return;
    }
    level->apply(*player);
}

void Draughts::setRules(int index)
{
    rules = Rules::International;
    if (!rulesFromIndex(index, rules))
        uiCritical(QStringLiteral("Draughts::setRules"), QStringLiteral("unknown rules, using international"));
    player->setRules(rules);
    moves = MoveGenerator(rules).describe(Position(*gameBoard));
}

void Draughts::setBSize(int index)
{
    int n = 10;
    if (index >= 0 && index < BoardSizeCount)
        n = boardSizes[index];
    else
        uiCritical(QStringLiteral("Draughts::setBSize"), QStringLiteral("unknown size, using international"));
    metrics->bsize = n;
    gameBoard->startPos(n);
    moves = MoveGenerator(rules).describe(Position(*gameBoard));

    // The items go with their canvas, those kept for reuse too.
    delete view;
    view = nullptr;
    delete canvas;
    canvas = nullptr;
    trash.clear();
    buildCanvas();
    CreateCanvasPieces(canvas, gameBoard);
    buildView();

    history->clear();
    newGame();
}

void Draughts::showSettings()
{
    if (moveInFlight)
        return;
    formsettings* d = settingsDialog;
    const int oldLevel = d->levelIdx;
    const int oldRules = d->rulesIdx;
    const int oldSize = d->sizeIdx;
    const int oldPlayers = d->cmbPlayers->currentIndex();
    const bool oldGiveAway = d->giveAway;
    d->cmbLevel->setCurrentIndex(oldLevel);
    d->cmbRules->setCurrentIndex(oldRules);
    d->cmbSize->setCurrentIndex(oldSize);
    d->chGiveAway->setChecked(oldGiveAway);

    const int answer = runDialog(d);
    const int newSize = d->sizeIdx;

    if (answer == QDialog::Accepted) {
        // Rules before size: the new board is listed under the new rules.
        statistic->giveAway = d->giveAway;
        if (d->levelIdx != oldLevel)
            setLevel(d->levelIdx);
        if (d->rulesIdx != oldRules)
            setRules(d->rulesIdx);
        if (d->sizeIdx != oldSize)
            setBSize(d->sizeIdx);
        applyPlayersMode(d->cmbPlayers->currentIndex());
    } else {
        d->cmbLevel->setCurrentIndex(oldLevel);
        d->cmbRules->setCurrentIndex(oldRules);
        d->cmbSize->setCurrentIndex(oldSize);
        d->chGiveAway->setChecked(oldGiveAway);
        d->cmbPlayers->setCurrentIndex(oldPlayers);
        d->levelIdx = oldLevel;
        d->rulesIdx = oldRules;
        d->sizeIdx = oldSize;
        d->giveAway = oldGiveAway;
    }
    if (newSize == oldSize)
        DoPlayerMove();
}

void Draughts::showAbout()
{
    runDialog(aboutDialog);
}

// --- Game files -------------------------------------------------------------------

QString Draughts::playerName(bool computer) const
{
    if (!computer)
        return QStringLiteral("Human");
    const Level* level = levels::at(settingsDialog->levelIdx);
    if (!level)
        level = levels::at(levels::Default);
    return QStringLiteral("Tavelo ") + QLatin1String(level->name);
}

void Draughts::saveGame()
{
    if (busy())
        return;
    const QString path = chooseFile(true);
    if (!path.isEmpty())
        saveGameFile(path);
}

void Draughts::openGame()
{
    if (busy())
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
    if (!gameFile.record(rules, statistic->giveAway, history->positions, history->players,
                         playerName(whiteIsComputer == 1), playerName(blackIsComputer == 1), g, error)) {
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
    if (busy())
        return false;
    QList<pdn::Text> games;
    GameFile::Loaded loaded;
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
            if (history->positions.size() > 1
                && uiWarning(QStringLiteral("confirm"), QStringLiteral("confirm Open"), this,
                             UiSeam::Ok | UiSeam::Cancel) != UiSeam::Ok)
                return false;
            installGame(games[index], loaded);
            return true;
        }
    }
    uiWarning(QStringLiteral("Open game"), error, this);
    return false;
}

// The file's rules and board, every move in the history and the cursor on the
// start; nobody moves by himself until the user chooses.
void Draughts::installGame(const pdn::Text& t, const GameFile::Loaded& g)
{
    formsettings* d = settingsDialog;
    d->cmbPlayers->setCurrentIndex(HumanHuman);
    whiteIsComputer = blackIsComputer = 0;
    statistic->giveAway = d->giveAway = g.setup.giveAway;
    d->chGiveAway->setChecked(g.setup.giveAway);
    if (g.setup.rules != rules) {
        d->rulesIdx = int(g.setup.rules);
        d->cmbRules->setCurrentIndex(d->rulesIdx);
        setRules(d->rulesIdx);
    }
    if (g.setup.size != metrics->bsize) {
        for (int i = 0; i < BoardSizeCount; ++i)
            if (boardSizes[i] == g.setup.size)
                d->sizeIdx = i;
        d->cmbSize->setCurrentIndex(d->sizeIdx);
        setBSize(d->sizeIdx);
    }

    player->newGame();
    history->clear();
    const QStringList players = GameFile::players(t, g);
    for (int i = 0; i < g.positions.size(); ++i) {
        board b = g.positions[i];
        history->insert(&b, players.value(i));
    }
    while (history->prev()) {
    }
    gameFile.opened(t, g);

    enteredSquares.clear();
    choiceSquares.clear();
    markSquares(ClearAllMarks);
    animPath->clear();
    trashAllPieces();
    *gameBoard = *history->getBoard();
    CreateCanvasPieces(canvas, gameBoard);
    btnForce->setEnabled(true);
    DoPlayerMove();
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
    const int w = width();
    if (!canvas || !view)
        return;
    metrics->setWH(BoardPixels, BoardPixels);
    canvas->resize(metrics->getW(), metrics->getH());
    view->resize();
    view->move((w - view->width()) / 2, 0);
    canvas->resizeSquares();
    canvas->setAllChanged();
    ResizeCanvasPieces();
}

void Draughts::closeEvent(QCloseEvent* e)
{
    player->breakThinking();
    MainForm::closeEvent(e);
}

void Draughts::ResizeCanvasPieces()
{
    const int n = metrics->bsize;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            DrCanvasPiece* p = pieces[c][r];
            if (gameBoard->cells[c][r] == 0 || !p)
                continue;
            p->resize(metrics->SquareWidthB(), metrics->SquareHeightB());
            // A flying piece keeps its course; it lands on its square by itself.
            if (!p->isFollowingPath())
                p->setBoardPos(c, r);
        }
    canvas->update();
}

// --- Piece items ----------------------------------------------------------------

DrCanvasPiece* Draughts::fromTrash()
{
    const int sw = metrics->SquareWidthB();
    const int sh = metrics->SquareHeightB();
    if (!trash.isEmpty()) {
        DrCanvasPiece* p = trash.takeLast();
        p->resize(sw, sh);
        return p;
    }
    return new DrCanvasPiece(sw, sh, canvas, metrics);
}

void Draughts::CreateCanvasPieces(DrCanvas*, board*)
{
    for (int c = 0; c < MaxBoardSize; ++c)
        for (int r = 0; r < MaxBoardSize; ++r) {
            pieces[c][r] = nullptr;
            const unsigned char cell = gameBoard->cells[c][r];
            if (cell == 0)
                continue;
            DrCanvasPiece* p = fromTrash();
            pieces[c][r] = p;
            p->setType(cell);
            p->setBoardPos(c, r);
            p->show();
        }
    canvas->update();
}

void Draughts::trashPiece(int bx, int by)
{
    gameBoard->cells[bx][by] = 0;
    DrCanvasPiece* p = pieces[bx][by];
    pieces[bx][by] = nullptr;
    if (p) {
        p->hide();
        trash.append(p);
        canvas->markSQ(bx, by, MarkNone);
    }
    canvas->advance();
    canvas->update();
}

void Draughts::trashAllPieces()
{
    for (int c = 0; c < MaxBoardSize; ++c)
        for (int r = 0; r < MaxBoardSize; ++r) {
            DrCanvasPiece* p = pieces[c][r];
            if (!p)
                continue;
            p->hide();
            canvas->update();
            trash.append(p);
            pieces[c][r] = nullptr;
        }
    gameBoard->clear();
}

void Draughts::updatePieceInfo(const LegalMove& m, const board& after)
{
    const int fromX = m.path.first().x;
    const int fromY = m.path.first().y;
    const int toX = m.path.last().x;
    const int toY = m.path.last().y;
    // The source is emptied first: a capture may end on its own first square.
    gameBoard->cells[fromX][fromY] = 0;
    const unsigned char code = after.cells[toX][toY];
    gameBoard->cells[toX][toY] = code;

    DrCanvasPiece* p = pieces[fromX][fromY];
    pieces[fromX][fromY] = nullptr;
    pieces[toX][toY] = p;
    if (p) {
        p->setType(code);
        // The flight normally ends here; placing it again keeps item and cell in step regardless.
        p->setBoardPos(toX, toY);
    }
    canvas->update();
}

void Draughts::testPieces()
{
    for (int c = 0; c < MaxBoardSize; ++c)
        for (int r = 0; r < MaxBoardSize; ++r) {
            DrCanvasPiece* p = pieces[c][r];
            if (!p)
                continue;
            const bool taken = (gameBoard->cells[c][r] & CellTaken) != 0;
            if (p->isVisible() == taken)
                uiWarning(QStringLiteral("Draughts::testPieces"), QStringLiteral("visible==captured"));
            if (p->bx != c || p->by != r)
                uiWarning(QStringLiteral("Draughts::testPieces"),
                          QStringLiteral("(bx!=dstBX) || (by!=dstBY)"));
        }
}
