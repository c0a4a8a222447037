// Games saved to PDN files and opened from them, as the user does it: the
// game on the board, its line of moves, its rules and who plays.
#include "gamedriver.h"
#include "game.h"
#include "gamelistdialog.h"
#include "movegen.h"
#include "pdn.h"
#include "position.h"
#include "thinkstatistic.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QTemporaryDir>

using namespace driver;

namespace {

// Plays `plies` moves through the board, each the one at a fixed place in the
// listing, so that captures and kings come up; false when a move did not land.
bool playMoves(Draughts* g, int plies)
{
    for (int i = 0; i < plies; ++i) {
        const LegalMoves legal = game(g).legalMoves();
        if (legal.isEmpty())
            return true;
        const int n = int(legal.size());
        const LegalMove& m = legal[(i * 7 + 3) % n];
        const int before = int(positions(g));
        if (!playPath(g, QList<XY>(m.path.begin(), m.path.end())) || positions(g) != before + 1)
            return false;
    }
    return true;
}

QString readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write the test file %s", qPrintable(path));
}

// The settings dialog answered with rules, size and the give-away box.
void chooseGame(Draughts* g, int rules, int size, bool giveAway)
{
    g->dialogRunner = [=](QDialog* d) {
        auto* s = qobject_cast<formsettings*>(d);
        if (!s)
            return int(QDialog::Rejected);
        pick(s->cmbRules, rules);
        pick(s->cmbSize, size);
        s->chGiveAway->setChecked(giveAway);
        s->cmbPlayers->setCurrentIndex(Settings::HumanHuman);
        return int(QDialog::Accepted);
    };
    click(g->btnSettings);
    g->dialogRunner = nullptr;
}

// The game's positions, the start first.
QList<board> lineOf(Draughts* g)
{
    QList<board> line;
    for (int i = 0; i <= game(g).plies(); ++i)
        line.append(game(g).position(i).view());
    return line;
}

// The positions agree, ply counts too; the reason otherwise.
QString sameLine(const QList<board>& a, const QList<board>& b)
{
    if (a.size() != b.size())
        return QStringLiteral("%1 positions, not %2").arg(a.size()).arg(b.size());
    for (int i = 0; i < a.size(); ++i)
        if (!a[i].samePosition(b[i]) || a[i].plyCount != b[i].plyCount)
            return QStringLiteral("position %1 differs").arg(i);
    return QString();
}

// A game by another program: tags in another order, comments, move numbers
// on lines of their own, a variation, the result at the end.
const QByteArray Foreign = "[Black \"Schwarz, B.\"]\n"
                           "[Result \"2-0\"]\n"
                           "[White \"Weiss, A.\"]\n"
                           "[Event \"Club {evening}\"]\n"
                           "[Site \"Utrecht\"]\n"
                           "[GameType \"20\"]\n"
                           "[Date \"1999.05.04\"]\n"
                           "\n"
                           "{A book opening.}\n"
                           "1.\n"
                           "32-28 19-23\n"
                           "2.\n"
                           "28x19 {forced} 14x23 (14-20 {is no better})\n"
                           "3.\n"
                           "37-32\n"
                           "2-0\n";

} // namespace

class tst_gamefile : public GameTest {
    Q_OBJECT

    QTemporaryDir dir;
    QString chosenFile;
    int fileDialogs = 0;

protected:
    void prepareGame() override
    {
        humanHuman(g);
        chosenFile.clear();
        fileDialogs = 0;
        g->fileDialogRunner = [this](bool) {
            ++fileDialogs;
            return chosenFile;
        };
    }

    QString file(const char* name) const { return dir.filePath(QLatin1String(name)); }

private slots:
    // Moves played by both, saved, opened again and stepped through: every
    // position of the history and the text of the file come back the same.
    void saveOpenStep_data()
    {
        QTest::addColumn<int>("rules");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("giveAway");
        QTest::addColumn<QString>("gameType");
        QTest::newRow("international 10") << 0 << 2 << false << "20";
        QTest::newRow("american 8") << 1 << 1 << false << "21";
        QTest::newRow("polish 6, give-away") << 2 << 0 << true << "32,W,6,6,N2,0";
        QTest::newRow("international 12") << 0 << 3 << false << "20,W,12,12,N2,0";
    }
    void saveOpenStep()
    {
        QFETCH(int, rules);
        QFETCH(int, size);
        QFETCH(bool, giveAway);
        QFETCH(QString, gameType);
        chooseGame(g, rules, size, giveAway);
        QVERIFY(playMoves(g, 5));
        // A move by the computer at "Easy 1", then one by White: each side is
        // named after the player of its last move.
        g->setLevel(0);
        click(g->btnForce);
        QVERIFY(finishMove(g));
        humanHuman(g);
        QVERIFY(playMoves(g, 1));
        const QList<board> played = lineOf(g);
        QCOMPARE(played.size(), 8);

        const QString path = file("game.pdn");
        QVERIFY(g->saveGameFile(path));
        const QString text = readAll(path);
        QVERIFY2(text.contains("[GameType \"" + gameType + "\"]"), qPrintable(text));
        QCOMPARE(text.contains(QLatin1String("[Variant \"give-away\"]")), giveAway);
        QVERIFY(text.contains(QLatin1String("[Event \"Tavelo\"]\n[Date \"")));
        QVERIFY(text.contains(QLatin1String("[Result \"*\"]")));
        const bool blackComputer = !played[5].whiteToMove;
        QVERIFY2(text.contains(blackComputer ? "[White \"Human\"]\n[Black \"Tavelo Easy 1\"]"
                                             : "[White \"Tavelo Easy 1\"]\n[Black \"Human\"]"),
                 qPrintable(text));

        // Another game on another board, then the file.
        chooseGame(g, rules == 0 ? 1 : 0, size == 2 ? 1 : 2, !giveAway);
        QVERIFY(playMoves(g, 2));
        control(g)->setPlayers(Settings::ComputerComputer);
        seam->reset();
        QVERIFY(g->openGameFile(path));
        QVERIFY(seam->shown("confirm", "confirm Open"));
        QCOMPARE(int(game(g).rules()), rules);
        QCOMPARE(int(control(g)->settings().rules), rules);
        QCOMPARE(control(g)->settings().size, played.first().size);
        QCOMPARE(g->metrics->bsize, played.first().size);
        QCOMPARE(control(g)->settings().giveAway, giveAway);
        QCOMPARE(game(g).giveAway(), giveAway);
        QCOMPARE(int(control(g)->settings().players), int(Settings::HumanHuman));
        QCOMPARE(int(control(g)->isComputer(true)) + int(control(g)->isComputer(false)), 0);
        QCOMPARE(sameLine(lineOf(g), played), QString());
        QCOMPARE(game(g).cursor(), 0);
        QVERIFY(!g->btnPrev->isEnabled());
        QVERIFY(g->btnFwd->isEnabled());
        QCOMPARE(g->lblThinking->text(), QStringLiteral("Your Move"));

        for (int i = 1; i < played.size(); ++i) {
            click(g->btnFwd);
            QCOMPARE(game(g).cursor(), i);
            QVERIFY(samePieces(g->scene()->cells, played[i]));
            QCOMPARE(bool(shown(g).whiteToMove), bool(played[i].whiteToMove));
            QCOMPARE(piecesDisagree(g), QString());
        }
        QVERIFY(!inFlight(g)); // nobody moved by himself
        QVERIFY(g->saveGameFile(file("again.pdn")));
        QCOMPARE(readAll(file("again.pdn")), text);
    }

    // Opened, stepped into, played on from there: the game branches as after
    // any step back, and the saved game is the new line.
    void playOnFromAnOpenedGame()
    {
        writeFile(file("foreign.pdn"), Foreign);
        QVERIFY(g->openGameFile(file("foreign.pdn")));
        for (int i = 0; i < 4; ++i)
            click(g->btnFwd);
        QVERIFY(shown(g).whiteToMove);
        const LegalMoves legal = game(g).legalMoves();
        const LegalMove m = legal.first();
        const QString text = pdn::moveText(m, legal, 10);
        QVERIFY(text != QLatin1String("37-32"));
        QVERIFY(playPath(g, QList<XY>(m.path.begin(), m.path.end())));
        QCOMPARE(positions(g), 6);
        QVERIFY(!g->btnFwd->isEnabled());
        QVERIFY(g->saveGameFile(file("branch.pdn")));
        const QString saved = readAll(file("branch.pdn"));
        QVERIFY2(saved.contains(QLatin1String("[White \"Human\"]\n[Black \"Schwarz, B.\"]\n[Result \"*\"]")),
                 qPrintable(saved));
        QVERIFY2(saved.contains("1. 32-28 19-23 2. 28x19 14x23 3. " + text + " *"), qPrintable(saved));
    }

    // A file another program wrote reads as its game: its board and rules,
    // its moves, its tags and result when it is saved unchanged.
    void openAnotherProgramsFile()
    {
        chooseGame(g, 1, 1, false); // American on 8: the file's type says otherwise
        writeFile(file("foreign.pdn"), Foreign);
        QVERIFY(g->openGameFile(file("foreign.pdn")));
        QCOMPARE(game(g).rules(), Rules::International);
        QCOMPARE(g->metrics->bsize, 10);
        QCOMPARE(positions(g), 6);
        QStringList movers;
        for (int i = 1; i <= game(g).plies(); ++i)
            movers << game(g).mover(i);
        QCOMPARE(movers, (QStringList{"Weiss, A.", "Schwarz, B.", "Weiss, A.", "Schwarz, B.", "Weiss, A."}));

        QList<pdn::Text> games;
        QString error;
        QVERIFY(pdn::read(QString::fromLatin1(Foreign), games, error));
        Game read;
        QVERIFY(Game::fromPdn(games.first(), read, error));
        QVERIFY(game(g).position(game(g).plies()).samePosition(read.position(read.plies())));

        QVERIFY(g->saveGameFile(file("kept.pdn")));
        QCOMPARE(readAll(file("kept.pdn")), QStringLiteral("[Event \"Club {evening}\"]\n"
                                                           "[Date \"1999.05.04\"]\n"
                                                           "[White \"Weiss, A.\"]\n"
                                                           "[Black \"Schwarz, B.\"]\n"
                                                           "[Result \"2-0\"]\n"
                                                           "[GameType \"20\"]\n"
                                                           "\n"
                                                           "1. 32-28 19-23 2. 28x19 14x23 3. 37-32 2-0\n"
                                                           "\n"));
    }

    // Several games: the list names each, the chosen one opens; cancelling
    // it changes nothing; from the command line the first opens without a list.
    void chooseAmongSeveral()
    {
        const QString path = file("two.pdn");
        writeFile(path, "[Event \"First\"][White \"A\"][Black \"B\"][Result \"1-1\"]\n1. 32-28 1-1\n"
                        "[Event \"Second\"][White \"C\"][GameType \"21\"]\n1. 11-15 23-19 *\n");
        QStringList lines;
        g->dialogRunner = [&](QDialog* d) {
            auto* list = qobject_cast<GameListDialog*>(d);
            if (!list)
                return int(QDialog::Rejected);
            for (int i = 0; i < list->list->count(); ++i)
                lines << list->list->item(i)->text();
            if (list->chosen() != 0)
                return int(QDialog::Rejected);
            list->choose(1);
            return int(QDialog::Accepted);
        };
        QVERIFY(g->openGameFile(path));
        QCOMPARE(lines, (QStringList{"1. First, A - B, 1-1", "2. Second, C - ?, *"}));
        QCOMPARE(game(g).rules(), Rules::American);
        QCOMPARE(g->metrics->bsize, 8);
        QCOMPARE(positions(g), 3);
        QVERIFY(!lineOf(g).first().whiteToMove); // checkers: Black first

        g->dialogRunner = [](QDialog*) { return int(QDialog::Rejected); };
        const QList<board> before = lineOf(g);
        QVERIFY(!g->openGameFile(path));
        QCOMPARE(sameLine(lineOf(g), before), QString());
        QVERIFY(seam->messages.isEmpty());

        bool listed = false;
        g->dialogRunner = [&](QDialog*) {
            listed = true;
            return int(QDialog::Rejected);
        };
        QVERIFY(g->openGameFile(path, true));
        QVERIFY(!listed);
        QCOMPARE(game(g).rules(), Rules::International);
        QCOMPARE(positions(g), 2);
        g->dialogRunner = nullptr;
    }

    // A file that will not do gets a box naming the file, the game and the
    // move; the game on the board is the one it was.
    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("content"); // none: no such file
        QTest::addColumn<QString>("message");    // after the file name
        QTest::newRow("no such file") << QByteArray() << ": No such file or directory";
        QTest::newRow("empty") << QByteArray("") << " holds no game";
        QTest::newRow("chess") << QByteArray("[Event \"x\"]\n\n1. e4 e5 *\n")
                               << " is not PDN: line 3: 'e4' is not a move";
        QTest::newRow("unclosed comment") << QByteArray("1. 32-28 {open\n") << " is not PDN: line 1: a comment { is not closed";
        QTest::newRow("russian") << QByteArray("[Event \"R\"][White \"A\"][Black \"B\"][GameType \"25\"]\n1. 22-26 *\n")
                                 << ", game 1 (R, A - B): GameType 25 is not a game Tavelo plays (20, 21 or 32)";
        QTest::newRow("bad FEN") << QByteArray("[FEN \"W:W51:B1\"]\n1. 51-46 *\n")
                                 << ", game 1 (?, ? - ?): FEN: ";
        QTest::newRow("illegal move")
            << QByteArray("[Event \"E\"][White \"A\"][Black \"B\"]\n1. 32-28 17-22 2. 28x17 11x22 3. 33-28 12-18 *\n")
            << ", game 1 (E, A - B): move 3 (Black) 12-18: not a legal move";
        // A game on another board than the one shown: the board stays as it was.
        QTest::newRow("illegal checkers move")
            << QByteArray("[GameType \"21\"]\n1. 11-15 23-19 2. 8-11 19-23 *\n")
            << ", game 1 (?, ? - ?): move 3 (White) 19-23: not a legal move";
    }
    void badFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QVERIFY(playMoves(g, 3));
        const QList<board> before = lineOf(g);
        const board before_shown = shown(g).view();
        const QString path = file("bad.pdn");
        QFile::remove(path);
        if (!content.isNull())
            writeFile(path, content);
        seam->reset();
        QVERIFY(!g->openGameFile(path));
        QCOMPARE(seam->messages.size(), 1);
        QCOMPARE(seam->messages.first().caption, QStringLiteral("Open game"));
        QVERIFY2(seam->messages.first().text.contains(QDir::toNativeSeparators(path) + message),
                 qPrintable(seam->messages.first().text));
        QCOMPARE(sameLine(lineOf(g), before), QString());
        QCOMPARE(game(g).cursor(), 3);
        QVERIFY(samePieces(shown(g).view(), before_shown));
        QCOMPARE(game(g).rules(), Rules::International);
        QCOMPARE(g->metrics->bsize, 10);
        QCOMPARE(piecesDisagree(g), QString());
        QCOMPARE(g->lblThinking->text(), QStringLiteral("Your Move"));
        // The game goes on.
        QVERIFY(playMoves(g, 1));
        QCOMPARE(positions(g), 5);
    }

    // A save that cannot be written says so, and the game goes on.
    void saveFails()
    {
        QVERIFY(playMoves(g, 2));
        const QString path = dir.filePath(QStringLiteral("no-such-folder/game.pdn"));
        QVERIFY(!g->saveGameFile(path));
        QCOMPARE(seam->messages.size(), 1);
        QCOMPARE(seam->messages.first().caption, QStringLiteral("Save game"));
        QVERIFY2(seam->messages.first().text.startsWith("cannot write " + QDir::toNativeSeparators(path)),
                 qPrintable(seam->messages.first().text));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(positions(g), 3);
    }

    // The end of the game gives the result: a side without a move, a draw rule.
    void savedResult_data()
    {
        QTest::addColumn<bool>("giveAway");
        QTest::addColumn<QString>("result");
        QTest::newRow("ordinary") << false << "2-0";
        QTest::newRow("give-away") << true << "0-2";
    }
    void savedResult()
    {
        QFETCH(bool, giveAway);
        QFETCH(QString, result);
        control(g)->setGiveAway(giveAway);
        setPosition(g, {{4, 4, WhiteMan}, {5, 5, BlackMan}}, true);
        QVERIFY(playPath(g, {XY(4, 4), XY(6, 6)}));
        QCOMPARE(g->lblThinking->text(), QStringLiteral("Game Over"));
        QVERIFY(g->saveGameFile(file("won.pdn")));
        const QString text = readAll(file("won.pdn"));
        QVERIFY2(text.contains("[Result \"" + result + "\"]"), qPrintable(text));
        QVERIFY2(text.contains("[FEN \"W:W28:B23\"]"), qPrintable(text));
        QVERIFY2(text.contains("1. 28x19 " + result), qPrintable(text));
    }

    // The file dialog of the application: a save dialog that adds .pdn, answered here.
    void fileDialogOfTheGame()
    {
        g->fileDialogRunner = nullptr;
        const QString path = file("chosen");
        QString suffix;
        g->dialogRunner = [&](QDialog* d) {
            auto* f = qobject_cast<QFileDialog*>(d);
            if (!f || f->acceptMode() != QFileDialog::AcceptSave)
                return int(QDialog::Rejected);
            suffix = f->defaultSuffix();
            f->selectFile(path + ".pdn");
            return int(QDialog::Accepted);
        };
        QVERIFY(playMoves(g, 1));
        g->saveGame();
        QCOMPARE(suffix, QStringLiteral("pdn"));
        QVERIFY(QFile::exists(path + ".pdn"));
        // Cancelled: nothing is written, nothing is opened.
        g->dialogRunner = [](QDialog*) { return int(QDialog::Rejected); };
        g->openGame();
        QCOMPARE(positions(g), 2);
        QVERIFY(seam->messages.isEmpty());
        g->dialogRunner = nullptr;
    }
};

QTEST_MAIN(tst_gamefile)
#include "tst_gamefile.moc"
