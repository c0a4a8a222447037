#include "board.h"
#include "boardmetrics.h"
#include "drcanvas.h"
#include "drcanvaspiece.h"
#include "recordingseam.h"
#include "xyarray.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

namespace {

// A 10-square board of 23-pixel squares, as the window lays it out.
struct Fixture {
    Fixture() : metrics(10, 240, 240)
    {
        metrics.setWH(230, 230);
        canvas = new DrCanvas(&metrics);
        canvas->resize(metrics.getW(), metrics.getH());
        canvas->resizeSquares();
    }
    ~Fixture() { delete canvas; }

    DrCanvasPiece* piece(int c, int r, int code = WhiteMan)
    {
        auto* p = new DrCanvasPiece(23, 23, canvas, &metrics);
        p->setType(code);
        p->setBoardPos(c, r);
        p->show();
        return p;
    }
    QImage render()
    {
        QImage img(230, 230, QImage::Format_RGB32);
        img.fill(Qt::magenta);
        QPainter p(&img);
        canvas->render(&p, QRectF(0, 0, 230, 230), QRectF(0, 0, 230, 230));
        return img;
    }
    // Advances until the dance signal arrives; returns the number of advances.
    int advanceUntilDance(QSignalSpy& dance, int limit = 1000)
    {
        for (int n = 1; n <= limit; ++n) {
            canvas->advance();
            if (!dance.isEmpty())
                return n;
        }
        return -1;
    }

    boardMetrics metrics;
    DrCanvas* canvas;
};

XYArray path(std::initializer_list<XY> squares)
{
    XYArray a;
    for (const XY& s : squares)
        a.append(s);
    return a;
}

bool near(double a, double b)
{
    return std::fabs(a - b) < 1e-9;
}

} // namespace

class TestDrCanvasPiece : public QObject {
    Q_OBJECT
private slots:
    void construction();
    void restingPosition();
    void drawnColours_data();
    void drawnColours();
    void typeZeroWarnsAndDrawsNothing();
    void hiddenPieceIsNotDrawn();
    void resizeKeepsVisibility();
    void oneSquareLeg_data();
    void oneSquareLeg();
    void legLength_data();
    void legLength();
    void capturePath();
    void stillBusy();
    void emptyPathStillEndsTheDance();
    void idlePieceDoesNotMove();
    void advanceTimerDrivesTheDance();
    void collisions();
    void flyingPieceIsDrawnOverRestingOnes();
};

void TestDrCanvasPiece::construction()
{
    Fixture f;
    DrCanvasPiece p(23, 23, f.canvas, &f.metrics);
    QCOMPARE(p.scene(), f.canvas);
    QVERIFY(!p.isVisible());
    QCOMPARE(p.zValue(), 1.0);
    QCOMPARE(p.getType(), 5);
    QCOMPARE(p.rtti(), 1006);
    QCOMPARE(p.bx, 0);
    QCOMPARE(p.by, 0);
    QCOMPARE(p.danceStep, -1);
    QVERIFY(p.dancePath == nullptr);
    QCOMPARE(p.lastDist, 0.0);
    QCOMPARE(p.xVelocity(), 0.0);
}

void TestDrCanvasPiece::restingPosition()
{
    Fixture f;
    DrCanvasPiece* p = f.piece(3, 1);
    QCOMPARE(p->pos(), QPointF(69, 184));
    QCOMPARE(p->sceneBoundingRect(), QRectF(69, 184, 23, 23));
    QCOMPARE(p->CalcDistance(), 0.0);
    p->setType(BlackKing);
    QCOMPARE(p->getType(), int(BlackKing));
    QVERIFY(p->isVisible());
    // The scene deletes it with the canvas.
}

void TestDrCanvasPiece::drawnColours_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QColor>("body");
    QTest::addColumn<QColor>("centre");
    const QColor white(255, 255, 255), black(0, 0, 0), red(255, 0, 0), green(0, 255, 0);
    QTest::newRow("5 white man") << 5 << white << white;
    QTest::newRow("9 black man") << 9 << black << black;
    QTest::newRow("6 white king") << 6 << white << red;
    QTest::newRow("10 black king") << 10 << black << red;
    QTest::newRow("25 black man taken") << 25 << black << green;
    QTest::newRow("21 white man taken") << 21 << white << green;
    QTest::newRow("26 black king taken") << 26 << black << green;
}

void TestDrCanvasPiece::drawnColours()
{
    QFETCH(int, code);
    QFETCH(QColor, body);
    QFETCH(QColor, centre);
    Fixture f;
    f.piece(2, 0, code);
    const QImage img = f.render();
    const int x = 46, y = 207;
    QCOMPARE(img.pixelColor(x + 11, y + 11), centre);
    // Inside the body, outside the king's disc and the cross.
    QCOMPARE(img.pixelColor(x + 4, y + 11), body);
    QCOMPARE(img.pixelColor(x + 11, y + 19), body);
    // The body keeps a margin of 3 pixels: the corner shows the square.
    QCOMPARE(img.pixelColor(x + 1, y + 1), DrCanvas::DarkColor);
    QCOMPARE(img.pixelColor(x + 11, y + 1), DrCanvas::DarkColor);
    // A king's red disc is 9 pixels across at a margin of 7.
    if ((code & CellKing) && !(code & CellTaken))
        QCOMPARE(img.pixelColor(x + 11, y + 8), QColor(255, 0, 0));
    if (code & CellKing)
        QCOMPARE(img.pixelColor(x + 11, y + 5), body);
    else if (!(code & CellTaken))
        QCOMPARE(img.pixelColor(x + 11, y + 8), body);
    if (code & CellTaken) {
        // Both diagonals of the 9-pixel box are green, 4 pixels wide.
        QCOMPARE(img.pixelColor(x + 8, y + 8), QColor(0, 255, 0));
        QCOMPARE(img.pixelColor(x + 14, y + 14), QColor(0, 255, 0));
        QCOMPARE(img.pixelColor(x + 14, y + 8), QColor(0, 255, 0));
        QCOMPARE(img.pixelColor(x + 8, y + 14), QColor(0, 255, 0));
    } else {
        QVERIFY(img.pixelColor(x + 8, y + 14) != QColor(0, 255, 0));
    }
    // The neighbouring squares are untouched.
    QCOMPARE(img.pixelColor(x + 23 + 11, y + 11), DrCanvas::LightColor);
}

void TestDrCanvasPiece::typeZeroWarnsAndDrawsNothing()
{
    RecordingSeam seam;
    Fixture f;
    DrCanvasPiece* p = f.piece(4, 4, 0);
    const QImage img = f.render();
    QVERIFY(seam.shown("draw", "type == 0"));
    QCOMPARE(img.pixelColor(92 + 11, 115 + 11), DrCanvas::DarkColor);
    QCOMPARE(p->getType(), 0);
    QCOMPARE(p->bx, 4);
}

void TestDrCanvasPiece::hiddenPieceIsNotDrawn()
{
    RecordingSeam seam;
    Fixture f;
    DrCanvasPiece* p = f.piece(4, 4, BlackMan);
    p->hide();
    p->setType(0); // hidden: not drawn, so no warning either
    const QImage img = f.render();
    QCOMPARE(img.pixelColor(92 + 11, 115 + 11), DrCanvas::DarkColor);
    QVERIFY(seam.messages.isEmpty());
}

void TestDrCanvasPiece::resizeKeepsVisibility()
{
    Fixture f;
    DrCanvasPiece hidden(24, 24, f.canvas, &f.metrics);
    hidden.resize(23, 23);
    hidden.setType(BlackMan);
    QVERIFY(!hidden.isVisible());
    QCOMPARE(hidden.w, 23);
    QCOMPARE(hidden.h, 23);
    QCOMPARE(hidden.boundingRect().size(), QSizeF(23, 23));
}

void TestDrCanvasPiece::oneSquareLeg_data()
{
    QTest::addColumn<int>("dc");
    QTest::addColumn<int>("dr");
    QTest::newRow("up right") << 1 << 1;
    QTest::newRow("up left") << -1 << 1;
    QTest::newRow("down right") << 1 << -1;
    QTest::newRow("down left") << -1 << -1;
}

void TestDrCanvasPiece::oneSquareLeg()
{
    QFETCH(int, dc);
    QFETCH(int, dr);
    Fixture f;
    DrCanvasPiece* p = f.piece(4, 4);
    QSignalSpy dance(f.canvas, &DrCanvas::signalDance);
    XYArray a = path({XY(4 + dc, 4 + dr)});
    p->setDanceTo(&a);

    // Screen y grows downward while rows grow upward.
    QVERIFY(near(p->xVelocity(), 4.6 * dc));
    QVERIFY(near(p->yVelocity(), -4.6 * dr));
    QCOMPARE(p->zValue(), 2.0);
    QCOMPARE(f.canvas->isMarked(4, 4), MarkPath);
    QCOMPARE(f.canvas->isMarked(4 + dc, 4 + dr), MarkNone);

    for (int n = 1; n <= 5; ++n) {
        f.canvas->advance();
        QCOMPARE(dance.count(), 0);
    }
    f.canvas->advance();
    QCOMPARE(dance.count(), 1);
    const QPointF target(f.metrics.BxToScr(4 + dc), f.metrics.ByToScr(4 + dr));
    QCOMPARE(p->pos(), target);
    QCOMPARE(p->bx, 4 + dc);
    QCOMPARE(p->by, 4 + dr);
    QCOMPARE(p->zValue(), 1.0);
    QCOMPARE(p->xVelocity(), 0.0);
    QCOMPARE(p->yVelocity(), 0.0);
    QCOMPARE(p->lastDist, 0.0);
    QVERIFY(p->dancePath == nullptr);
    QCOMPARE(p->danceStep, -1);
    QCOMPARE(f.canvas->isMarked(4 + dc, 4 + dr), MarkPath);

    // Idle again: further advances change nothing.
    f.canvas->advance();
    QCOMPARE(p->pos(), target);
    QCOMPARE(dance.count(), 1);
}

void TestDrCanvasPiece::legLength_data()
{
    QTest::addColumn<int>("squares");
    QTest::addColumn<int>("boardSize");
    QTest::addColumn<double>("stepPx"); // a fifth of a square's diagonal
    QTest::addColumn<int>("advances");
    QTest::addColumn<QPointF>("landing");
    // Squares of 23, 38, 28 and 19 pixels.
    QTest::newRow("2 on 10") << 2 << 10 << 6.505382386916237 << 11 << QPointF(46, 161);
    QTest::newRow("5 on 10") << 5 << 10 << 6.505382386916237 << 26 << QPointF(115, 92);
    QTest::newRow("9 on 10") << 9 << 10 << 6.505382386916237 << 46 << QPointF(207, 0);
    QTest::newRow("1 on 6") << 1 << 6 << 10.748023074035522 << 6 << QPointF(38, 152);
    QTest::newRow("7 on 8") << 7 << 8 << 7.919595949289333 << 36 << QPointF(196, 0);
    QTest::newRow("11 on 12") << 11 << 12 << 5.374011537017761 << 56 << QPointF(209, 0);
}

// A flying king: k diagonal squares in 5k steps, landing on the step after,
// exactly on its square.
void TestDrCanvasPiece::legLength()
{
    QFETCH(int, squares);
    QFETCH(int, boardSize);
    QFETCH(double, stepPx);
    QFETCH(int, advances);
    QFETCH(QPointF, landing);
    boardMetrics m(boardSize, 240, 240);
    m.setWH(230, 230);
    DrCanvas canvas(&m);
    auto* p = new DrCanvasPiece(m.SquareWidthB(), m.SquareHeightB(), &canvas, &m);
    p->setBoardPos(0, 0);
    p->show();
    QSignalSpy dance(&canvas, &DrCanvas::signalDance);
    XYArray a = path({XY(squares, squares)});
    p->setDanceTo(&a);
    QVERIFY(near(std::hypot(p->xVelocity(), p->yVelocity()), stepPx));
    int n = 0;
    while (dance.isEmpty() && n < 1000) {
        canvas.advance();
        ++n;
    }
    QCOMPARE(n, advances);
    QCOMPARE(p->pos(), landing);
}

void TestDrCanvasPiece::capturePath()
{
    Fixture f;
    DrCanvasPiece* p = f.piece(2, 2);
    QSignalSpy dance(f.canvas, &DrCanvas::signalDance);
    XYArray a = path({XY(4, 4), XY(6, 2), XY(4, 0)});
    p->setDanceTo(&a);
    QCOMPARE(f.advanceUntilDance(dance), 3 * 11);
    QCOMPARE(dance.count(), 1);

    for (XY s : {XY(2, 2), XY(4, 4), XY(6, 2), XY(4, 0)})
        QCOMPARE(f.canvas->isMarked(s.x, s.y), MarkPath);
    // Squares flown over are not tinted.
    QCOMPARE(f.canvas->isMarked(3, 3), MarkNone);
    QCOMPARE(f.canvas->isMarked(5, 3), MarkNone);
    QCOMPARE(p->bx, 4);
    QCOMPARE(p->by, 0);
    QCOMPARE(p->pos(), QPointF(92, 207));
    QCOMPARE(p->zValue(), 1.0);
    QCOMPARE(p->xVelocity(), 0.0);
    QCOMPARE(p->yVelocity(), 0.0);
    QVERIFY(!p->isFollowingPath());

    // The rendered board shows the piece on its last square over the tint.
    const QImage img = f.render();
    QCOMPARE(img.pixelColor(92 + 11, 207 + 11), QColor(255, 255, 255));
    QCOMPARE(img.pixelColor(92 + 1, 207 + 1), DrCanvas::PathColor);
}

void TestDrCanvasPiece::stillBusy()
{
    RecordingSeam seam;
    Fixture f;
    DrCanvasPiece* p = f.piece(2, 2);
    QSignalSpy dance(f.canvas, &DrCanvas::signalDance);
    XYArray first = path({XY(3, 3), XY(4, 4)});
    XYArray second = path({XY(1, 1)});
    p->setDanceTo(&first);
    f.canvas->advance();
    const QPointF midway = p->pos();
    const double vx = p->xVelocity();

    p->setDanceTo(&second);
    QVERIFY(seam.shown("DrCanvasPiece::setDanceTo", "still busy"));
    QCOMPARE(seam.messages.size(), 1);
    QVERIFY(p->dancePath == &first);
    QCOMPARE(p->pos(), midway);
    QCOMPARE(p->xVelocity(), vx);
    QCOMPARE(p->bx, 3);

    QCOMPARE(f.advanceUntilDance(dance), 11);
    QCOMPARE(p->bx, 4);
    QCOMPARE(p->by, 4);
    QCOMPARE(f.canvas->isMarked(1, 1), MarkNone);

    // Idle again, a new path is taken.
    p->setDanceTo(&second);
    QCOMPARE(seam.messages.size(), 1);
    QVERIFY(p->isFollowingPath());
}

void TestDrCanvasPiece::emptyPathStillEndsTheDance()
{
    RecordingSeam seam;
    Fixture f;
    DrCanvasPiece* p = f.piece(2, 2);
    QSignalSpy dance(f.canvas, &DrCanvas::signalDance);
    XYArray empty;
    for (XYArray* a : {&empty, static_cast<XYArray*>(nullptr)}) {
        dance.clear();
        p->setDanceTo(a);
        QCOMPARE(dance.count(), 0);
        f.canvas->advance();
        QCOMPARE(dance.count(), 1);
        f.canvas->advance();
        QCOMPARE(dance.count(), 1);
    }
    QCOMPARE(p->pos(), QPointF(46, 161));
    QCOMPARE(f.canvas->isMarked(2, 2), MarkNone);
    QVERIFY(seam.messages.isEmpty());
}

void TestDrCanvasPiece::idlePieceDoesNotMove()
{
    Fixture f;
    DrCanvasPiece* p = f.piece(2, 2);
    // A leg without a path is not followed by the advance.
    p->setFlyTo(3, 3);
    QCOMPARE(p->zValue(), 2.0);
    f.canvas->advance();
    QCOMPARE(p->pos(), QPointF(46, 161));
}

void TestDrCanvasPiece::advanceTimerDrivesTheDance()
{
    Fixture f;
    DrCanvasPiece* p = f.piece(2, 2);
    QSignalSpy dance(f.canvas, &DrCanvas::signalDance);
    XYArray a = path({XY(3, 3)});
    f.canvas->setAdvancePeriod(5);
    p->setDanceTo(&a);
    QVERIFY(dance.wait(5000));
    QCOMPARE(p->bx, 3);
    QCOMPARE(p->pos(), QPointF(69, 138));
}

void TestDrCanvasPiece::collisions()
{
    Fixture f;
    DrCanvasPiece* a = f.piece(2, 2);
    DrCanvasPiece* b = f.piece(3, 3);
    DrCanvasPiece* c = f.piece(6, 6);
    // Diagonal neighbours only touch at a corner.
    QVERIFY(!a->collidesWithItem(b));
    QVERIFY(!a->collidesWithItem(c));
    QVERIFY(a->collidesWithItem(f.canvas->squares[2][2]));
    b->moveBy(-1, 1);
    QVERIFY(a->collidesWithItem(b));
}

void TestDrCanvasPiece::flyingPieceIsDrawnOverRestingOnes()
{
    Fixture f;
    // Created first, so at equal depth it would lie below the other.
    DrCanvasPiece* flyer = f.piece(2, 2, WhiteMan);
    DrCanvasPiece* resting = f.piece(4, 4, BlackMan);
    QSignalSpy dance(f.canvas, &DrCanvas::signalDance);
    XYArray a = path({XY(6, 6)});
    flyer->setDanceTo(&a);
    for (int n = 0; n < 10; ++n) // 2 of 4 diagonal steps: right over (4, 4)
        f.canvas->advance();
    QCOMPARE(flyer->pos(), resting->pos());
    QCOMPARE(f.render().pixelColor(92 + 11, 115 + 11), QColor(255, 255, 255));
    QCOMPARE(f.advanceUntilDance(dance), 11);
    QCOMPARE(flyer->zValue(), resting->zValue());
}

QTEST_MAIN(TestDrCanvasPiece)
#include "tst_drcanvaspiece.moc"
