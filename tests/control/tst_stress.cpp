// Random presses and clicks on every rule set, board size and players mode.
// The game must never report an internal fault, never stop without a next
// turn, and its piece items must show the position whenever no move flies.
#include "gamedriver.h"

#include <QCheckBox>

#include <random>

using namespace driver;

namespace {
// Actions per rule set, size and players mode; fixed seed, so a failure repeats.
constexpr int ActionsPerSetting = 1000;
constexpr unsigned Seed = 20240611;
} // namespace

class tst_stress : public QObject {
    Q_OBJECT

    std::mt19937 rng{Seed};
    int below(int n) { return int(rng() % unsigned(n)); }
    bool chance(int percent) { return below(100) < percent; }

private slots:
    void randomPlay()
    {
        RecordingSeam seam;
        // Questions get either answer; BREAK is sometimes pressed from inside a search.
        seam.onMessage = [&](const QString&, const QString&, int buttons) {
            if ((buttons & UiSeam::Cancel) && chance(40))
                return int(UiSeam::Cancel);
            return int(UiSeam::Ok);
        };
        std::unique_ptr<Draughts> game = makeGame();
        Draughts* g = game.get();
        seam.onEvents = [&] {
            if (g->btnBreak->isVisible() && chance(5))
                click(g->btnBreak);
        };

        // The dialogs answered at random; only the depth levels, so no search takes seconds.
        g->dialogRunner = [&](QDialog* d) {
            auto* s = qobject_cast<formsettings*>(d);
            if (!s)
                return int(QDialog::Rejected);
            if (chance(30))
                pick(s->cmbRules, below(3));
            if (chance(15))
                pick(s->cmbSize, below(4));
            pick(s->cmbLevel, below(2));
            if (chance(30))
                s->cmbPlayers->setCurrentIndex(below(3));
            if (chance(20))
                s->chGiveAway->setChecked(!s->chGiveAway->isChecked());
            return int(chance(75) ? QDialog::Accepted : QDialog::Rejected);
        };

        QList<QPushButton*> buttons{g->btnSettings, g->btnPrev, g->btnFwd, g->btnAbout,
                                    g->btnBreak, g->btnForce, g->btnNewGame};
        int movesApplied = 0;
        int gamesOver = 0;

        for (int rules = 0; rules < 3; ++rules)
            for (int size = 0; size < 4; ++size)
                for (int players = 0; players < 3; ++players) {
                    const QString where = QStringLiteral("rules %1 size %2 players %3").arg(rules).arg(size).arg(players);
                    // A Computer-Computer game runs on its own until BREAK hands a side over.
                    for (int tries = 0; inFlight(g) && tries < 10; ++tries) {
                        if (g->btnBreak->isVisible())
                            click(g->btnBreak);
                        finishMove(g, 100000);
                    }
                    QVERIFY2(!inFlight(g), qPrintable(where));
                    auto random = g->dialogRunner;
                    runSettings(g, rules, size, below(2), players);
                    g->dialogRunner = random;

                    for (int a = 0; a < ActionsPerSetting; ++a) {
                        const int before = int(positions(g));
                        const int kind = below(100);
                        if (kind < 45) {
                            // Anywhere on the view, the strip beside a shrunk board included.
                            const QPoint at(below(g->view->viewport()->width()), below(g->view->viewport()->height()));
                            QTest::mouseClick(g->view->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(), at);
                        } else if (kind < 65) {
                            // A square that continues some listed move, so that moves get played.
                            QList<XY> offered;
                            for (const LegalMove& m : driver::game(g).legalMoves()) {
                                XY next;
                                if (!control(g)->human().enteredSquares().isEmpty() && m.comparePart(&control(g)->human().enteredSquares(), next) == 1)
                                    offered.append(next);
                            }
                            if (!offered.isEmpty()) {
                                const XY sq = offered.at(below(int(offered.size())));
                                press(g, sq.x, sq.y);
                            } else if (!driver::game(g).legalMoves().isEmpty()) {
                                const XY sq = driver::game(g).legalMoves().at(below(int(driver::game(g).legalMoves().size()))).path.first();
                                press(g, sq.x, sq.y);
                            }
                        } else if (kind < 80) {
                            const int steps = 1 + below(40);
                            for (int s = 0; s < steps; ++s)
                                canvas(g)->advance();
                        } else if (kind < 97) {
                            QPushButton* b = buttons.at(below(int(buttons.size())));
                            if (b->isVisible() && b->isEnabled())
                                click(b);
                        } else {
                            g->resize(240, 310 + below(11));
                        }

                        if (!inFlight(g)) {
                            const QString disagreement = piecesDisagree(g);
                            QVERIFY2(disagreement.isEmpty(), qPrintable(where + QLatin1String(": ") + disagreement));
                        }
                        if (int(positions(g)) > before)
                            movesApplied += int(positions(g)) - before;
                    }
                    for (const char* text : faultTexts)
                        QVERIFY2(!seam.shownText(QString::fromLatin1(text)), qPrintable(where + QLatin1String(": ") + QLatin1String(text)));
                    for (const RecordingSeam::Message& m : seam.messages)
                        if (m.caption == QLatin1String("Game Over"))
                            ++gamesOver;
                    seam.reset();
                }
        // The walk did play: many moves and some finished games.
        QVERIFY(movesApplied > 300);
        QVERIFY(gamesOver > 0);
        seam.onEvents = nullptr;
        game.reset();
    }
};

QTEST_MAIN(tst_stress)
#include "tst_stress.moc"
