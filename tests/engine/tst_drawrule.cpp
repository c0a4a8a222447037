// The draw rules, counted move by move over lines of positions built move by move.
#include "drawrule.h"
#include "enginefixture.h"

#include <QtTest>

namespace {

XY square(const QString& xy)
{
    return XY(fixture::coord(xy[0]), fixture::coord(xy[1]));
}

// A game's positions, each with the runs the rules count there, made by
// DrawRule::next from the one before and the move between.
struct Line {
    QList<board> boards;
    QList<Position> positions;
    QList<DrawRule::Runs> runs;

    explicit Line(const board& start) : boards{start}, positions{Position(start)}, runs{DrawRule::Runs()} {}
    const board& last() const { return boards.last(); }
    int size() const { return int(boards.size()); }
    // The piece on `from` goes to `to`, taking the piece on `taken` if there is one.
    void append(const board& b, const XY& from, const XY& to, const XY* taken = nullptr)
    {
        const Move m(squares::bit(from.x, from.y), squares::bit(to.x, to.y),
                     taken ? squares::at(taken->x, taken->y) : SquareSet(0));
        const Position after(b);
        runs.append(DrawRule::next(runs.last(), positions.last(), m, after));
        positions.append(after);
        boards.append(b);
    }
    void removeLast()
    {
        boards.removeLast();
        positions.removeLast();
        runs.removeLast();
    }
    // The first `n` positions and their runs.
    Line first(int n) const
    {
        Line l = *this;
        while (l.size() > n)
            l.removeLast();
        return l;
    }
    // The rule that ends the game at position i (the last when i < 0).
    DrawRule::Kind check(Rules rules, bool giveAway, int i = -1) const
    {
        if (i < 0)
            i = size() - 1;
        return DrawRule::check(rules, giveAway, runs[i], positions.constData(), i + 1);
    }
};

// The first king (column by column) of the side to move; false if it has none.
bool firstKing(const board& b, XY& at)
{
    const unsigned char king = b.whiteToMove ? WhiteKing : BlackKing;
    for (int x = 0; x < b.size; ++x)
        for (int y = 0; y < b.size; ++y)
            if ((b.cells[x][y] & CellPieceBits) == king) {
                at = XY(x, y);
                return true;
            }
    return false;
}

// The king on `at` steps to a free diagonal neighbour, those towards its own
// corner first; the positions, each with the king's new square. Nothing is taken.
QList<QPair<board, XY>> kingSteps(const board& from, const XY& at)
{
    QList<QPair<board, XY>> out;
    static const int whiteDirs[4][2] = {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}};
    static const int blackDirs[4][2] = {{1, 1}, {-1, -1}, {-1, 1}, {1, -1}};
    for (const auto& d : from.whiteToMove ? whiteDirs : blackDirs) {
        const XY to(at.x + d[0], at.y + d[1]);
        if (to.x < 0 || to.y < 0 || to.x >= from.size || to.y >= from.size || from.cells[to.x][to.y] != 0)
            continue;
        board b = from;
        b.cells[to.x][to.y] = b.cells[at.x][at.y];
        b.cells[at.x][at.y] = 0;
        b.whiteToMove = !b.whiteToMove;
        out.append({b, to});
    }
    return out;
}

// Extends the line by n steps of the two kings on `kings` (White's, Black's),
// none to a position the line has had before: the first such way, trying the
// steps in their order. The other pieces stay where they are.
bool freshKingSteps(Line& line, int n, XY kings[2])
{
    if (n == 0)
        return true;
    XY& mover = kings[line.last().whiteToMove ? 0 : 1];
    const XY from = mover;
    if (from.x < 0)
        return false;
    for (const auto& [b, to] : kingSteps(line.last(), from)) {
        bool seen = false;
        for (const board& p : line.boards)
            seen = seen || p.samePosition(b);
        if (seen)
            continue;
        line.append(b, from, to);
        mover = to;
        if (freshKingSteps(line, n - 1, kings))
            return true;
        mover = from;
        line.removeLast();
    }
    return false;
}

// Plays the script on the line, one ply a step: "kN" N fresh king steps;
// "bN" N king steps back and forth; "m:ab-cd" the piece on ab goes to cd;
// "c:ab-cd-ef" the piece on ab goes to cd and takes the piece on ef.
void play(Line& line, const QString& script)
{
    for (const QString& t : script.split(u' ', Qt::SkipEmptyParts)) {
        // Each side's first king steps, so that no position comes back.
        if (t.startsWith(u'k')) {
            board other = line.last();
            other.whiteToMove = !other.whiteToMove;
            XY kings[2] = {XY(-1, -1), XY(-1, -1)};
            firstKing(line.last(), kings[line.last().whiteToMove ? 0 : 1]);
            firstKing(other, kings[other.whiteToMove ? 0 : 1]);
            if (!freshKingSteps(line, t.mid(1).toInt(), kings))
                qFatal("no fresh king steps for %s", qPrintable(t));
            continue;
        }
        // The first king's first step each time: it keeps stepping between two squares.
        if (t.startsWith(u'b')) {
            for (int n = t.mid(1).toInt(); n > 0; --n) {
                XY at;
                const auto steps = firstKing(line.last(), at) ? kingSteps(line.last(), at) : QList<QPair<board, XY>>();
                if (steps.isEmpty())
                    qFatal("no king step for %s", qPrintable(t));
                line.append(steps.first().first, at, steps.first().second);
            }
            continue;
        }
        board b = line.last();
        const QStringList sq = t.mid(2).split(u'-');
        const XY from = square(sq[0]);
        const XY to = square(sq[1]);
        const unsigned char mover = b.whiteToMove ? CellWhite : CellBlack;
        if (!(*b.Get(from) & mover) || *b.Get(to) != 0)
            qFatal("script step %s does not fit the position", qPrintable(t));
        *b.Get(to) = *b.Get(from);
        *b.Get(from) = 0;
        const bool capture = t.startsWith(QLatin1String("c:"));
        const XY taken = capture ? square(sq[2]) : XY();
        if (capture)
            *b.Get(taken) = 0;
        b.whiteToMove = !b.whiteToMove;
        line.append(b, from, to, capture ? &taken : nullptr);
    }
}

Line playLine(const board& start, const QString& script)
{
    Line line(start);
    play(line, script);
    return line;
}

} // namespace

class tst_drawrule : public QObject {
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void cursor();
    void texts();
};

void tst_drawrule::rules_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<bool>("giveAway");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("pieces");
    QTest::addColumn<QString>("script");
    QTest::addColumn<DrawRule::Kind>("expected");

    const Rules I = Rules::International;
    const Rules A = Rules::American;
    const Rules P = Rules::Polish;
    // Men on the board that never move, so no short ending applies.
    const QString tenKings = "WK00 W42 BK99 B57";
    const QString eightKings = "WK00 W42 BK77 B35";

    QTest::newRow("international 49 king plies") << I << false << 10 << tenKings << "k49" << DrawRule::None;
    QTest::newRow("international 50 king plies") << I << false << 10 << tenKings << "k50" << DrawRule::KingMoves;
    QTest::newRow("polish 50 king plies") << P << false << 10 << tenKings << "k50" << DrawRule::KingMoves;
    QTest::newRow("give-away 50 king plies") << I << true << 10 << tenKings << "k50" << DrawRule::KingMoves;
    QTest::newRow("international on 8 squares") << I << false << 8 << eightKings << "k50" << DrawRule::KingMoves;
    QTest::newRow("american 50 plies") << A << false << 8 << eightKings << "k50" << DrawRule::None;
    QTest::newRow("american 79 plies") << A << false << 8 << eightKings << "k79" << DrawRule::None;
    QTest::newRow("american 80 plies") << A << false << 8 << eightKings << "k80" << DrawRule::QuietMoves;

    // A man's move or a capture starts the count again.
    QTest::newRow("man move, then 49") << I << false << 10 << tenKings << "k30 m:42-53 k49" << DrawRule::None;
    QTest::newRow("man move, then 50") << I << false << 10 << tenKings << "k30 m:42-53 k50" << DrawRule::KingMoves;
    QTest::newRow("american man move, then 79")
        << A << false << 8 << eightKings << "k60 m:42-53 k79" << DrawRule::None;
    QTest::newRow("king capture, then 49")
        << I << false << 10 << "WK00 WK62 B73 B57 BK99" << "k30 c:62-84-73 k49" << DrawRule::None;
    QTest::newRow("king capture, then 50")
        << I << false << 10 << "WK00 WK62 B73 B57 BK99" << "k30 c:62-84-73 k50" << DrawRule::KingMoves;
    QTest::newRow("american king capture, then 79")
        << A << false << 8 << "WK00 WK42 B53 B35 BK77" << "k60 c:42-64-53 k79" << DrawRule::None;

    // The short endings.
    const QString threeKings = "WK00 WK20 WK40 BK99";
    QTest::newRow("three kings, 31 plies") << I << false << 10 << threeKings << "k31" << DrawRule::None;
    QTest::newRow("three kings, 32 plies") << I << false << 10 << threeKings << "k32" << DrawRule::ThreeAgainstKing;
    QTest::newRow("polish three kings") << P << false << 10 << threeKings << "k32" << DrawRule::ThreeAgainstKing;
    QTest::newRow("black has the three") << I << false << 10 << "WK00 BK99 BK79 B95" << "k32"
                                         << DrawRule::ThreeAgainstKing;
    QTest::newRow("give-away has no short endings") << I << true << 10 << threeKings << "k49" << DrawRule::None;
    QTest::newRow("american has no short endings")
        << A << false << 8 << "WK00 WK20 WK40 BK77" << "k79" << DrawRule::None;
    // A man of the three may move: the ending's count goes on.
    QTest::newRow("king and two men, men moving")
        << I << false << 10 << "WK00 W22 W44 BK99" << "m:22-33 k21 m:44-55 k8" << DrawRule::None;
    QTest::newRow("king and two men, 32 plies")
        << I << false << 10 << "WK00 W22 W44 BK99" << "m:22-33 k21 m:44-55 k9" << DrawRule::ThreeAgainstKing;
    QTest::newRow("two kings, 9 plies") << I << false << 10 << "WK00 WK20 BK99" << "k9" << DrawRule::None;
    QTest::newRow("two kings, 10 plies") << I << false << 10 << "WK00 WK20 BK99" << "k10"
                                         << DrawRule::TwoAgainstKing;
    QTest::newRow("king and man") << P << false << 8 << "WK00 W24 BK77" << "k4 m:24-35 k5"
                                  << DrawRule::TwoAgainstKing;
    QTest::newRow("men alone are no ending") << I << false << 10 << "W20 W40 BK99"
                                            << "m:20-31 k1 m:40-51 k1 m:31-42 k1 m:51-62 k1 m:42-53 k1"
                                            << DrawRule::None;
    QTest::newRow("king against king") << I << false << 6 << "WK00 BK55" << "k10" << DrawRule::TwoAgainstKing;
    // The ending's count starts with the capture that made it, not before.
    QTest::newRow("ending made by a capture, 31 plies later")
        << I << false << 10 << "WK00 WK20 WK62 B73 BK99" << "k20 c:62-84-73 k31" << DrawRule::None;
    QTest::newRow("ending made by a capture, 32 plies later")
        << I << false << 10 << "WK00 WK20 WK62 B73 BK99" << "k20 c:62-84-73 k32" << DrawRule::ThreeAgainstKing;
    // Three against a king, then a capture leaves two: the shorter count starts there.
    QTest::newRow("three become two")
        << I << false << 10 << "WK08 WK20 WK77 BK99" << "b19 c:88-66-77 k10" << DrawRule::TwoAgainstKing;
    QTest::newRow("three become two, 9 plies")
        << I << false << 10 << "WK08 WK20 WK77 BK99" << "b19 c:88-66-77 k9" << DrawRule::None;

    // The same position a third time with the same side to move. Kings
    // stepping back and forth come back to the start every fourth ply.
    QTest::newRow("repetition, second time") << I << false << 10 << tenKings << "b7" << DrawRule::None;
    QTest::newRow("repetition, third time") << I << false << 10 << tenKings << "b8" << DrawRule::Repetition;
    QTest::newRow("polish repetition") << P << false << 10 << tenKings << "b8" << DrawRule::Repetition;
    QTest::newRow("american repetition") << A << false << 8 << eightKings << "b8" << DrawRule::Repetition;
    QTest::newRow("give-away repetition") << I << true << 10 << tenKings << "b8" << DrawRule::Repetition;
    QTest::newRow("american give-away repetition") << A << true << 8 << eightKings << "b8" << DrawRule::Repetition;
    // Within a short ending, before its own count ends it.
    QTest::newRow("repetition in a short ending") << I << false << 10 << "WK00 WK20 BK99" << "b8"
                                                  << DrawRule::Repetition;
    // The same pieces come back with Black to move after White's king went
    // 00-11-33-00: that is another position, so only Black's turns count.
    const QString triangle = "m:00-11 m:99-88 m:11-33 m:88-99 m:33-00";
    const QString backAndForth = " m:99-88 m:00-11 m:88-99 m:11-00";
    QTest::newRow("the other side to move does not count")
        << I << false << 10 << tenKings << triangle + backAndForth << DrawRule::None;
    QTest::newRow("the third time with Black to move")
        << I << false << 10 << tenKings << triangle + backAndForth + backAndForth << DrawRule::Repetition;
    // A man's move starts the count again.
    QTest::newRow("man move, then twice") << I << false << 10 << tenKings << "b6 m:42-53 b7" << DrawRule::None;
    QTest::newRow("man move, then three times")
        << I << false << 10 << tenKings << "b6 m:42-53 b8" << DrawRule::Repetition;
}

void tst_drawrule::rules()
{
    QFETCH(Rules, rules);
    QFETCH(bool, giveAway);
    QFETCH(int, size);
    QFETCH(QString, pieces);
    QFETCH(QString, script);
    QFETCH(DrawRule::Kind, expected);
    const Line line = playLine(fixture::position(size, pieces), script);
    QCOMPARE(line.check(rules, giveAway), expected);
}

// Read at a position inside the line, as a game stepped back with << reads it:
// the positions after it do not count; played on from there, the runs count on
// from the position played from.
void tst_drawrule::cursor()
{
    const Rules I = Rules::International;
    const Line line = playLine(fixture::position(10, "WK00 W42 BK99 B57"), "k70");
    QCOMPARE(line.check(I, false, 49), DrawRule::None);
    QCOMPARE(line.check(I, false, 50), DrawRule::KingMoves);
    QCOMPARE(line.check(I, false, 0), DrawRule::None);
    // Played on from ply 40 with a man's move: the old continuation is gone.
    Line branch = line.first(41);
    play(branch, "m:42-53 k49");
    QCOMPARE(branch.check(I, false), DrawRule::None);
    QCOMPARE(DrawRule::check(I, false, DrawRule::Runs(), nullptr, 0), DrawRule::None);

    // The start comes back at 4, 8 and 12: stepped back to 4, the two after it do not count.
    const Line kings = playLine(fixture::position(10, "WK00 W42 BK99 B57"), "b12");
    QCOMPARE(kings.check(I, false, 4), DrawRule::None);
    QCOMPARE(kings.check(I, false, 7), DrawRule::None);
    QCOMPARE(kings.check(I, false, 8), DrawRule::Repetition);
    // Played on from 4 another way round: the start comes back a third time at 8 of the branch.
    Line around = kings.first(5);
    play(around, "m:00-22 m:99-88 m:22-00");
    QCOMPARE(around.check(I, false), DrawRule::None);
    play(around, "m:88-99");
    QCOMPARE(around.check(I, false), DrawRule::Repetition);
    // Played on from 6 with a man's move: the count starts again.
    Line manMove = kings.first(7);
    play(manMove, "m:42-53 b7");
    QCOMPARE(manMove.check(I, false), DrawRule::None);
}

void tst_drawrule::texts()
{
    const DrawRule::Kind kinds[] = {DrawRule::KingMoves, DrawRule::QuietMoves, DrawRule::ThreeAgainstKing,
                                    DrawRule::TwoAgainstKing, DrawRule::Repetition};
    QSet<QString> names;
    for (DrawRule::Kind k : kinds) {
        QVERIFY(DrawRule::resultText(k).startsWith(QLatin1String("Draw: ")));
        names.insert(DrawRule::name(k));
    }
    QCOMPARE(names.size(), 5);
    QCOMPARE(DrawRule::resultText(DrawRule::Repetition), QStringLiteral("Draw: the same position three times"));
    QVERIFY(DrawRule::name(DrawRule::None).isEmpty());
}

QTEST_GUILESS_MAIN(tst_drawrule)
#include "tst_drawrule.moc"
