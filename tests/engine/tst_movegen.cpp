#include "enginefixture.h"

#include <QtTest>

using fixture::position;
using fixture::text;

namespace {

// "W22 WK44 B55": the pieces of p, column by column.
QString piecesOf(const Position& p)
{
    QStringList all;
    for (int x = 0; x < p.size; ++x)
        for (int y = x % 2; y < p.size; y += 2) {
            const SquareSet s = squares::at(x, y);
            if (!(p.pieces() & s))
                continue;
            const QString colour = (p.white & s) ? QStringLiteral("W") : QStringLiteral("B");
            all << colour + ((p.kings & s) ? QStringLiteral("K") : QString()) + fixture::square(XY(x, y));
        }
    return all.join(QLatin1Char(' '));
}

// Sets that no position holds: a square of both colours, a king of no colour,
// a piece off the board.
bool consistent(const Position& p)
{
    return !(p.white & p.black) && !(p.kings & ~p.pieces()) && !(p.pieces() & ~squares::Inside[p.size]);
}

SquareSet takenSet(const LegalMove& m)
{
    SquareSet s = 0;
    for (const XY& t : m.taken)
        s |= squares::at(t.x, t.y);
    return s;
}

// Each leg of a path goes along one diagonal, and the piece it takes lies on
// that leg, strictly between its ends.
bool pathHolds(const LegalMove& m)
{
    if (m.path.size() < 2 || m.taken.size() != (m.isCapture() ? m.path.size() - 1 : 0))
        return false;
    for (int k = 0; k + 1 < m.path.size(); ++k) {
        const XY a = m.path[k];
        const XY b = m.path[k + 1];
        const int dx = b.x - a.x;
        const int dy = b.y - a.y;
        if (dx == 0 || (dx != dy && dx != -dy))
            return false;
        if (!m.isCapture())
            continue;
        const XY t = m.taken[k];
        const int tx = t.x - a.x;
        const int ty = t.y - a.y;
        if (tx * dy != ty * dx || tx * dx <= 0 || std::abs(tx) >= std::abs(dx))
            return false;
    }
    return true;
}

// The leaves depth plies below p, from the list and play() alone; with
// unique, without the captures isDuplicate() finds.
quint64 listedLeaves(const MoveGenerator& gen, const Position& p, int depth, bool unique)
{
    Moves list;
    gen.list(p, list);
    quint64 n = 0;
    for (int i = 0; i < list.size(); ++i) {
        if (unique && MoveGenerator::isDuplicate(list, i))
            continue;
        if (depth == 1) {
            ++n;
            continue;
        }
        Position next = p;
        MoveGenerator::play(next, list[i]);
        n += listedLeaves(gen, next, depth - 1, unique);
    }
    return n;
}

} // namespace

class tst_movegen : public QObject {
    Q_OBJECT

private slots:
    void listingsAgree_data();
    void listingsAgree();
    void perftAgrees_data();
    void perftAgrees();
    void play_data();
    void play();
    void duplicates();

private:
    void agreeBelow(const MoveGenerator& gen, const Position& p, int depth);
    int nodes = 0;
    int captures = 0;
    int duplicates_ = 0;
};

// The three ways of listing give the same moves in the same order: list()
// for the search, count() for the last ply of perft, describe() for the game
// and the notation. Checked at every position below each row's start.
void tst_movegen::agreeBelow(const MoveGenerator& gen, const Position& p, int depth)
{
    ++nodes;
    Moves list;
    gen.list(p, list);
    const LegalMoves described = gen.describe(p);
    QCOMPARE(gen.count(p), list.size());
    QCOMPARE(int(described.size()), list.size());
    for (int i = 0; i < list.size(); ++i) {
        const LegalMove& d = described[i];
        const Move& m = list[i];
        QVERIFY2(pathHolds(d), qPrintable(text(d)));
        QCOMPARE(int(m.from), squares::bit(d.path.first().x, d.path.first().y));
        QCOMPARE(int(m.to), squares::bit(d.path.last().x, d.path.last().y));
        QVERIFY(m.taken() == takenSet(d));
        QCOMPARE(m.takenCount(), int(d.taken.size()));
        QVERIFY(MoveGenerator::compact(d) == m);
        captures += m.isCapture() ? 1 : 0;
        duplicates_ += MoveGenerator::isDuplicate(list, i) ? 1 : 0;
    }
    if (depth == 0 || QTest::currentTestFailed())
        return;
    for (const Move& m : list) {
        Position next = p;
        MoveGenerator::play(next, m);
        QVERIFY(consistent(next));
        agreeBelow(gen, next, depth - 1);
        if (QTest::currentTestFailed())
            return;
    }
}

void tst_movegen::listingsAgree_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("pieces"); // empty: the starting position
    QTest::addColumn<bool>("white");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("duplicates"); // two paths over the same pieces somewhere below

    const Rules I = Rules::International;
    const Rules A = Rules::American;
    const Rules P = Rules::Polish;
    QTest::newRow("international start") << I << 10 << QString() << true << 4 << false;
    QTest::newRow("international kings")
        << I << 10 << "WK20 W28 W31 W13 B64 B66 BK97 B57 B35" << true << 3 << false;
    // The king reaches 60 over 24 and 51 by 33 and by 42, listed apart.
    QTest::newRow("king, two paths") << I << 10 << "WK15 B24 B51 B64" << true << 2 << true;
    QTest::newRow("king, two landings each") << I << 10 << "WK00 B44 B77 B84" << true << 1 << true;
    QTest::newRow("black king, three jumps") << I << 10 << "BK20 W11 W24 W33 W57" << false << 2 << true;
    QTest::newRow("man round a square") << I << 10 << "W22 B33 B53 B51 B31 BK99" << true << 2 << true;
    QTest::newRow("international 6") << I << 6 << "W00 W22 W13 B33 B44 BK55 B51" << true << 5 << true;
    QTest::newRow("international 8") << I << 8 << QString() << false << 4 << false;
    QTest::newRow("polish no majority") << P << 10 << "W22 W62 WK80 B33 B73 B75 B57 BK99" << true << 3 << false;
    QTest::newRow("polish 12 start") << P << 12 << QString() << true << 3 << false;
    QTest::newRow("international 12 kings")
        << I << 12 << "WK00 W22 W4a B33 B55 B77 B57 BK9b Bb9" << true << 3 << true;
    QTest::newRow("american start") << A << 8 << QString() << true << 5 << false;
    QTest::newRow("american kings") << A << 8 << "WK22 B33 B53 B51 B31 W66 BK77" << true << 3 << true;
    QTest::newRow("american crowning") << A << 8 << "W11 W22 W35 WK06 B44 B46 B57 BK77 B60" << false << 4 << false;
    QTest::newRow("american 10") << A << 10 << "W55 B66 B86 BK44 W13" << true << 3 << false;
    // Single jumps that crown a man and take a king, with the kings' moves after.
    QTest::newRow("single jumps, crown and king")
        << I << 10 << "W57 B68 W46 W22 BK33 B24 W71 B91 B95" << true << 3 << true;
    QTest::newRow("american single jumps") << A << 8 << "W55 B66 W11 BK22 B51" << true << 4 << false;
}

void tst_movegen::listingsAgree()
{
    QFETCH(Rules, rules);
    QFETCH(int, size);
    QFETCH(QString, pieces);
    QFETCH(bool, white);
    QFETCH(int, depth);
    QFETCH(bool, duplicates);
    board b = pieces.isEmpty() ? board(size) : position(size, pieces);
    b.whiteToMove = white;
    fixture::describe(rules, b); // refuses pieces on light squares
    nodes = captures = duplicates_ = 0;
    agreeBelow(MoveGenerator(rules), Position(b), depth);
    QVERIFY(nodes > 1);
    QVERIFY(captures > 0);
    QCOMPARE(duplicates_ > 0, duplicates);
}

// perft counts as the list and play() do, node by node, with and without
// unique, on every ply up to one below the listing's table.
void tst_movegen::perftAgrees_data()
{
    listingsAgree_data();
}

void tst_movegen::perftAgrees()
{
    QFETCH(Rules, rules);
    QFETCH(int, size);
    QFETCH(QString, pieces);
    QFETCH(bool, white);
    QFETCH(int, depth);
    board b = pieces.isEmpty() ? board(size) : position(size, pieces);
    b.whiteToMove = white;
    const MoveGenerator gen(rules);
    const Position p(b);
    for (int d = 1; d <= depth + 1; ++d)
        for (const bool unique : {false, true})
            QVERIFY2(gen.perft(p, d, unique) == listedLeaves(gen, p, d, unique),
                     qPrintable(QStringLiteral("depth %1%2").arg(d).arg(unique ? " unique" : "")));
}

// What a move leaves: the piece on its last square, crowned only if a man's
// move ends on the far row; the taken pieces gone, kings among them; the other
// side to move, one ply on.
void tst_movegen::play_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("pieces");
    QTest::addColumn<bool>("white");
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("after");

    const Rules I = Rules::International;
    const Rules A = Rules::American;
    QTest::newRow("White man crowns") << I << 10 << "W28 B55" << true << "28-19" << "WK19 B55";
    QTest::newRow("Black man crowns") << I << 10 << "W55 B11" << false << "11-00" << "BK00 W55";
    QTest::newRow("man short of the row") << I << 10 << "W17 B55" << true << "17-08" << "W08 B55";
    QTest::newRow("White king stays a king") << I << 10 << "WK28 B99" << true << "28-19" << "WK19 B99";
    QTest::newRow("king on its own row") << I << 10 << "WK11 B99" << true << "11-00" << "WK00 B99";
    QTest::newRow("Black king on White's row") << I << 10 << "W00 BK88" << false << "88-99" << "W00 BK99";
    QTest::newRow("capture through the row") << I << 10 << "W57 B68 B88 B00" << true << "57-79-97x68,88"
                                             << "W97 B00";
    QTest::newRow("capture ends on the row") << I << 10 << "W57 B68 B00" << true << "57-79x68" << "WK79 B00";
    QTest::newRow("american capture crowns") << A << 8 << "W55 B66 B75 B00" << true << "55-77x66"
                                             << "WK77 B75 B00";
    // Round a square back to the start: the man stays, a man.
    QTest::newRow("man round a square")
        << I << 10 << "W22 B33 B53 B51 B31 B99" << true << "22-44-62-40-22x33,53,51,31" << "W22 B99";
    QTest::newRow("man round the other way")
        << I << 10 << "W22 B33 B53 B51 B31 B99" << true << "22-40-62-44-22x31,51,53,33" << "W22 B99";
    QTest::newRow("Black man round a square")
        << I << 10 << "B77 W66 W46 W48 W68 W00" << false << "77-55-37-59-77x66,46,48,68" << "B77 W00";
    QTest::newRow("american king round a square")
        << A << 8 << "WK22 B33 B53 B51 B31 B77" << true << "22-44-62-40-22x33,53,51,31" << "WK22 B77";
    QTest::newRow("flying king round a square")
        << I << 10 << "WK22 B33 B53 B51 B31 B99" << true << "22-44-62-40-22x33,53,51,31" << "WK22 B99";
    QTest::newRow("taken king") << I << 10 << "W22 BK33 B99" << true << "22-44x33" << "W44 B99";
    QTest::newRow("taken by a king") << I << 10 << "WK00 BK33 B37 W99" << true << "00-55-28x33,37" << "WK28 W99";
    QTest::newRow("12 squares, crowns") << I << 12 << "W8a B00" << true << "8a-9b" << "WK9b B00";
    QTest::newRow("12 squares, king takes")
        << I << 12 << "WKbb B99 B77 W00" << true << "bb-88-66x99,77" << "WK66 W00";
    QTest::newRow("12 squares, Black crowns") << I << 12 << "Bb1 Wbb" << false << "b1-a0" << "BKa0 Wbb";
}

void tst_movegen::play()
{
    QFETCH(Rules, rules);
    QFETCH(int, size);
    QFETCH(QString, pieces);
    QFETCH(bool, white);
    QFETCH(QString, move);
    QFETCH(QString, after);
    Position p(position(size, pieces, white));
    p.plyCount = 7;
    const LegalMoves list = fixture::describe(rules, p.view());
    const LegalMove* m = nullptr;
    for (const LegalMove& d : list)
        if (text(d) == move)
            m = &d;
    QVERIFY2(m, qPrintable(text(list)));
    MoveGenerator::play(p, MoveGenerator::compact(*m));
    QCOMPARE(piecesOf(p), piecesOf(Position(position(size, after))));
    QVERIFY(consistent(p));
    QCOMPARE(p.whiteToMove, !white);
    QCOMPARE(p.plyCount, 8);
    QCOMPARE(p.size, size);
}

// A capture is a duplicate when an earlier one has its squares and taken
// pieces, wherever it stands in the list; a quiet move never is.
void tst_movegen::duplicates()
{
    const SquareSet two = squares::at(3, 3) | squares::at(5, 3);
    const SquareSet other = squares::at(3, 3) | squares::at(5, 5);
    Moves list;
    list.append(Move(squares::bit(2, 2), squares::bit(2, 2), two));
    list.append(Move(squares::bit(2, 2), squares::bit(6, 2), two));
    list.append(Move(squares::bit(2, 2), squares::bit(2, 2), other));
    list.append(Move(squares::bit(4, 4), squares::bit(2, 2), two));
    list.append(Move(squares::bit(2, 2), squares::bit(2, 2), two));
    list.append(Move(squares::bit(0, 0), squares::bit(1, 1)));
    list.append(Move(squares::bit(0, 0), squares::bit(1, 1)));
    const bool expected[] = {false, false, false, false, true, false, false};
    for (int i = 0; i < list.size(); ++i)
        QCOMPARE(MoveGenerator::isDuplicate(list, i), expected[i]);

    // In a real list: 15-33-60 and 15-42-60 take 24 and 51, four moves apart;
    // perft counts them once with unique, twice without.
    const Position p(position(10, "WK15 B24 B51 B64"));
    const MoveGenerator gen(Rules::International);
    gen.list(p, list);
    QCOMPARE(text(gen.describe(p)), QStringLiteral("15-33-60x24,51 15-42-75x24,64 15-42-86x24,64 "
                                                   "15-42-97x24,64 15-42-60x24,51"));
    for (int i = 0; i < list.size(); ++i)
        QCOMPARE(MoveGenerator::isDuplicate(list, i), i == 4);
    QCOMPARE(gen.perft(p, 1, false), quint64(5));
    QCOMPARE(gen.perft(p, 1, true), quint64(4));
}

QTEST_GUILESS_MAIN(tst_movegen)
#include "tst_movegen.moc"
