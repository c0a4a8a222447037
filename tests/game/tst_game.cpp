// The game every front end keeps: playing, stepping and branching, the end
// by each rule at the position shown, and the game read from and written to PDN.
#include "game.h"

#include "gameend.h"
#include "movegen.h"
#include "notation.h"
#include "pdn.h"

#include "readone.h"

#include <QtTest>

#include <algorithm>
#include <random>

namespace {

Position fen(const QString& text, int size = 10)
{
    board b(size);
    QString error;
    if (!notation::parseFen(text, size, b, error))
        qFatal("bad test FEN %s: %s", qPrintable(text), qPrintable(error));
    return Position(b);
}

// The index of the move written `text` among the game's legal moves.
int indexOf(const Game& g, const QString& text)
{
    for (int i = 0; i < g.legalMoves().size(); ++i)
        if (pdn::moveText(g.legalMoves()[i], g.legalMoves(), g.size()) == text)
            return i;
    return -1;
}

// Plays the moves written in `texts` ("32-28 19-23"); false at the first that is not legal.
bool playTexts(Game& g, const QString& texts, const QString& player = QString())
{
    for (const QString& t : texts.split(u' ', Qt::SkipEmptyParts))
        if (!g.play(indexOf(g, t), player))
            return false;
    return true;
}

// The game's moves up to the cursor played again on a new game from its
// start: a line that was never stepped through nor branched.
Game replayToCursor(const Game& g)
{
    Game fresh;
    fresh.start(g.rules(), g.size(), g.giveAway(), g.position(0));
    for (int i = 1; i <= g.cursor(); ++i) {
        int index = -1;
        for (int j = 0; j < fresh.legalMoves().size() && index < 0; ++j)
            if (MoveGenerator::compact(fresh.legalMoves()[j]) == g.move(i))
                index = j;
        if (!fresh.play(index))
            qFatal("move %d of the game is not legal", i);
    }
    return fresh;
}

// A king each stepping on the edge, White's between 6 and 1, Black's between
// 45 and 50, where nothing can take it; a man each that could move.
const char* const EdgeKings = "W:WK6,48:BK45,3";
// Two kings each and a man each on its back row, where no king can take it.
const char* const TwoKingsAndAMan = "W:WK46,K47,48:BK5,K4,3";

// Plays n quiet king moves, each to a position the line has not had and
// leaving the other side nothing to take: the first such way, trying the
// moves in a random order; false when there is none.
bool freshKingPlies(Game& g, int n, std::mt19937& rng)
{
    if (n <= 0)
        return true;
    const MoveGenerator generator(g.rules());
    QList<int> fresh;
    for (int i = 0; i < g.legalMoves().size(); ++i) {
        const LegalMove& m = g.legalMoves()[i];
        if (m.isCapture() || !(g.position().kings & squares::at(m.path.first().x, m.path.first().y)))
            continue;
        Position after = g.position();
        MoveGenerator::play(after, MoveGenerator::compact(m));
        bool seen = generator.hasCapture(after);
        for (int k = 0; k <= g.cursor() && !seen; ++k)
            seen = g.position(k).samePosition(after);
        if (!seen)
            fresh.append(i);
    }
    std::shuffle(fresh.begin(), fresh.end(), rng);
    for (int i : fresh) {
        Game trial = g;
        trial.play(i);
        if (freshKingPlies(trial, n - 1, rng)) {
            g = trial;
            return true;
        }
    }
    return false;
}

} // namespace
Q_DECLARE_METATYPE(GameResult)

class tst_game : public QObject {
    Q_OBJECT

private slots:
    void newGame()
    {
        Game g;
        QCOMPARE(g.rules(), Rules::International);
        QCOMPARE(g.size(), 10);
        QCOMPARE(g.plies(), 0);
        QCOMPARE(g.cursor(), 0);
        QVERIFY(g.position().samePosition(Position::start(10)));
        QCOMPARE(g.legalMoves().size(), 9);
        QVERIFY(!g.canStepBack());
        QVERIFY(!g.canStepForward());
        QVERIFY(!g.end().over());
        QCOMPARE(g.result(), GameResult());
    }

    void playStepAndBranch()
    {
        Game g;
        QVERIFY(playTexts(g, "32-28 19-23", "Human"));
        QVERIFY(g.play(indexOf(g, "28x19"), "Tavelo Easy 1"));
        QCOMPARE(g.plies(), 3);
        QCOMPARE(g.cursor(), 3);
        QCOMPARE(g.position().plyCount, 3);
        QVERIFY(!g.position().whiteToMove);
        QCOMPARE(g.mover(3), QStringLiteral("Tavelo Easy 1"));
        QVERIFY(g.move(3).isCapture());
        // Black must take back: the moves kept are those of the position shown.
        QVERIFY(g.legalMoves().first().isCapture());

        QVERIFY(g.stepBack());
        QVERIFY(g.stepBack());
        QCOMPARE(g.cursor(), 1);
        QCOMPARE(g.plies(), 3);
        QVERIFY(g.canStepForward());
        QVERIFY(!g.position().whiteToMove);
        QVERIFY(!g.legalMoves().first().isCapture());
        QVERIFY(g.stepForward());
        QCOMPARE(g.cursor(), 2);
        QVERIFY(g.goTo(0));
        QVERIFY(!g.stepBack());
        QVERIFY(!g.goTo(4));
        QCOMPARE(g.cursor(), 0);

        // From the middle a move branches off: what followed is gone.
        QVERIFY(g.goTo(1));
        const Position before = g.position(2);
        QVERIFY(playTexts(g, "18-22", "Human"));
        QCOMPARE(g.plies(), 2);
        QCOMPARE(g.cursor(), 2);
        QVERIFY(!g.canStepForward());
        QVERIFY(!g.position().samePosition(before));
        QCOMPARE(g.mover(2), QStringLiteral("Human"));

        // No such move: nothing changes.
        QVERIFY(!g.play(-1));
        QVERIFY(!g.play(int(g.legalMoves().size())));
        QCOMPARE(g.plies(), 2);
    }

    // Another rule set goes on from the position shown, the moves staying.
    void rulesChangedMidGame()
    {
        Game g;
        QVERIFY(playTexts(g, "32-28 19-23"));
        g.setRules(Rules::American);
        QCOMPARE(g.plies(), 2);
        QCOMPARE(g.rules(), Rules::American);
        QCOMPARE(g.legalMoves().size(), MoveGenerator(Rules::American).describe(g.position()).size());
        QCOMPARE(g.legalMoves().first().path, MoveGenerator(Rules::American).describe(g.position()).first().path);
    }

    // The end at the position shown, by each rule: a side without a move,
    // then the draw rules, kings stepping where they have not been before.
    // Stepping back resumes the game, the line's result staying; stepping
    // forward ends it again.
    void endByEachRule_data()
    {
        QTest::addColumn<int>("rules");
        QTest::addColumn<bool>("giveAway");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("moves");
        QTest::addColumn<int>("kingPlies");
        QTest::addColumn<QString>("result");
        QTest::newRow("White without a move") << 0 << false << "W:W46:B41,37" << "" << 0 << "Black wins";
        QTest::newRow("give-away: White without a move") << 0 << true << "W:W46:B41,37" << "" << 0 << "White wins";
        QTest::newRow("Black left without a piece") << 0 << false << "W:W28:B23" << "28x19" << 0 << "White wins";
        QTest::newRow("give-away: Black without a piece")
            << 0 << true << "W:W28:B23" << "28x19" << 0 << "Black wins";
        QTest::newRow("third time the same position")
            << 0 << false << EdgeKings << QString("6-1 45-50 1-6 50-45 6-1 45-50 1-6 50-45") << 0
            << "Draw: the same position three times";
        QTest::newRow("two kings against a king") << 0 << false << "W:WK47,K49:BK5" << "" << 10
                                                  << "Draw: 5 moves each, two pieces against a king";
        QTest::newRow("three kings against a king, polish") << 2 << false << "W:WK47,K49,K38:BK5" << "" << 32
                                                            << "Draw: 16 moves each, three pieces against a king";
        QTest::newRow("short endings go on in the give-away game")
            << 0 << true << "W:WK47,K49:BK5" << "" << 10 << "";
        QTest::newRow("kings only") << 0 << false << TwoKingsAndAMan << "" << 50
                                    << "Draw: 25 moves each with kings only";
        QTest::newRow("american: no capture, no man's move") << 1 << false << TwoKingsAndAMan << "" << 80
                                                             << "Draw: 40 moves each without a capture or a man's move";
    }
    void endByEachRule()
    {
        QFETCH(int, rules);
        QFETCH(bool, giveAway);
        QFETCH(QString, start);
        QFETCH(QString, moves);
        QFETCH(int, kingPlies);
        QFETCH(QString, result);
        Game g;
        g.start(Rules(rules), 10, giveAway, fen(start));
        QVERIFY(playTexts(g, moves));
        std::mt19937 rng(7);
        QVERIFY(freshKingPlies(g, kingPlies - 1, rng));
        QVERIFY(kingPlies == 0 || !g.end().over());
        QVERIFY(freshKingPlies(g, kingPlies > 0 ? 1 : 0, rng));
        QCOMPARE(GameResult::of(g.end()).text(), result);
        QCOMPARE(g.result().text(), result);
        if (g.plies() == 0 || result.isEmpty())
            return;
        g.stepBack();
        QVERIFY(!g.end().over());
        QCOMPARE(g.result().text(), result);
        g.stepForward();
        QCOMPARE(GameResult::of(g.end()).text(), result);
    }

    // A man's move on a branch from two plies before the end starts the count again.
    void manMoveOnABranch()
    {
        Game g;
        g.start(Rules::International, 10, false, fen(TwoKingsAndAMan));
        std::mt19937 rng(7);
        QVERIFY(freshKingPlies(g, 50, rng));
        QVERIFY(g.end().over());
        QCOMPARE(g.runs(50).quiet, 50);
        g.goTo(48);
        QVERIFY(playTexts(g, "48-42"));
        QCOMPARE(g.plies(), 49);
        QCOMPARE(g.runs(49).quiet, 0);
        QVERIFY(freshKingPlies(g, 49, rng));
        QVERIFY(!g.end().over());
        QVERIFY(freshKingPlies(g, 1, rng));
        QCOMPARE(GameResult::of(g.end()).text(), QStringLiteral("Draw: 25 moves each with kings only"));
    }

    // Random play with steps back and branches on every rule set, kings among
    // the pieces so that the draw rules come up: at every position shown the
    // counts and the end are those of the same moves played straight through.
    void endAgreesWithTheLine_data()
    {
        QTest::addColumn<int>("rules");
        QTest::addColumn<bool>("giveAway");
        QTest::addColumn<QString>("start");
        QTest::newRow("international") << 0 << false << "W:WK46,K47,28:BK5,K4,19";
        QTest::newRow("international, short endings") << 0 << false << "W:WK46,K47,K48:BK5";
        QTest::newRow("polish") << 2 << false << "W:WK46,K50,37:BK5,K1";
        QTest::newRow("american") << 1 << false << "W:WK46,K47,28:BK5,K4,19";
        QTest::newRow("give-away") << 0 << true << "W:WK46,K47,K48:BK5";
    }
    void endAgreesWithTheLine()
    {
        QFETCH(int, rules);
        QFETCH(bool, giveAway);
        QFETCH(QString, start);
        std::mt19937 rng(2024);
        Game g;
        g.start(Rules(rules), 10, giveAway, fen(start));
        int ended = 0;
        for (int step = 0; step < 3000; ++step) {
            const GameEnd end = g.end();
            const Game straight = replayToCursor(g);
            const DrawRule::Runs& runs = g.runs(g.cursor());
            QCOMPARE(runs.quiet, straight.runs(g.cursor()).quiet);
            QCOMPARE(runs.ending, straight.runs(g.cursor()).ending);
            const GameEnd byLine = straight.end();
            QCOMPARE(int(end.kind), int(byLine.kind));
            QCOMPARE(end.whiteWins, byLine.whiteWins);
            QCOMPARE(int(end.draw), int(byLine.draw));
            const int r = int(rng() % 100);
            if (end.over() || (r < 8 && g.canStepBack())) {
                ended += end.over();
                g.goTo(int(rng() % unsigned(g.cursor() + 1)));
            } else if (r < 10 && g.canStepForward()) {
                g.stepForward();
            } else {
                QVERIFY(g.play(int(rng() % unsigned(g.legalMoves().size()))));
            }
        }
        QVERIFY(ended > 5);
    }

    void readsAGameOfAFile()
    {
        const pdn::Text t = readOne("[Event \"Club\"][Date \"1999.05.04\"][Round \"3\"][White \"Weiss\"]"
                                    "[Black \"Schwarz\"][Result \"2-0\"]\n"
                                    "1. 32-28 19-23 2. 28x19 14x23 2-0\n");
        Game g;
        QString error;
        QVERIFY2(Game::fromPdn(t, g, error), qPrintable(error));
        QCOMPARE(g.plies(), 4);
        QCOMPARE(g.cursor(), 0);
        QCOMPARE(g.tags.event, QStringLiteral("Club"));
        QCOMPARE(g.tags.date, QDate(1999, 5, 4));
        QCOMPARE(g.tags.round, 3);
        QCOMPARE(g.mover(1), QStringLiteral("Weiss"));
        QCOMPARE(g.mover(2), QStringLiteral("Schwarz"));
        QCOMPARE(g.position(4).plyCount, 4);
        // The file's result holds while the line ends where the file's did.
        QCOMPARE(g.result(), GameResult(GameResult::Outcome::WhiteWins, GameResult::Reason::Recorded));
        g.goTo(3);
        QVERIFY(playTexts(g, "13x24"));
        QCOMPARE(g.result(), GameResult());
        g.goTo(3);
        QVERIFY(playTexts(g, "14x23"));
        QCOMPARE(g.result().outcome(), GameResult::Outcome::WhiteWins);
        QVERIFY(playTexts(g, "37-32"));
        QCOMPARE(g.result(), GameResult());
    }

    void refusesWhatItCannotPlay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("plies");
        // After 33-28 Black must take 22x33: 12-18 is no move.
        QTest::newRow("illegal move") << "[GameType \"20\"]\n1. 32-28 17-22 2. 28x17 11x22 3. 33-28 12-18 4. 28x17 *\n"
                                      << "move 3 (Black) 12-18: not a legal move" << 5;
        QTest::newRow("a move after the end") << "[FEN \"B:W31:B\"]\n1... 19-23 *\n"
                                              << "move 1 (Black) 19-23: not a legal move" << 0;
        QTest::newRow("a game Tavelo does not play") << "[GameType \"25\"]\n1. 22-26 *\n"
                                                     << "GameType 25 is not a game Tavelo plays" << 0;
    }
    void refusesWhatItCannotPlay()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QFETCH(int, plies);
        Game g;
        QString why;
        QVERIFY(!Game::fromPdn(readOne(text), g, why));
        QVERIFY2(why.startsWith(error), qPrintable(why));
        QCOMPARE(g.plies(), plies);
    }

    // Written and read back: the same variant, start, moves and positions.
    void pdnRoundTrip_data()
    {
        QTest::addColumn<int>("rules");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("giveAway");
        QTest::addColumn<QString>("start");
        QTest::newRow("international") << 0 << 10 << false << QString();
        QTest::newRow("american") << 1 << 8 << false << QString();
        QTest::newRow("polish on 12, give-away") << 2 << 12 << true << QString();
        QTest::newRow("set up, Black first") << 0 << 10 << false << "B:WK46,31,32:B5,18,19";
    }
    void pdnRoundTrip()
    {
        QFETCH(int, rules);
        QFETCH(int, size);
        QFETCH(bool, giveAway);
        QFETCH(QString, start);
        Game g;
        g.start(Rules(rules), size, giveAway, start.isEmpty() ? Position::start(size) : fen(start, size));
        g.tags.event = QStringLiteral("Tavelo");
        // A fixed pick from each list, so that captures and kings come up.
        for (int i = 0; i < 70 && !g.legalMoves().isEmpty(); ++i)
            g.play((i * 7 + 3) % int(g.legalMoves().size()), g.position().whiteToMove ? QString() : QStringLiteral("B"));
        g.goTo(5);

        pdn::Game written;
        QString error;
        QVERIFY2(g.toPdn(written, error, QStringLiteral("W now"), QStringLiteral("B now")), qPrintable(error));
        // A side is named after its last move's player, else as it plays now.
        QCOMPARE(written.white, QStringLiteral("W now"));
        QCOMPARE(written.black, QStringLiteral("B"));
        QCOMPARE(written.moves.size(), g.plies());
        QCOMPARE(written.result, g.result().outcome());

        Game read;
        QVERIFY2(Game::fromPdn(readOne(pdn::format(written)), read, error), qPrintable(error));
        QCOMPARE(read.rules(), g.rules());
        QCOMPARE(read.size(), size);
        QCOMPARE(read.giveAway(), giveAway);
        QCOMPARE(read.plies(), g.plies());
        for (int i = 0; i <= g.plies(); ++i) {
            QVERIFY(read.position(i).samePosition(g.position(i)));
            QCOMPARE(read.position(i).plyCount, g.position(i).plyCount);
        }
        QCOMPARE(read.result().outcome(), g.result().outcome());
    }

    // Moves played under one rule set and written under another that does not have them.
    void writesOnlyTheRulesMoves()
    {
        Game g;
        // The man takes backwards under International rules only.
        g.start(Rules::International, 10, false, fen("W:W28:B33,5"));
        QVERIFY(playTexts(g, "28x39"));
        g.setRules(Rules::American);
        pdn::Game written;
        QString error;
        QVERIFY(!g.toPdn(written, error));
        QCOMPARE(error, QStringLiteral("move 1 (White) is not a legal move of the rules now chosen"));
    }

    void resultTexts_data()
    {
        using O = GameResult::Outcome;
        using R = GameResult::Reason;
        QTest::addColumn<GameResult>("result");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pdn");
        QTest::newRow("no move") << GameResult::win(true, R::NoMove) << "White wins" << "2-0";
        QTest::newRow("time") << GameResult::win(false, R::Time) << "Black wins" << "0-2";
        QTest::newRow("draw rule") << GameResult(O::Draw, R::DrawRule, DrawRule::KingMoves)
                                   << "Draw: 25 moves each with kings only" << "1-1";
        QTest::newRow("drawn by a file") << GameResult(O::Draw, R::Recorded) << "Draw" << "1-1";
        QTest::newRow("illegal move") << GameResult(O::Unknown, R::IllegalMove) << "" << "*";
        QTest::newRow("goes on") << GameResult() << "" << "*";
    }
    void resultTexts()
    {
        QFETCH(GameResult, result);
        QFETCH(QString, text);
        QFETCH(QString, pdn);
        QCOMPARE(result.text(), text);
        QCOMPARE(pdn::resultText(result.outcome(), Rules::International), pdn);
        // Read back, in either rule set's spelling.
        QCOMPARE(pdn::parseResult(pdn), result.outcome());
        QCOMPARE(pdn::parseResult(pdn::resultText(result.outcome(), Rules::American)), result.outcome());
        QCOMPARE(result.decided(), !text.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_game)
#include "tst_game.moc"
