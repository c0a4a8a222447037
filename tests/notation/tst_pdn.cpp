// Games in PDN: game types, writing and reading, move texts.
#include "ruleset.h"
#include "pdn.h"

#include "game.h"
#include "movegen.h"
#include "notation.h"
#include "position.h"

#include <QSet>
#include "readone.h"

#include <QtTest>

Q_DECLARE_METATYPE(pdn::Result)

namespace {

board fen(const QString& text, int size)
{
    board b(size);
    QString e;
    if (!notation::parseFen(text, size, b, e))
        qFatal("bad test FEN %s: %s", qPrintable(text), qPrintable(e));
    return b;
}

LegalMoves legalMoves(Rules rules, const board& position)
{
    return MoveGenerator(rules).describe(Position(position));
}

// A game of up to `plies` plies from `start`, each move picked from the list by
// a fixed rule, so captures and kings come up; `end` is the position reached.
QStringList playGame(Rules rules, const board& start, int plies, board& end)
{
    board b = start;
    const MoveGenerator generator(rules);
    QStringList moves;
    for (int i = 0; i < plies; ++i) {
        const LegalMoves list = generator.describe(Position(b));
        if (list.isEmpty())
            break;
        const int pick = (i * 7 + 3) % list.size();
        moves << pdn::moveText(list[pick], list, b.size);
        b = MoveGenerator::played(b, list[pick]);
    }
    end = b;
    return moves;
}

pdn::Text withTags(const QList<QPair<QString, QString>>& tags)
{
    pdn::Text t;
    t.tags = tags;
    return t;
}

} // namespace

class tst_pdn : public QObject {
    Q_OBJECT

private slots:
    void gameType_data();
    void gameType();
    void badSetup_data();
    void badSetup();
    void roundTrip_data();
    void roundTrip();
    void captureText_data();
    void captureText();
    void findMove_data();
    void findMove();
    void readsOtherWriters();
    void badText_data();
    void badText();
};

void tst_pdn::gameType_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("type");
    QTest::newRow("international 10") << Rules::International << 10 << "20";
    QTest::newRow("international 6") << Rules::International << 6 << "20,W,6,6,N2,0";
    QTest::newRow("international 8") << Rules::International << 8 << "20,W,8,8,N2,0";
    QTest::newRow("international 12") << Rules::International << 12 << "20,W,12,12,N2,0";
    QTest::newRow("american 8") << Rules::American << 8 << "21";
    QTest::newRow("american 10") << Rules::American << 10 << "21,W,10,10,N2,0";
    QTest::newRow("polish 10") << Rules::Polish << 10 << "32,W,10,10,N2,0";
    QTest::newRow("polish 6") << Rules::Polish << 6 << "32,W,6,6,N2,0";
}

void tst_pdn::gameType()
{
    QFETCH(Rules, rules);
    QFETCH(int, size);
    QFETCH(QString, type);
    QCOMPARE(pdn::gameType(rules, size), type);
    Rules r = Rules::International;
    int s = 0;
    bool whiteStarts = false;
    QString error;
    QVERIFY2(pdn::parseGameType(type, r, s, whiteStarts, error), qPrintable(error));
    QVERIFY(r == rules);
    QCOMPARE(s, size);
    // Checkers starts with Black; every set-up form says White.
    QCOMPARE(whiteStarts, type != u"21");
}

void tst_pdn::badSetup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("russian") << "GameType" << "25";
    QTest::newRow("not a number") << "GameType" << "twenty";
    QTest::newRow("three parts") << "GameType" << "20,W,10";
    QTest::newRow("oblong") << "GameType" << "20,W,10,8,N2,0";
    QTest::newRow("size 9") << "GameType" << "20,W,9,9,N2,0";
    QTest::newRow("colour") << "GameType" << "20,R,10,10,N2,0";
    QTest::newRow("chess squares") << "GameType" << "20,W,10,10,A0,0";
    QTest::newRow("inverted") << "GameType" << "20,W,10,10,N2,1";
    QTest::newRow("variant") << "Variant" << "losing";
    QTest::newRow("fen square") << "FEN" << "W:W51:B1";
    QTest::newRow("fen side") << "FEN" << "X:W31:B1";
}

void tst_pdn::badSetup()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    pdn::Setup s;
    s.size = 0;
    QString error;
    QVERIFY(!pdn::setup(withTags({{name, value}}), s, error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(s.size, 0); // untouched
}

void tst_pdn::roundTrip_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("giveAway");
    QTest::addColumn<QString>("start"); // FEN, or empty for the start position
    QTest::addColumn<pdn::Result>("result");
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<bool>("fenTag");
    const auto W = pdn::Result::WhiteWins;
    const auto B = pdn::Result::BlackWins;
    const auto D = pdn::Result::Draw;
    const auto U = pdn::Result::Unknown;
    for (int size : {6, 8, 10, 12}) {
        const QByteArray n = QByteArray::number(size);
        QTest::newRow("international " + n) << Rules::International << size << false << "" << W << "2-0" << false;
        QTest::newRow("polish " + n) << Rules::Polish << size << false << "" << B << "0-2" << false;
        // Checkers' own start has Black to move: Tavelo's start needs its FEN.
        QTest::newRow("american " + n) << Rules::American << size << false << "" << D
                                       << "1/2-1/2" << (size == 8);
        QTest::newRow("give-away international " + n) << Rules::International << size << true << "" << B << "0-2"
                                                      << false;
    }
    QTest::newRow("give-away american 8") << Rules::American << 8 << true << "" << W << "1-0" << true;
    QTest::newRow("give-away polish 10") << Rules::Polish << 10 << true << "" << D << "1-1" << false;
    QTest::newRow("set-up, Black first") << Rules::International << 10 << false << "B:WK46,31-35:B1-20" << U << "*"
                                         << true;
    QTest::newRow("american set-up, Black first") << Rules::American << 8 << false << "B:W21-32:B1-12" << W
                                                  << "1-0" << false;
}

// A game written and read back names the same rules, board, start, moves and
// result, and replays to the position the game reached.
void tst_pdn::roundTrip()
{
    QFETCH(Rules, rules);
    QFETCH(int, size);
    QFETCH(bool, giveAway);
    QFETCH(QString, start);
    QFETCH(pdn::Result, result);
    QFETCH(QString, resultText);
    QFETCH(bool, fenTag);

    pdn::Game g;
    g.event = QStringLiteral("round \"trip\"");
    g.date = QDate(2024, 3, 9);
    g.round = 4;
    g.white = QStringLiteral("Tavelo d\\3");
    g.black = QStringLiteral("Peer");
    g.setup.rules = rules;
    g.setup.size = size;
    g.setup.giveAway = giveAway;
    g.setup.start = start.isEmpty() ? board(size) : fen(start, size);
    board end;
    g.moves = playGame(rules, g.setup.start, 90, end);
    QVERIFY(g.moves.size() > 10);
    QVERIFY(g.moves.filter(QStringLiteral("x")).size() > 2);
    g.result = result;

    const QString text = pdn::format(g);
    for (const QString& line : text.split(u'\n'))
        QVERIFY2(line.size() <= 80, qPrintable(line));
    QCOMPARE(text.contains(QLatin1String("[FEN ")), fenTag);
    const pdn::Text t = readOne(text);
    QCOMPARE(t.tag("Event"), g.event);
    QCOMPARE(t.tag("Date"), QString("2024.03.09"));
    QCOMPARE(t.tag("Round"), QString("4"));
    QCOMPARE(t.tag("White"), g.white);
    QCOMPARE(t.tag("Black"), g.black);
    QCOMPARE(t.tag("Result"), resultText);
    QCOMPARE(t.tag("GameType"), pdn::gameType(rules, size));
    QCOMPARE(t.result, resultText);
    QCOMPARE(t.moves, g.moves);
    // Black's first move in a set-up game is numbered "1...".
    QCOMPARE(text.contains(QLatin1String("\n1... ")), !g.setup.start.whiteToMove);

    pdn::Setup s;
    QString error;
    QVERIFY2(pdn::setup(t, s, error), qPrintable(error));
    QVERIFY(s.rules == rules);
    QCOMPARE(s.size, size);
    QCOMPARE(s.giveAway, giveAway);
    QVERIFY(s.start.samePosition(g.setup.start));
    Game read;
    QVERIFY2(Game::fromPdn(t, read, error), qPrintable(error));
    QCOMPARE(read.plies(), g.moves.size());
    QVERIFY(read.position(read.plies()).view().samePosition(end));
}

void tst_pdn::captureText_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QStringList>("texts");
    // One capture from 32 to 21: start and end say it all.
    QTest::newRow("single") << Rules::International << "W:W32:B27" << QStringList{"32x21"};
    QTest::newRow("two pieces") << Rules::International << "W:W38:B22,32" << QStringList{"38x18"};
    // A man goes round a ring of four either way and ends where it started:
    // either way takes the same pieces, so it is the same move.
    QTest::newRow("ring") << Rules::International << "W:W38:B13,22,23,32,33" << QStringList{"38x38", "38x38"};
    // Without the majority rule the three-piece captures to 9 stay as well, and
    // they take other pieces: the landing squares tell them apart.
    QTest::newRow("ring, polish") << Rules::Polish << "W:W38:B13,22,23,32,33"
                                  << QStringList{"38x29x18x9", "38x38", "38x27x18x9", "38x38"};
    QTest::newRow("two ends") << Rules::International << "W:W28:B22,23"
                              << QStringList{"28x19", "28x17"};
    // The king jumps from 2 to 35 over one piece, or goes round over four to end
    // there too: the single jump's whole way is "2x35", which the other passes as well.
    QTest::newRow("one jump and a way round, polish") << Rules::Polish << "B:W7,30,32,33:BK2"
                                                      << QStringList{"2x35", "2x11x39x25", "2x16x38x24x35", "2x16x43x25"};
}

void tst_pdn::captureText()
{
    QFETCH(Rules, rules);
    QFETCH(QString, position);
    QFETCH(QStringList, texts);
    const LegalMoves list = legalMoves(rules, fen(position, 10));
    QStringList got;
    for (const LegalMove& m : list)
        got << pdn::moveText(m, list, 10);
    QCOMPARE(got, texts);
    // What is written reads back as the move, or one that takes the same pieces.
    for (int i = 0; i < list.size(); ++i) {
        QString why;
        const int j = pdn::findMove(got[i], list, 10, why);
        QVERIFY2(j >= 0, qPrintable(got[i] + ": " + why));
        const auto taken = [](const LegalMove& m) {
            QSet<int> s;
            for (const XY& t : m.taken)
                s.insert(notation::squareNumber(t, 10));
            return s;
        };
        QVERIFY2(list[j].path.last() == list[i].path.last() && taken(list[j]) == taken(list[i]),
                 qPrintable(got[i] + " read as " + got[j]));
    }
}

void tst_pdn::findMove_data()
{
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index"); // -1: refused
    QTest::addColumn<QString>("error");
    const Rules P = Rules::Polish;
    const Rules I = Rules::International;
    QTest::newRow("full path") << P << "38x27x18x9" << 2 << "";
    QTest::newRow("one landing square") << P << "38x29x9" << 0 << "";
    QTest::newRow("ambiguous") << P << "38x9" << -1 << "ambiguous";
    QTest::newRow("ambiguous landing") << P << "38x18x9" << -1 << "ambiguous";
    // Both ways round the ring take the same four pieces: either is the move.
    QTest::newRow("ring, same pieces") << I << "38x38" << 0 << "";
    QTest::newRow("ring by 27") << I << "38x27x18x29x38" << 1 << "";
    QTest::newRow("landing out of order") << P << "38x18x29x9" << -1 << "not a legal move";
    QTest::newRow("quiet while capture") << P << "38-33" << -1 << "not a legal move";
    QTest::newRow("wrong end") << P << "38x5" << -1 << "not a legal move";
    QTest::newRow("off the board") << P << "38x51" << -1 << "not on the board";
    QTest::newRow("square 0") << P << "0x9" << -1 << "not on the board";
    QTest::newRow("mixed") << P << "38x27-18" << -1 << "not on the board";
}

void tst_pdn::findMove()
{
    QFETCH(Rules, rules);
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, error);
    const LegalMoves list = legalMoves(rules, fen("W:W38:B13,22,23,32,33", 10));
    QString why;
    QCOMPARE(pdn::findMove(text, list, 10, why), index);
    if (index < 0)
        QVERIFY2(why.contains(error), qPrintable(why));
}

// Comments, variations, glyphs, move numbers run into moves, escape lines and
// games without a result, as other programs write them.
void tst_pdn::readsOtherWriters()
{
    const QString text = QStringLiteral(
        "% written elsewhere\n"
        "[Event \"a \\\"quoted\\\" name\"][GameType \"20\"]\n"
        "\n"
        "1.32-28 19-23 {a comment\n over two lines} 2. 28x19 (2. 37-32 {in (a) variation} (2. 31-27)\n"
        " 14-19) 14x23 $3 3. 37-32! 10-14?! ; to the end of the line 99-99\n"
        "4. 41-37 *\n"
        "[Event \"second\"]\n"
        "[GameType \"21\"]\n"
        "1. 11-15 23-19 2. 8-11 22-17\n"
        "[Event \"third\"]\n"
        "1. 31-27 1-1\n");
    QList<pdn::Text> games;
    QString error;
    QVERIFY2(pdn::read(text, games, error), qPrintable(error));
    QCOMPARE(games.size(), 3);
    QCOMPARE(games[0].tag("Event"), QString("a \"quoted\" name"));
    QCOMPARE(games[0].moves, (QStringList{"32-28", "19-23", "28x19", "14x23", "37-32", "10-14", "41-37"}));
    QCOMPARE(games[0].result, QString("*"));
    QCOMPARE(games[0].line, 2);
    QCOMPARE(games[1].result, QString("*"));
    QCOMPARE(games[1].line, 8);
    QCOMPARE(games[2].result, QString("1-1"));
    QCOMPARE(games[2].line, 11);
    // Checkers without a FEN: Black, on 1 to 12, moves first.
    for (const pdn::Text& t : games) {
        Game g;
        QVERIFY2(Game::fromPdn(t, g, error), qPrintable(error));
        QCOMPARE(g.plies(), t.moves.size());
    }
}

void tst_pdn::badText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("comment") << "[Event \"x\"]\n1. 32-28 {open\n" << "line 2: a comment";
    QTest::newRow("variation") << "1. 32-28\n(1. 31-27 {)}\n" << "line 2: a variation";
    QTest::newRow("tag value") << "[Event \"x]\n" << "line 1: the value of tag Event";
    QTest::newRow("tag end") << "\n[Event \"x\"\n" << "line 2: tag Event is not closed";
    QTest::newRow("tag name") << "[\"x\"]\n" << "line 1: a tag is";
    QTest::newRow("chess move") << "[Event \"x\"]\n\n1. e4 e5\n" << "line 3: 'e4' is not a move";
    QTest::newRow("stray brace") << "1. 32-28 }\n" << "line 1: '}' is not a move";
    QTest::newRow("half move") << "1. 32- 19-23\n" << "line 1: '32-' is not a move";
    QTest::newRow("two separators") << "1. 32-28x19\n" << "line 1: '32-28x19' is not a move";
}

void tst_pdn::badText()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QList<pdn::Text> games;
    QString why;
    QVERIFY(!pdn::read(text, games, why));
    QVERIFY2(why.startsWith(error), qPrintable(why));
}

QTEST_GUILESS_MAIN(tst_pdn)
#include "tst_pdn.moc"
