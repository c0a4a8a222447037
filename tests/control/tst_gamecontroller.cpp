// The turn cycle on the controller alone, without a window: what it says at
// each step (its signals, as a trace), and what it does to the game. The
// test stands in for the board: it answers each move with moveShown().
#include "gamecontroller.h"

#include "game.h"
#include "notation.h"
#include "pdn.h"
#include "recordingseam.h"

#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

QString squares(const QList<XY>& list)
{
    QStringList out;
    for (const XY& sq : list)
        out << QString::number(notation::squareNumber(sq, 10));
    return out.join(u',');
}

// The controller's signals as one line each, in order; a move chosen is
// shown at once unless the test holds it.
struct Trace {
    QStringList lines;
    bool holdMoves = false;

    explicit Trace(GameController& c)
    {
        using C = GameController;
        QObject::connect(&c, &C::gameStarted, [this] { lines << "started"; });
        QObject::connect(&c, &C::positionRestored, [this](bool back) { lines << (back ? "back" : "forward"); });
        QObject::connect(&c, &C::humanTurn, [this](bool capture) { lines << (capture ? "human, capture" : "human"); });
        QObject::connect(&c, &C::thinkingStarted, [this] { lines << "thinking"; });
        QObject::connect(&c, &C::thinkingFinished, [this] { lines << "thought"; });
        QObject::connect(&c, &C::gameOver, [this](const QString& r) { lines << "over: " + r; });
        QObject::connect(&c, &C::squaresOffered, [this](const QList<XY>& s) { lines << "offer " + squares(s); });
        QObject::connect(&c, &C::offersWithdrawn, [this](const QList<XY>& s) { lines << "withdraw " + squares(s); });
        QObject::connect(&c, &C::moveDone, [this] { lines << "done"; });
        QObject::connect(&c, &C::moveChosen, [this, &c](const LegalMove& m, const Position&) {
            lines << "move " + pdn::moveText(m, LegalMoves{m}, 10);
            if (!holdMoves)
                QMetaObject::invokeMethod(&c, &GameController::moveShown, Qt::QueuedConnection);
        });
    }
    // What came since the last call, the moves shown by then.
    QStringList take()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        const QStringList out = lines;
        lines.clear();
        return out;
    }
};

XY square(int number)
{
    XY p;
    notation::squareXY(number, 10, p);
    return p;
}

void press(GameController& c, std::initializer_list<int> numbers)
{
    for (int n : numbers) {
        const XY p = square(n);
        c.userInput(p.x, p.y);
    }
}

Position fen(const QString& text)
{
    board b(10);
    QString error;
    if (!notation::parseFen(text, 10, b, error))
        qFatal("bad test FEN %s", qPrintable(text));
    return Position(b);
}

} // namespace

class tst_gamecontroller : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordingSeam> seam;
    std::unique_ptr<GameController> c;
    std::unique_ptr<Trace> trace;

    // The computer at its easiest, a new game.
    void start(Settings::Players players)
    {
        c->setLevel(0);
        c->setPlayers(players);
        c->newGame();
    }

private slots:
    void init()
    {
        seam = std::make_unique<RecordingSeam>();
        c = std::make_unique<GameController>();
        trace = std::make_unique<Trace>(*c);
    }
    void cleanup()
    {
        trace.reset();
        c.reset();
        seam.reset();
    }

    // The person presses the piece, then its square; the move is played at
    // once and the next turn waits until the board has shown it.
    void personsMove()
    {
        start(Settings::HumanHuman);
        QCOMPARE(trace->take(), (QStringList{"started", "human"}));
        QCOMPARE(c->state(), GameController::State::HumanToMove);
        trace->holdMoves = true;
        press(*c, {32});
        QCOMPARE(trace->take(), (QStringList{"offer 27,28"}));
        press(*c, {28});
        QCOMPARE(trace->take(), (QStringList{"move 32-28"}));
        QCOMPARE(c->state(), GameController::State::ShowingMove);
        QCOMPARE(c->game().plies(), 1);
        QCOMPARE(c->game().mover(1), QStringLiteral("Human"));
        QVERIFY(c->busy());
        // Until then presses, steps and Force Move change nothing.
        press(*c, {19, 23});
        QVERIFY(!c->histPrev());
        c->forceMove();
        QCOMPARE(trace->take(), QStringList());
        c->moveShown();
        QCOMPARE(trace->take(), (QStringList{"done", "human"}));
        QVERIFY(!c->game().position().whiteToMove);
        // A piece of the side not to move offers nothing.
        press(*c, {28});
        QVERIFY(c->human().enteredSquares().isEmpty());
        QCOMPARE(trace->take(), QStringList());
    }

    // Human-Computer: the computer's turn follows the person's move once it
    // has been shown, thinks, and plays; then the person again.
    void computersMove()
    {
        start(Settings::HumanComputer);
        trace->take();
        press(*c, {32, 28});
        const QStringList t = trace->take();
        QCOMPARE(t.mid(0, 5), (QStringList{"offer 27,28", "move 32-28", "done", "thinking", "thought"}));
        QVERIFY2(t.size() >= 8 && t[5].startsWith(QLatin1String("move ")) && t[6] == u"done"
                     && t[7].startsWith(QLatin1String("human")),
                 qPrintable(t.join(u'|')));
        QCOMPARE(c->game().plies(), 2);
        QCOMPARE(c->game().mover(2), QStringLiteral("Tavelo Easy 1"));
        QVERIFY(c->game().position().whiteToMove);
        QCOMPARE(c->state(), GameController::State::HumanToMove);
        QVERIFY(seam->beeps > 0);
    }

    // Force Move gives the side to move to the computer; BREAK during its
    // move keeps it on the side it played for, the person on the other one.
    void forceAndBreak()
    {
        start(Settings::HumanHuman);
        trace->take();
        trace->holdMoves = true;
        c->forceMove();
        const QStringList t = trace->take();
        QCOMPARE(t.mid(0, 2), (QStringList{"thinking", "thought"}));
        QCOMPARE(t.size(), 3);
        QCOMPARE(c->settings().players, Settings::HumanComputer);
        QVERIFY(c->isComputer(true));
        QVERIFY(!c->isComputer(false));
        QCOMPARE(c->state(), GameController::State::ShowingMove);
        // While its move is shown, BREAK gives the computer the side to move next.
        c->breakThinking();
        QVERIFY(!c->isComputer(true));
        QVERIFY(c->isComputer(false));
        trace->holdMoves = false;
        c->moveShown();
        trace->take();
        QCOMPARE(c->game().plies(), 2);
        QCOMPARE(c->game().mover(2), QStringLiteral("Tavelo Easy 1"));
        QCOMPARE(c->state(), GameController::State::HumanToMove);
        QVERIFY(c->game().position().whiteToMove);
    }

    // Stepping back in Human-Computer gives the person the side to move of the
    // restored position; a move there branches off and drops what followed.
    void stepBackAndBranch()
    {
        start(Settings::HumanHuman);
        for (auto squares : {std::initializer_list<int>{32, 28}, {19, 23}, {28, 19}}) {
            press(*c, squares);
            trace->take();
        }
        QCOMPARE(c->game().plies(), 3);
        c->setPlayers(Settings::HumanComputer);
        QVERIFY(c->histPrev());
        QVERIFY(c->histPrev());
        QCOMPARE(trace->take().filter(QRegularExpression("^(back|human)")), (QStringList{"back", "human, capture", "back", "human"}));
        QCOMPARE(c->game().cursor(), 1);
        QVERIFY(!c->isComputer(false)); // Black to move is the person's
        QVERIFY(c->isComputer(true));
        QVERIFY(c->histFwd());
        QVERIFY(c->histPrev());
        trace->take();
        press(*c, {18, 22});
        trace->take();
        QCOMPARE(c->game().plies(), 3); // the computer has answered
        QCOMPARE(c->game().mover(3), QStringLiteral("Tavelo Easy 1"));
        QVERIFY(!c->game().canStepForward());
        QVERIFY(!c->histFwd());
        QCOMPARE(c->game().cursor(), 3);
        // On the first position << refuses, the marks go all the same.
        while (c->game().canStepBack())
            QVERIFY(c->histPrev());
        QVERIFY(!c->histPrev());
    }

    // The game ends where the rules end it, whoever is to move; then presses
    // and Force Move do nothing, and a step back plays on.
    void endOfTheGame_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("giveAway");
        QTest::addColumn<bool>("computerToMove");
        QTest::addColumn<QString>("moves");
        QTest::addColumn<QString>("result");
        QTest::newRow("the last piece taken") << "W:W28:B23,14,10" << false << false << "28x19 14x23" << "Black wins";
        QTest::newRow("give-away: the side without a piece wins")
            << "W:W28:B23,14,10" << true << false << "28x19 14x23" << "White wins";
        QTest::newRow("the computer without a move") << "W:W31,37,48:B26" << false << true << "48-42" << "White wins";
        QTest::newRow("the third time the same position")
            << "W:WK6,48:BK45,3" << false << false << "6-1 45-50 1-6 50-45 6-1 45-50 1-6 50-45"
            << "Draw: the same position three times";
    }
    void endOfTheGame()
    {
        QFETCH(QString, start);
        QFETCH(bool, giveAway);
        QFETCH(bool, computerToMove);
        QFETCH(QString, moves);
        QFETCH(QString, result);
        c->setLevel(0);
        c->setGiveAway(giveAway);
        c->setPlayers(computerToMove ? Settings::HumanComputer : Settings::HumanHuman);
        c->startFrom(fen(start));
        for (const QString& m : moves.split(u' ')) {
            for (const QString& sq : m.split(QRegularExpression("[-x]")))
                press(*c, {sq.toInt()});
            trace->take();
        }
        const QStringList t = trace->lines + trace->take();
        QCOMPARE(c->state(), GameController::State::Over);
        QCOMPARE(c->game().result().text(), result);
        QVERIFY(!t.contains(QStringLiteral("thinking")));
        const int plies = c->game().plies();
        press(*c, {46, 41});
        c->forceMove();
        QCOMPARE(c->game().plies(), plies);
        QCOMPARE(trace->take(), QStringList());
        QVERIFY(c->histPrev());
        QVERIFY(c->state() != GameController::State::Over);
    }

    // Every step of a person's capture that ends the game, in order.
    void traceOfAGameToItsEnd()
    {
        c->setPlayers(Settings::HumanHuman);
        c->startFrom(fen("W:W28:B23,14,10"));
        press(*c, {28, 19});
        QStringList t = trace->take();
        press(*c, {14, 23});
        t += trace->take();
        QCOMPARE(t, (QStringList{"started", "human, capture", "offer 28", "offer 19", "move 28x19",
                                             "done", "human, capture", "offer 14", "offer 23", "move 14x23",
                                             "done", "over: Black wins"}));
    }

    // A game written as PDN and opened again: the same moves and positions,
    // the cursor on its start, both sides played by people.
    void pdnRoundTrip()
    {
        start(Settings::HumanHuman);
        c->forceMove(); // a computer move among them
        trace->take();
        c->setPlayers(Settings::HumanHuman);
        for (int i = 0; i < 9; ++i) {
            const LegalMoves& legal = c->game().legalMoves();
            const LegalMove m = legal[(i * 7 + 3) % legal.size()];
            for (const XY& sq : m.path)
                c->userInput(sq.x, sq.y);
            trace->take();
        }
        QCOMPARE(c->game().plies(), 10);
        pdn::Game written;
        QString error;
        QVERIFY(c->game().toPdn(written, error, c->playerName(false), c->playerName(false)));
        const QString text = pdn::format(written);

        GameController other;
        other.setRules(Rules::American);
        QList<pdn::Text> games;
        QVERIFY(pdn::read(text, games, error));
        Game read;
        QVERIFY2(Game::fromPdn(games.first(), read, error), qPrintable(error));
        other.openGame(read);
        QCOMPARE(other.settings().rules, Rules::International);
        QCOMPARE(other.settings().players, Settings::HumanHuman);
        QCOMPARE(other.game().cursor(), 0);
        QCOMPARE(other.state(), GameController::State::HumanToMove);
        QCOMPARE(other.game().plies(), 10);
        for (int i = 0; i <= 10; ++i)
            QVERIFY(other.game().position(i).samePosition(c->game().position(i)));
        QVERIFY(other.game().toPdn(written, error));
        QCOMPARE(pdn::format(written), text);
    }
};

QTEST_GUILESS_MAIN(tst_gamecontroller)
#include "tst_gamecontroller.moc"
