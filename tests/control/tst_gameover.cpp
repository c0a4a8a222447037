// How a game ends in the window: the side without a move, the draw rules
// counted along the game's line, and the result named in the Game Over box.
#include "drawrule.h"
#include "gamedriver.h"
#include "lockedposition.h"
#include "movegen.h"
#include "position.h"
#include "thinkstatistic.h"

using namespace driver;

Q_DECLARE_METATYPE(QList<Piece>)

namespace {

// The side to move has a move, and none of its moves takes.
bool quietReplies(Rules rules, const board& b)
{
    const LegalMoves replies = MoveGenerator(rules).describe(Position(b));
    return !replies.isEmpty() && !replies.first().isCapture();
}

// The texts of the Game Over boxes shown so far.
QStringList gameOverTexts(const RecordingSeam& seam)
{
    QStringList out;
    for (const RecordingSeam::Message& m : seam.messages)
        if (m.caption == QLatin1String("Game Over"))
            out.append(m.text);
    return out;
}

// The game's positions up to the one shown.
QList<board> lineToCursor(Draughts* g)
{
    QList<board> line;
    for (int i = 0; i <= game(g).cursor(); ++i)
        line.append(game(g).position(i).view());
    return line;
}

// On 10 squares White's king steps between 08 and 19, Black's between 91 and
// 80: on the edges, where no king can ever take the other.
bool kingPly(Draughts* g)
{
    const bool white = shown(g).whiteToMove;
    const XY a = white ? XY(0, 8) : XY(9, 1);
    const XY b = white ? XY(1, 9) : XY(8, 0);
    const XY from = shown(g).cell(a.x, a.y) ? a : b;
    return playPath(g, {from, from == a ? b : a});
}

// Extends `line` by n king moves that take nothing and leave the other side
// nothing to take, none to a position the line has had: the first such way,
// kings going first to the squares they have stood on least. `paths` gets the
// moves' squares.
bool freshKingWalk(Rules rules, QList<board>& line, int n, QList<QList<XY>>& paths)
{
    if (n == 0)
        return true;
    const board b = line.last();
    const LegalMoves legal = MoveGenerator(rules).describe(Position(b));
    QList<QPair<int, int>> order; // visits, index
    QList<board> afters;
    for (int i = 0; i < legal.size(); ++i) {
        const LegalMove& m = legal[i];
        const XY from = m.path.first();
        const XY to = m.path.last();
        afters.append(b);
        if (!m.taken.isEmpty() || !(b.cells[from.x][from.y] & CellKing))
            continue;
        afters.last() = MoveGenerator::played(b, m);
        int visits = 0;
        bool seen = false;
        for (const board& p : line) {
            seen = seen || p.samePosition(afters.last());
            visits += (p.cells[to.x][to.y] & CellPieceBits) == (b.cells[from.x][from.y] & CellPieceBits);
        }
        if (!seen && quietReplies(rules, afters.last()))
            order.append({visits, i});
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [visits, i] : order) {
        const LegalMove& m = legal[i];
        line.append(afters[i]);
        paths.append({m.path.first(), m.path.last()});
        if (freshKingWalk(rules, line, n - 1, paths))
            return true;
        line.removeLast();
        paths.removeLast();
    }
    return false;
}

// Plays a man's move of the side to move that leaves the other side nothing to take.
bool manPly(Draughts* g)
{
    const board b = shown(g).view();
    for (const LegalMove& m : game(g).legalMoves()) {
        if (!(b.cells[m.path.first().x][m.path.first().y] & CellMan) || !m.taken.isEmpty())
            continue;
        if (quietReplies(game(g).rules(), MoveGenerator::played(b, m)))
            return playPath(g, {m.path.first(), m.path.last()});
    }
    return false;
}

// n such king moves from the position shown, as the squares to press; empty if there are none.
QList<QList<XY>> freshKingMoves(Draughts* g, int n)
{
    QList<board> line = lineToCursor(g);
    QList<QList<XY>> paths;
    freshKingWalk(game(g).rules(), line, n, paths);
    return paths;
}

bool playPaths(Draughts* g, const QList<QList<XY>>& paths)
{
    for (const QList<XY>& p : paths)
        if (!playPath(g, p))
            return false;
    return true;
}

const QString kingsOnly = QStringLiteral("Game Over\nDraw: 25 moves each with kings only");
const QString repeated = QStringLiteral("Game Over\nDraw: the same position three times");

} // namespace

class tst_gameover : public GameTest {
    Q_OBJECT

    // The game has just ended with `text`; stepping back resumes it, stepping
    // forward ends it again.
    void endedAndResumed(const QString& text)
    {
        QCOMPARE(gameOverTexts(*seam), QStringList{text});
        QCOMPARE(g->lblThinking->text(), QStringLiteral("Game Over"));
        seam->reset();
        click(g->btnPrev);
        QVERIFY(gameOverTexts(*seam).isEmpty());
        QCOMPARE(g->lblThinking->text(), QStringLiteral("Your Move"));
        click(g->btnFwd);
        QCOMPARE(gameOverTexts(*seam), QStringList{text});
    }

    // Kings on the edges and a man each that could move; no short ending.
    void kingsAndMen()
    {
        humanHuman(g);
        setPosition(g, {{0, 8, WhiteKing}, {4, 0, WhiteMan}, {9, 1, BlackKing}, {5, 9, BlackMan}}, true);
    }

private slots:
    // The side to move has no move, a human's turn or the computer's.
    void noMove_data()
    {
        QTest::addColumn<bool>("whiteToMove");
        QTest::addColumn<bool>("giveAway");
        QTest::addColumn<bool>("computerToMove");
        QTest::addColumn<QString>("result");
        QTest::newRow("white without a move") << true << false << false << "Black wins";
        QTest::newRow("black without a move") << false << false << false << "White wins";
        QTest::newRow("the computer without a move") << false << false << true << "White wins";
        QTest::newRow("give-away, white without a move") << true << true << false << "White wins";
        QTest::newRow("give-away, black without a move") << false << true << false << "Black wins";
        QTest::newRow("give-away, the computer without a move") << false << true << true << "Black wins";
    }
    void noMove()
    {
        QFETCH(bool, whiteToMove);
        QFETCH(bool, giveAway);
        QFETCH(bool, computerToMove);
        QFETCH(QString, result);
        humanHuman(g);
        control(g)->setGiveAway(giveAway);
        if (computerToMove)
            control(g)->setPlayers(Settings::HumanComputer); // White to move: the computer takes Black
        // The side to move has lost its last piece.
        setPosition(g, {whiteToMove ? Piece{9, 9, BlackMan} : Piece{0, 0, WhiteMan}}, whiteToMove);
        QCOMPARE(gameOverTexts(*seam), QStringList{"Game Over\n" + result});
        QCOMPARE(g->lblThinking->text(), QStringLiteral("Game Over"));
        QVERIFY(!g->btnForce->isEnabled());
    }

    // A lone king against a lone king: 5 moves each, except in the give-away game.
    void shortEnding_data()
    {
        QTest::addColumn<bool>("giveAway");
        QTest::newRow("ordinary game") << false;
        QTest::newRow("give-away") << true;
    }
    void shortEnding()
    {
        QFETCH(bool, giveAway);
        humanHuman(g);
        control(g)->setGiveAway(giveAway);
        setPosition(g, {{0, 8, WhiteKing}, {9, 1, BlackKing}}, true);
        const QList<QList<XY>> walk = freshKingMoves(g, 10);
        QCOMPARE(walk.size(), 10);
        QVERIFY(playPaths(g, walk.mid(0, 9)));
        QVERIFY(gameOverTexts(*seam).isEmpty());
        QVERIFY(playPath(g, walk.last()));
        QCOMPARE(gameOverTexts(*seam),
                 giveAway ? QStringList() : QStringList{"Game Over\nDraw: 5 moves each, two pieces against a king"});
    }

    // 25 king moves each end the game; stepping back resumes it, stepping
    // forward ends it again.
    void kingMovesAcrossTheHistory()
    {
        kingsAndMen();
        const QList<QList<XY>> walk = freshKingMoves(g, 50);
        QCOMPARE(walk.size(), 50);
        QVERIFY(playPaths(g, walk.mid(0, 49)));
        QVERIFY(gameOverTexts(*seam).isEmpty());
        QCOMPARE(g->lblThinking->text(), QStringLiteral("Your Move"));
        QVERIFY(playPath(g, walk.last()));
        endedAndResumed(kingsOnly);
    }

    // Played on from an earlier position with a man's move: the count starts again.
    void manMoveOnABranch()
    {
        kingsAndMen();
        QList<QList<XY>> walk = freshKingMoves(g, 50);
        QCOMPARE(walk.size(), 50);
        QVERIFY(playPaths(g, walk));
        QCOMPARE(gameOverTexts(*seam), QStringList{kingsOnly});
        seam->reset();
        click(g->btnPrev);
        click(g->btnPrev);
        QVERIFY(shown(g).whiteToMove);
        QVERIFY(manPly(g));
        QCOMPARE(positions(g), 50);
        walk = freshKingMoves(g, 50);
        QCOMPARE(walk.size(), 50);
        QVERIFY(playPaths(g, walk.mid(0, 49)));
        QVERIFY(gameOverTexts(*seam).isEmpty());
        QVERIFY(playPath(g, walk.last()));
        QCOMPARE(gameOverTexts(*seam), QStringList{kingsOnly});
    }

    // American rules count 40 moves each.
    void americanFortyMoves()
    {
        runSettings(g, 1, -1, -1, Settings::HumanHuman);
        kingsAndMen();
        const QList<QList<XY>> walk = freshKingMoves(g, 80);
        QCOMPARE(walk.size(), 80);
        QVERIFY(playPaths(g, walk.mid(0, 79)));
        QVERIFY(gameOverTexts(*seam).isEmpty());
        QVERIFY(playPath(g, walk.last()));
        QCOMPARE(gameOverTexts(*seam),
                 QStringList{"Game Over\nDraw: 40 moves each without a capture or a man's move"});
    }

    // The third time the same position comes with the same side to move, in
    // every rule set and in the give-away game; stepping back resumes the game.
    void repetition_data()
    {
        QTest::addColumn<int>("rules");
        QTest::addColumn<bool>("giveAway");
        QTest::newRow("international") << 0 << false;
        QTest::newRow("american") << 1 << false;
        QTest::newRow("polish, give-away") << 2 << true;
    }
    void repetition()
    {
        QFETCH(int, rules);
        QFETCH(bool, giveAway);
        runSettings(g, rules, -1, -1, Settings::HumanHuman);
        control(g)->setGiveAway(giveAway);
        kingsAndMen();
        for (int ply = 0; ply < 7; ++ply)
            QVERIFY(kingPly(g));
        QVERIFY(gameOverTexts(*seam).isEmpty());
        QVERIFY(kingPly(g));
        endedAndResumed(repeated);
        // Played on another way from two plies back: the position comes a second time only.
        seam->reset();
        click(g->btnPrev);
        click(g->btnPrev);
        QVERIFY(playPath(g, {XY(4, 0), XY(5, 1)}));
        QVERIFY(gameOverTexts(*seam).isEmpty());
    }

private:
    // The computer on both sides, Polish rules on 8 squares at "Easy 1".
    void computerComputer()
    {
        runSettings(g, 2, 1, 0, Settings::HumanHuman);
        QCOMPARE(g->metrics->bsize, 8);
        control(g)->setPlayers(Settings::ComputerComputer);
    }
    // Runs the computer's moves until a Game Over box; its texts.
    QStringList runToTheEnd(int maxPlies)
    {
        for (int step = 0; step < 200000 && gameOverTexts(*seam).isEmpty() && shown(g).plyCount <= maxPlies;
             ++step)
            canvas(g)->advance();
        return gameOverTexts(*seam);
    }

private slots:
    // Two walls of men that can neither move nor take keep the kings in their
    // own rows: whatever the computer plays, only kings move.
    void computerKingsBehindWalls()
    {
        computerComputer();
        QList<Piece> ps{{0, 0, WhiteKing}, {4, 0, WhiteKing}, {7, 7, BlackKing}};
        for (int x = 0; x < 8; x += 2)
            ps += {{x, 2, WhiteMan}, {x + 1, 3, WhiteMan}, {x, 4, BlackMan}, {x + 1, 5, BlackMan}};
        setPosition(g, ps, true);
        const QStringList texts = runToTheEnd(60);
        QCOMPARE(texts.size(), 1);
        const DrawRule::Kind kind = game(g).result().rule();
        QVERIFY(kind != DrawRule::None);
        QCOMPARE(texts.first(), QStringLiteral("Game Over\n") + DrawRule::resultText(kind));
        if (kind == DrawRule::Repetition)
            QVERIFY(shown(g).plyCount < DrawRule::limitPlies(DrawRule::KingMoves));
        else
            QCOMPARE(shown(g).plyCount, DrawRule::limitPlies(DrawRule::KingMoves));
    }

    // Nothing moves but a king a side, each between two squares: the computer
    // repeats the position, and the game ends at its third time.
    void computerLocked()
    {
        computerComputer();
        const board locked = lockedPosition(8);
        QList<Piece> ps;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                if (locked.cells[x][y])
                    ps += Piece{x, y, locked.cells[x][y]};
        setPosition(g, ps, true);
        QCOMPARE(runToTheEnd(20), QStringList{repeated});
        QCOMPARE(shown(g).plyCount, 8);
    }

    // Two kings against one, in the open: drawn in 5 moves each, or won at a
    // capture (the easy level does not look at the reply), and then drawn or
    // won within 5 moves each of king against king.
    void computerTwoKingsAgainstOne()
    {
        computerComputer();
        setPosition(g, {{0, 0, WhiteKing}, {2, 0, WhiteKing}, {7, 7, BlackKing}}, true);
        const QStringList texts = runToTheEnd(30);
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().startsWith(QLatin1String("Game Over\nDraw: 5 moves each"))
                     || texts.first().endsWith(QLatin1String(" wins")),
                 qPrintable(texts.first()));
        QVERIFY(shown(g).plyCount <= 2 * DrawRule::limitPlies(DrawRule::TwoAgainstKing) + 1);
    }
};

QTEST_MAIN(tst_gameover)
#include "tst_gameover.moc"
