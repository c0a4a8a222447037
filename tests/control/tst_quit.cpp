// Quitting, by Ctrl+Q or by closing the window, over a game whose moves are
// not saved: the user saves, discards or stays. A game just saved, just
// opened or without a move goes at once.
#include "gamedriver.h"

#include "readone.h"

#include <QFile>
#include <QTemporaryDir>

using namespace driver;

namespace {
// Event rounds after which a search that should have stopped is broken off.
constexpr int GiveUp = 200;
const QString Question = QStringLiteral("The game has moves that are not saved. Save it before quitting?");
} // namespace

class tst_quit : public GameTest {
    Q_OBJECT

    QTemporaryDir dir;
    QString chosenFile;
    int fileDialogs = 0;

    // A file of the row's own.
    QString rowFile() const
    {
        return dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_') + ".pdn");
    }

    int questions() const
    {
        int n = 0;
        for (const RecordingSeam::Message& m : seam->messages)
            n += m.caption == QLatin1String("confirm") && m.text == Question;
        return n;
    }

    void quit(bool byKey)
    {
        if (byKey)
            QTest::keyClick(g, Qt::Key_Q, Qt::ControlModifier);
        else
            g->close();
    }

    void playTwoMoves()
    {
        QVERIFY(playPath(g, {XY(1, 3), XY(2, 4)}));
        QVERIFY(playPath(g, {XY(6, 6), XY(7, 5)}));
    }

protected:
    void prepareGame() override
    {
        g->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(g));
        humanHuman(g);
        chosenFile.clear();
        fileDialogs = 0;
        g->fileDialogRunner = [this](bool forSaving) {
            ++fileDialogs;
            return forSaving ? chosenFile : QString();
        };
    }

private slots:
    void unsavedMoves_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("fileChosen");
        QTest::addColumn<bool>("closes");
        for (bool byKey : {true, false}) {
            const QString how = byKey ? QStringLiteral("Ctrl+Q, ") : QStringLiteral("close, ");
            QTest::newRow(qPrintable(how + "save")) << byKey << int(UiSeam::Save) << true << true;
            QTest::newRow(qPrintable(how + "discard")) << byKey << int(UiSeam::Discard) << false << true;
            QTest::newRow(qPrintable(how + "cancel")) << byKey << int(UiSeam::Cancel) << false << false;
        }
        // The save dialog given up: nothing is saved, so nothing may go.
        QTest::newRow("save, no file chosen") << true << int(UiSeam::Save) << false << false;
        // An answer the question did not offer keeps the game.
        QTest::newRow("not an answer") << true << int(UiSeam::Ok) << false << false;
    }
    void unsavedMoves()
    {
        QFETCH(bool, byKey);
        QFETCH(int, answer);
        QFETCH(bool, fileChosen);
        QFETCH(bool, closes);
        playTwoMoves();
        const QString path = rowFile();
        if (fileChosen)
            chosenFile = path;
        seam->onMessage = [=](const QString&, const QString&, int) { return answer; };

        quit(byKey);

        QCOMPARE(questions(), 1);
        QCOMPARE(g->isVisible(), !closes);
        QCOMPARE(fileDialogs, answer == UiSeam::Save ? 1 : 0);
        QCOMPARE(QFile::exists(path), fileChosen);
        if (fileChosen) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(readOne(QString::fromUtf8(f.readAll())).moves, (QStringList{"31-27", "19-24"}));
        }
        if (closes)
            return;
        // Still the same game, and it goes on.
        QCOMPARE(positions(g), 3);
        QCOMPARE(g->lblThinking->text(), QStringLiteral("Your Move"));
        QVERIFY(playPath(g, {XY(2, 4), XY(3, 5)}));
        QCOMPARE(positions(g), 4);
    }

    // Nothing to lose: no move, the moves just saved, a game just opened and
    // stepped through. A move after the save is asked about again.
    void goesAtOnce_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("no move") << "none";
        QTest::newRow("just saved") << "saved";
        QTest::newRow("opened and stepped") << "opened";
    }
    void goesAtOnce()
    {
        QFETCH(QString, before);
        const QString path = rowFile();
        if (before != QLatin1String("none")) {
            playTwoMoves();
            chosenFile = path;
            QTest::keyClick(g, Qt::Key_S, Qt::ControlModifier);
            QVERIFY(QFile::exists(path));
        }
        if (before == QLatin1String("opened")) {
            QVERIFY(g->openGameFile(path));
            QTest::keyClick(g, Qt::Key_Right);
            QCOMPARE(game(g).cursor(), 1);
        }
        quit(true);
        QCOMPARE(questions(), 0);
        QVERIFY(!g->isVisible());
        if (before == QLatin1String("none"))
            return;

        g->show();
        g->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(g));
        const XY from = before == QLatin1String("opened") ? XY(6, 6) : XY(2, 4);
        const XY to = before == QLatin1String("opened") ? XY(7, 5) : XY(3, 5);
        QVERIFY(playPath(g, {from, to}));
        seam->answer = UiSeam::Cancel;
        quit(true);
        QCOMPARE(questions(), 1);
        QVERIFY(g->isVisible());
    }

    // Quitting while the computer thinks stops its search first; the user
    // who stays sees its move played, the one who discards sees the window go.
    void duringTheSearch_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("cancel") << int(UiSeam::Cancel);
        QTest::newRow("discard") << int(UiSeam::Discard);
    }
    void duringTheSearch()
    {
        QFETCH(int, answer);
        QVERIFY(playPath(g, {XY(1, 3), XY(2, 4)}));
        runSettings(g, -1, -1, 7, Settings::HumanHuman);
        int rounds = 0;
        seam->onMessage = [&](const QString&, const QString&, int) { return answer; };
        seam->onEvents = [&] {
            if (++rounds == 2)
                quit(true);
            else if (rounds == GiveUp)
                g->breakThinking(); // the test fails, but does not hang
        };
        click(g->btnForce);
        seam->onEvents = nullptr;
        QVERIFY2(rounds < GiveUp, "the search ran on after the question");
        QCOMPARE(questions(), 1);
        QCOMPARE(g->isVisible(), answer == UiSeam::Cancel);
        // The move the search had found is played, by the side it searched for.
        QVERIFY(inFlight(g));
        QCOMPARE(positions(g), 3);
    }

    // While the question is open, a move being shown stays in the air: the
    // computer's reply must not start its search inside the question.
    void questionHoldsTheFlight()
    {
        fx.finish();
        fx.start(Draughts::AnimationPeriod);
        g->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(g));
        runSettings(g, -1, -1, 7, Settings::HumanComputer);
        // The computer's reply, once its search runs, is cut short at once.
        int rounds = 0;
        seam->onEvents = [&] {
            if (++rounds == 2)
                g->breakThinking();
        };
        bool heldInTheAir = false;
        seam->onMessage = [&](const QString&, const QString&, int) {
            // Longer than a one-square flight takes at the program's own period.
            QTest::qWait(400);
            heldInTheAir = inFlight(g) && rounds == 0;
            return int(UiSeam::Cancel);
        };
        press(g, 1, 3);
        press(g, 2, 4);
        QVERIFY(inFlight(g));
        quit(true);
        QVERIFY2(heldInTheAir, "the move landed while the question was open");
        QVERIFY(g->isVisible());
        // Cancelled: the move lands and the computer's reply follows.
        QTRY_VERIFY_WITH_TIMEOUT(positions(g) == 3 && !inFlight(g), 20000);
        QVERIFY(rounds >= 2);
        seam->onEvents = nullptr;
    }
};

QTEST_MAIN(tst_quit)
#include "tst_quit.moc"
