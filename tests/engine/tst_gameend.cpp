// The end of a game as every caller rules it: the side to move without a move
// loses (wins the give-away game), then the draw rules read the line, else
// the game goes on.
#include "gameend.h"

#include "lockedposition.h"
#include "movegen.h"
#include "position.h"

#include <QtTest>

namespace {

using MakeLine = QList<board> (*)();

// A 10-square board holding only the given pieces.
board only(std::initializer_list<std::pair<XY, int>> pieces, bool whiteToMove)
{
    board b(10);
    b.clear();
    b.whiteToMove = whiteToMove;
    for (const auto& [at, code] : pieces)
        b.cells[at.x][at.y] = static_cast<unsigned char>(code);
    return b;
}

// The locked position and the 8 plies of its kings: the start three times.
QList<board> repetition()
{
    QList<board> line{lockedPosition(10)};
    const MoveGenerator generator(Rules::International);
    for (int i = 0; i < 8; ++i)
        line.append(MoveGenerator::played(line.last(), generator.describe(Position(line.last())).first()));
    return line;
}

} // namespace
Q_DECLARE_METATYPE(MakeLine)

class tst_gameend : public QObject {
    Q_OBJECT

private slots:
    void check_data()
    {
        QTest::addColumn<MakeLine>("makeLine");
        QTest::addColumn<bool>("giveAway");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("whiteWins");
        QTest::addColumn<int>("draw");

        const MakeLine noWhitePiece = [] { return QList<board>{only({{XY(5, 5), BlackMan}}, true)}; };
        const MakeLine noBlackPiece = [] { return QList<board>{only({{XY(5, 5), WhiteMan}}, false)}; };
        // A white man in the corner behind two black men: pieces, but no move.
        const MakeLine whiteBlocked = [] {
            return QList<board>{only({{XY(0, 0), WhiteMan}, {XY(1, 1), BlackMan}, {XY(2, 2), BlackMan}}, true)};
        };
        const MakeLine start = [] { return QList<board>{board(10)}; };

        QTest::newRow("White without a piece loses") << noWhitePiece << false << -1 << int(GameEnd::NoMove)
                                                     << false << int(DrawRule::None);
        QTest::newRow("Black without a piece loses") << noBlackPiece << false << -1 << int(GameEnd::NoMove)
                                                     << true << int(DrawRule::None);
        QTest::newRow("blocked White loses") << whiteBlocked << false << -1 << int(GameEnd::NoMove) << false
                                             << int(DrawRule::None);
        QTest::newRow("give-away: White without a move wins")
            << whiteBlocked << true << -1 << int(GameEnd::NoMove) << true << int(DrawRule::None);
        QTest::newRow("give-away: Black without a move wins")
            << noBlackPiece << true << -1 << int(GameEnd::NoMove) << false << int(DrawRule::None);
        QTest::newRow("third time the same position") << MakeLine(repetition) << false << -1 << int(GameEnd::Drawn)
                                                      << false << int(DrawRule::Repetition);
        QTest::newRow("repetition in the give-away game too")
            << MakeLine(repetition) << true << -1 << int(GameEnd::Drawn) << false << int(DrawRule::Repetition);
        // Stepped back in the line: the position shown has been seen twice only.
        QTest::newRow("earlier in the line") << MakeLine(repetition) << false << 7 << int(GameEnd::Playing) << false
                                             << int(DrawRule::None);
        // The moves are those of the position shown, not of the line's last.
        QTest::newRow("shown position has moves")
            << MakeLine([] { return QList<board>{board(10), only({{XY(5, 5), BlackMan}}, true)}; }) << false << 0
            << int(GameEnd::Playing) << false << int(DrawRule::None);
        QTest::newRow("start goes on") << start << false << -1 << int(GameEnd::Playing) << false
                                       << int(DrawRule::None);
        QTest::newRow("empty line goes on") << MakeLine([] { return QList<board>(); }) << false << -1
                                            << int(GameEnd::Playing) << false << int(DrawRule::None);
    }
    void check()
    {
        QFETCH(MakeLine, makeLine);
        QFETCH(bool, giveAway);
        QFETCH(int, last);
        QFETCH(int, kind);
        QFETCH(bool, whiteWins);
        QFETCH(int, draw);
        const GameEnd end = GameEnd::check(Rules::International, giveAway, makeLine(), last);
        QCOMPARE(int(end.kind), kind);
        QCOMPARE(end.over(), kind != GameEnd::Playing);
        if (end.kind == GameEnd::NoMove)
            QCOMPARE(end.whiteWins, whiteWins);
        QCOMPARE(int(end.draw), draw);
    }
};

QTEST_GUILESS_MAIN(tst_gameend)
#include "tst_gameend.moc"
