#include "gamecontroller.h"

#include "bestline.h"
#include "levels.h"
#include "score.h"
#include "uiseam.h"

#include <QDate>

namespace {
const char* const OwnEvent = "Tavelo";
} // namespace

GameController::GameController(QObject* parent) : QObject(parent), engine(chosen.rules)
{
    engine.engine().setThreads(levels::defaultThreads());
    connect(&person, &Player::moveChosen, this, &GameController::humanChose);
    connect(&engine, &Player::moveChosen, this, &GameController::computerChose);
    connect(&person, &HumanPlayer::marksCleared, this, &GameController::marksCleared);
    connect(&person, &HumanPlayer::squaresOffered, this, &GameController::squaresOffered);
    connect(&person, &HumanPlayer::offersWithdrawn, this, &GameController::offersWithdrawn);
    setLevel(chosen.level);
}

QString GameController::playerName(bool computer) const
{
    if (!computer)
        return QStringLiteral("Human");
    const Level* level = levels::at(chosen.level);
    if (!level)
        level = levels::at(levels::Default);
    return QStringLiteral("Tavelo ") + QLatin1String(level->name);
}

// --- Settings ------------------------------------------------------------------

void GameController::setLevel(int index)
{
    const Level* level = levels::at(index);
    if (!level) {
        setFallbackLevel();
        return;
    }
    chosen.level = index;
    level->apply(engine.engine());
}

void GameController::setFallbackLevel()
{
    engine.engine().setLimits(levels::Fallback);
    engine.engine().setEngine(ComputerPlayer::Engine::Classic);
    chosen.level = levels::Default;
}

void GameController::setRules(Rules rules)
{
    chosen.rules = rules;
    engine.engine().setRules(rules);
    line.setRules(rules);
}

void GameController::setSize(int size)
{
    chosen.size = size;
    newGame();
}

void GameController::setGiveAway(bool on)
{
    chosen.giveAway = on;
    line.setGiveAway(on);
}

void GameController::setPlayers(Settings::Players players)
{
    chosen.players = players;
    applyPlayers();
}

void GameController::humanToMove()
{
    const bool white = line.position().whiteToMove;
    whiteIsComputer = !white;
    blackIsComputer = white;
}

void GameController::computerToMove()
{
    const bool white = line.position().whiteToMove;
    whiteIsComputer = white;
    blackIsComputer = !white;
}

void GameController::applyPlayers()
{
    switch (chosen.players) {
    case Settings::HumanComputer: humanToMove(); break;
    case Settings::HumanHuman: whiteIsComputer = blackIsComputer = false; break;
    case Settings::ComputerComputer: whiteIsComputer = blackIsComputer = true; break;
    }
}

// --- Games ---------------------------------------------------------------------

void GameController::newGame()
{
    if (busy())
        return;
    line.start(chosen.rules, chosen.size, chosen.giveAway);
    line.tags.event = QLatin1String(OwnEvent);
    line.tags.date = QDate::currentDate();
    engine.engine().newGame();
    whiteIsComputer = false;
    blackIsComputer = true;
    restart();
    applyPlayers();
    DoPlayerMove();
}

void GameController::startFrom(const Position& start)
{
    if (busy())
        return;
    line.start(chosen.rules, chosen.size, chosen.giveAway, start);
    line.tags.event = QLatin1String(OwnEvent);
    line.tags.date = QDate::currentDate();
    restart();
    DoPlayerMove();
}

void GameController::openGame(const Game& opened)
{
    if (busy())
        return;
    // Nobody moves by himself until the user chooses.
    chosen.players = Settings::HumanHuman;
    whiteIsComputer = blackIsComputer = false;
    setGiveAway(opened.giveAway());
    setRules(opened.rules());
    chosen.size = opened.size();
    engine.engine().newGame();
    line = opened;
    line.goTo(0);
    restart();
    DoPlayerMove();
}

// The board shows the game's position anew, nothing entered or offered.
void GameController::restart()
{
    ++lineChanges;
    person.cancelTurn();
    clearMarks();
    now = State::Idle;
    emit gameStarted();
}

void GameController::clearMarks()
{
    person.marksGone();
    emit marksCleared();
}

// --- Turn cycle ----------------------------------------------------------------

void GameController::DoPlayerMove()
{
    emit turnBegins();
    const GameEnd end = line.end();
    const bool computer = isComputer(line.position().whiteToMove);
    if (end.over()) {
        if (!computer)
            person.cancelTurn();
        now = State::Over;
        emit gameOver(GameResult::of(end).text());
        return;
    }
    if (computer) {
        now = State::Thinking;
        emit thinkingStarted();
        engine.startTurn(line);
        return;
    }
    now = State::HumanToMove;
    emit humanTurn(line.legalMoves().first().isCapture());
    person.startTurn(line);
}

void GameController::userInput(int x, int y)
{
    if (now == State::HumanToMove)
        person.press(x, y);
}

void GameController::humanChose(int index)
{
    if (now == State::HumanToMove)
        play(index, false);
}

void GameController::computerChose(int index)
{
    if (now != State::Thinking)
        return;
    emit thinkingFinished();
    if (index < 0) {
        clearMarks();
        now = State::Idle;
        uiWarning(QStringLiteral("AnimateLegalMove"), QStringLiteral("no move given"));
        return;
    }
    play(index, true);
}

// The move is played where it was chosen; the next turn waits until the board has shown it.
void GameController::play(int index, bool byComputer)
{
    clearMarks();
    const LegalMove move = line.legalMoves()[index];
    line.play(index, playerName(byComputer));
    ++lineChanges;
    now = State::ShowingMove;
    emit moveChosen(move, line.position());
}

void GameController::moveShown()
{
    if (now != State::ShowingMove)
        return;
    now = State::Idle;
    emit moveDone();
    DoPlayerMove();
}

bool GameController::histPrev()
{
    return moveCursor(line.cursor() - 1);
}

bool GameController::histFwd()
{
    return moveCursor(line.cursor() + 1);
}

bool GameController::goTo(int i)
{
    return moveCursor(i);
}

bool GameController::moveCursor(int i)
{
    if (busy())
        return false;
    const int from = line.cursor();
    const bool moved = i != from && line.goTo(i);
    clearMarks();
    if (!moved)
        return false;
    person.clearEntry();
    emit positionRestored(i < from);
    if (chosen.players == Settings::HumanComputer)
        humanToMove();
    DoPlayerMove();
    return true;
}

void GameController::forceMove()
{
    if (now != State::HumanToMove)
        return;
    // The human's offers, the capture marks among them, are no longer theirs to take.
    person.cancelTurn();
    chosen.players = Settings::HumanComputer;
    computerToMove();
    DoPlayerMove();
}

void GameController::stopThinking()
{
    engine.breakThinking();
    if (adviser)
        adviser->breakThinking();
}

void GameController::hint()
{
    if (now != State::HumanToMove)
        return;
    if (!adviser) {
        adviser = std::make_unique<ComputerPlayer>(chosen.rules);
        adviser->setThreads(levels::defaultThreads());
    }
    ComputerPlayer& master = *adviser;
    master.setRules(chosen.rules);
    if (const Level* level = levels::at(chosen.level))
        level->apply(master);
    master.setEngine(ComputerPlayer::Engine::Master);

    // Nothing of the person's entry survives the search; the turn begins
    // again after it, with its capture marks.
    person.cancelTurn();
    clearMarks();
    now = State::Hinting;
    emit thinkingStarted();
    Score result(Score::Unsearched);
    BestLine best;
    const int index = master.chooseMove(line, result, best);
    emit thinkingFinished();
    now = State::HumanToMove;
    emit humanTurn(line.legalMoves().first().isCapture());
    person.startTurn(line);
    emit hintFound(index >= 0 && index < line.legalMoves().size() ? index : -1, result.value);
}

void GameController::breakThinking()
{
    if (now == State::Hinting) {
        adviser->breakThinking();
        return;
    }
    engine.breakThinking();
    chosen.players = Settings::HumanComputer;
    computerToMove();
}
