#ifndef TAVELO_GAMEDRIVER_H
#define TAVELO_GAMEDRIVER_H

// Drives a real Draughts window offscreen: presses at square centres on the
// view's viewport, clicks on its buttons, animation stepped by hand.

#include "board.h"
#include "boardmetrics.h"
#include "draughts.h"
#include "drcanvas.h"
#include "drcanvaspiece.h"
#include "formsettings.h"
#include "gamehist.h"
#include "mycanvasview.h"
#include "recordingseam.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace driver {

// A shown game. With period 0 its canvases advance only when the test says
// so; with Draughts::AnimationPeriod it animates on its own timer, as the program does.
inline std::unique_ptr<Draughts> makeGame(int period = 0)
{
    Draughts::advancePeriod = period;
    auto game = std::make_unique<Draughts>();
    game->show();
    return game;
}

// The internal faults a game must never report.
inline const char* const faultTexts[] = {"visible==captured", "(bx!=dstBX) || (by!=dstBY)", "level>1",
                                         "still busy", "no move given", "type == 0"};

// The first internal fault the seam recorded, or an empty string.
inline QString firstFault(const RecordingSeam& seam)
{
    for (const char* text : faultTexts)
        if (seam.shownText(QString::fromLatin1(text)))
            return QString::fromLatin1(text);
    return QString();
}

// A fresh recording seam and game for each test function; the game goes
// before the seam.
struct GameFixture {
    std::unique_ptr<RecordingSeam> seam;
    std::unique_ptr<Draughts> game;
    Draughts* g = nullptr;

    void start(int period = 0)
    {
        seam = std::make_unique<RecordingSeam>();
        game = makeGame(period);
        g = game.get();
    }
    // Ends the test's game; returns the first internal fault it reported, if any.
    QString finish()
    {
        const QString fault = seam ? firstFault(*seam) : QString();
        game.reset();
        seam.reset();
        g = nullptr;
        return fault;
    }
};

// The base of the game tests: each test function gets a fresh game (fx, with
// g and seam for short) and fails if its game reported an internal fault.
class GameTest : public QObject {
    Q_OBJECT
protected:
    GameFixture fx;
    std::unique_ptr<RecordingSeam>& seam = fx.seam;
    Draughts*& g = fx.g;

    // What every test of a file needs once its game has started.
    virtual void prepareGame() {}

private slots:
    void init()
    {
        fx.start();
        prepareGame();
    }
    void cleanup()
    {
        const QString fault = fx.finish();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

// Both sides played by people, as the settings leave it with White to move.
inline void humanHuman(Draughts* g)
{
    g->settingsDialog->cmbPlayers->setCurrentIndex(Draughts::HumanHuman);
    g->whiteIsComputer = g->blackIsComputer = 0;
}

// The squares of the board carrying the mark, column by column.
inline QList<XY> marked(Draughts* g, MarkType kind)
{
    QList<XY> out;
    for (int c = 0; c < g->metrics->bsize; ++c)
        for (int r = 0; r < g->metrics->bsize; ++r)
            if (g->canvas->isMarked(c, r) == kind)
                out.append(XY(c, r));
    return out;
}

// The user picking an item: the dialog hears of it through activated().
inline void pick(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

inline QPoint squareCentre(Draughts* g, int bx, int by)
{
    const boardMetrics* m = g->metrics;
    const QPointF scene(m->BxToScr(bx) + m->SquareWidthB() / 2, m->ByToScr(by) + m->SquareHeightB() / 2);
    return g->view->mapFromScene(scene);
}

inline void press(Draughts* g, int bx, int by)
{
    QTest::mouseClick(g->view->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(), squareCentre(g, bx, by));
}

// Steps the animation until the move is applied; false if it never ends.
inline bool finishMove(Draughts* g, int maxSteps = 2000)
{
    for (int i = 0; i < maxSteps && g->moveInFlight; ++i)
        g->canvas->advance();
    return !g->moveInFlight;
}

inline void click(QPushButton* b)
{
    QTest::mouseClick(b, Qt::LeftButton);
}

// Presses every square of a path, then lets the move land.
inline bool playPath(Draughts* g, const QList<XY>& path)
{
    for (const XY& sq : path)
        press(g, sq.x, sq.y);
    return finishMove(g);
}

// The settings dialog answered by the test.
inline void runSettings(Draughts* g, int rules, int size, int level, int players, bool accept = true)
{
    g->dialogRunner = [=](QDialog* d) {
        auto* s = qobject_cast<formsettings*>(d);
        if (!s)
            return int(QDialog::Rejected);
        if (rules >= 0)
            pick(s->cmbRules, rules);
        if (size >= 0)
            pick(s->cmbSize, size);
        if (level >= 0)
            pick(s->cmbLevel, level);
        if (players >= 0)
            s->cmbPlayers->setCurrentIndex(players);
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    };
    click(g->btnSettings);
    g->dialogRunner = nullptr;
}

// Empties the board, sets the given pieces and side, records it as the
// game's start and dispatches the turn.
struct Piece {
    int x;
    int y;
    int code;
};
inline void setPosition(Draughts* g, const QList<Piece>& ps, bool whiteToMove)
{
    g->trashAllPieces();
    for (const Piece& p : ps)
        g->gameBoard->cells[p.x][p.y] = static_cast<unsigned char>(p.code);
    g->gameBoard->whiteToMove = whiteToMove;
    g->CreateCanvasPieces(g->canvas, g->gameBoard);
    g->history->clear();
    g->history->insert(g->gameBoard);
    g->DoPlayerMove();
}

// The same pieces on the same squares; marks aside.
inline bool samePieces(const board& a, const board& b)
{
    for (int c = 0; c < MaxBoardSize; ++c)
        for (int r = 0; r < MaxBoardSize; ++r)
            if ((a.cells[c][r] & CellPieceBits) != (b.cells[c][r] & CellPieceBits))
                return false;
    return true;
}

// The piece items show the position exactly; the reason otherwise.
inline QString piecesDisagree(Draughts* g)
{
    int visibleItems = 0;
    for (int c = 0; c < MaxBoardSize; ++c)
        for (int r = 0; r < MaxBoardSize; ++r) {
            // The quiet-move mark is the engine's; the item need not follow it.
            const int cell = g->gameBoard->cells[c][r] & (CellPieceBits | CellTaken);
            DrCanvasPiece* p = g->pieces[c][r];
            if ((cell != 0) != (p != nullptr))
                return QStringLiteral("cell %1,%2 code %3 item %4").arg(c).arg(r).arg(cell).arg(p != nullptr);
            if (!p)
                continue;
            ++visibleItems;
            if (!p->isVisible() || (p->getType() & (CellPieceBits | CellTaken)) != cell || p->bx != c || p->by != r)
                return QStringLiteral("item on %1,%2: visible %3 type %4 at %5,%6 for code %7")
                    .arg(c).arg(r).arg(p->isVisible()).arg(p->getType()).arg(p->bx).arg(p->by).arg(cell);
        }
    for (DrCanvasPiece* p : g->trash)
        if (p->isVisible())
            return QStringLiteral("visible item in trash");
    int onCanvas = 0;
    for (QGraphicsItem* item : g->canvas->items())
        if (dynamic_cast<DrCanvasPiece*>(item))
            ++onCanvas;
    if (onCanvas != visibleItems + int(g->trash.size()))
        return QStringLiteral("%1 items on the canvas, %2 shown, %3 in trash")
            .arg(onCanvas).arg(visibleItems).arg(g->trash.size());
    return QString();
}

} // namespace driver

#endif
