#ifndef TAVELO_GAMEDRIVER_H
#define TAVELO_GAMEDRIVER_H

// Drives a real Draughts window offscreen: presses at square centres on the
// view's viewport, clicks on its buttons, animation stepped by hand. What the
// game is, the tests read from its controller; what the board shows, from its scene.

#include "board.h"
#include "boardmetrics.h"
#include "boardscene.h"
#include "draughts.h"
#include "drcanvas.h"
#include "drcanvaspiece.h"
#include "formsettings.h"
#include "gamecontroller.h"
#include "mycanvasview.h"
#include "recordingseam.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QWindow>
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
inline const char* const faultTexts[] = {"visible==captured", "(bx!=dstBX) || (by!=dstBY)", "still busy",
                                         "no move given", "type == 0"};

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

// The window system gives the window this size, through its platform window
// (QWidget::resize would clamp it to the form's limits first); its events are
// delivered. Under a real window system the answer takes a round trip.
inline void imposeSize(Draughts* g, const QSize& size)
{
    QWindow* w = g->windowHandle();
    QVERIFY(w);
    w->resize(size);
    const QSize allowed = size.expandedTo(g->minimumSize()).boundedTo(g->maximumSize());
    QTRY_COMPARE_WITH_TIMEOUT(g->size(), allowed, 5000);
    QCoreApplication::processEvents();
}

inline GameController* control(Draughts* g)
{
    return g->controller();
}

inline const Game& game(Draughts* g)
{
    return g->controller()->game();
}

// The position shown by the game, and the number of positions of its line.
inline const Position& shown(Draughts* g)
{
    return game(g).position();
}
inline int positions(Draughts* g)
{
    return game(g).plies() + 1;
}

// From a move chosen until the board has shown it.
inline bool inFlight(Draughts* g)
{
    return control(g)->state() == GameController::State::ShowingMove;
}

inline DrCanvas* canvas(Draughts* g)
{
    return g->scene()->canvas();
}

// What the board shows on the square, without the engine's quiet-move mark.
inline int cell(Draughts* g, int x, int y)
{
    return g->scene()->cells.cells[x][y] & (CellPieceBits | CellTaken);
}

// Both sides played by people.
inline void humanHuman(Draughts* g)
{
    control(g)->setPlayers(Settings::HumanHuman);
}

// The squares of the board carrying the mark, column by column.
inline QList<XY> marked(Draughts* g, MarkType kind)
{
    QList<XY> out;
    for (int c = 0; c < g->metrics->bsize; ++c)
        for (int r = 0; r < g->metrics->bsize; ++r)
            if (canvas(g)->isMarked(c, r) == kind)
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

// Steps the animation until the move is shown; false if it never ends.
inline bool finishMove(Draughts* g, int maxSteps = 2000)
{
    for (int i = 0; i < maxSteps && inFlight(g); ++i)
        canvas(g)->advance();
    return !inFlight(g);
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

// A game from a set-up position of the board's size: the given pieces and
// side; the players stay.
struct Piece {
    int x;
    int y;
    int code;
};
inline void setPosition(Draughts* g, const QList<Piece>& ps, bool whiteToMove)
{
    board b(g->metrics->bsize);
    b.clear();
    for (const Piece& p : ps)
        b.cells[p.x][p.y] = static_cast<unsigned char>(p.code);
    b.whiteToMove = whiteToMove;
    control(g)->startFrom(Position(b));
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

// The piece items show the board's cells exactly; the reason otherwise.
inline QString itemsDisagree(Draughts* g)
{
    BoardScene* s = g->scene();
    int visibleItems = 0;
    for (int c = 0; c < MaxBoardSize; ++c)
        for (int r = 0; r < MaxBoardSize; ++r) {
            const int code = cell(g, c, r);
            DrCanvasPiece* p = s->pieces[c][r];
            if ((code != 0) != (p != nullptr))
                return QStringLiteral("cell %1,%2 code %3 item %4").arg(c).arg(r).arg(code).arg(p != nullptr);
            if (!p)
                continue;
            ++visibleItems;
            if (!p->isVisible() || (p->getType() & (CellPieceBits | CellTaken)) != code || p->bx != c || p->by != r)
                return QStringLiteral("item on %1,%2: visible %3 type %4 at %5,%6 for code %7")
                    .arg(c).arg(r).arg(p->isVisible()).arg(p->getType()).arg(p->bx).arg(p->by).arg(code);
        }
    for (DrCanvasPiece* p : s->trash)
        if (p->isVisible())
            return QStringLiteral("visible item in trash");
    int onCanvas = 0;
    for (QGraphicsItem* item : canvas(g)->items())
        if (dynamic_cast<DrCanvasPiece*>(item))
            ++onCanvas;
    if (onCanvas != visibleItems + int(s->trash.size()))
        return QStringLiteral("%1 items on the canvas, %2 shown, %3 in trash")
            .arg(onCanvas).arg(visibleItems).arg(s->trash.size());
    return QString();
}

// The board shows the game: its items show its cells and, unless a move is
// being shown, its cells are the game's position; the reason otherwise.
inline QString piecesDisagree(Draughts* g)
{
    if (!inFlight(g) && !samePieces(g->scene()->cells, shown(g).view()))
        return QStringLiteral("the board does not show the game's position");
    return itemsDisagree(g);
}

} // namespace driver

#endif
