#include "boardmetrics.h"
#include "drcanvas.h"

#include <QGraphicsRectItem>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Renders the canvas one pixel per pixel.
QImage render(DrCanvas& canvas)
{
    const QRectF r = canvas.sceneRect();
    QImage img(r.size().toSize(), QImage::Format_RGB32);
    img.fill(Qt::magenta);
    QPainter p(&img);
    canvas.render(&p, QRectF(QPointF(0, 0), r.size()), r);
    return img;
}

QColor brushOf(const DrCanvas& canvas, int c, int r)
{
    return canvas.squares[c][r]->brush().color();
}

QColor plainColour(int c, int r)
{
    return (c + r) % 2 ? DrCanvas::LightColor : DrCanvas::DarkColor;
}

// A 10-square board of 23-pixel squares, as the window lays it out.
struct Board23 {
    Board23() : metrics(10, 240, 240) { metrics.setWH(230, 230); }
    boardMetrics metrics;
};

} // namespace

class TestDrCanvas : public QObject {
    Q_OBJECT
private slots:
    void hundredSquares();
    void squaresRenderInTheirColours();
    void squareGeometry_data();
    void squareGeometry();
    void marks_data();
    void marks();
    void lightSquaresAreNeverMarked();
    void marksSurviveResize();
    void resizeCreatesMissingSquares();
    void backgroundShowsInTheStrip();
    void signalsOncePerCall();
    void advancePeriod();
};

void TestDrCanvas::hundredSquares()
{
    Board23 b;
    DrCanvas canvas(&b.metrics);
    QCOMPARE(canvas.sceneRect(), QRectF(0, 0, 230, 230));
    QCOMPARE(canvas.items().size(), 100);
    QCOMPARE(canvas.itemIndexMethod(), QGraphicsScene::NoIndex);
    for (int c = 0; c < DrCanvas::MaxSquares; ++c)
        for (int r = 0; r < DrCanvas::MaxSquares; ++r) {
            QCOMPARE(canvas.squares[c][r] != nullptr, c < 10 && r < 10);
            QCOMPARE(canvas.isMarked(c, r), MarkNone);
            if (canvas.squares[c][r]) {
                QCOMPARE(canvas.squares[c][r]->zValue(), 0.0);
                QVERIFY(canvas.squares[c][r]->isVisible());
                QCOMPARE(canvas.squares[c][r]->pen().style(), Qt::NoPen);
                QCOMPARE(canvas.squares[c][r]->brush().style(), Qt::SolidPattern);
            }
        }
}

void TestDrCanvas::squaresRenderInTheirColours()
{
    Board23 b;
    DrCanvas canvas(&b.metrics);
    canvas.setBackgroundColor(Qt::white);
    const QImage img = render(canvas);
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 10; ++r) {
            const int x = b.metrics.BxToScr(c);
            const int y = b.metrics.ByToScr(r);
            const QColor want = plainColour(c, r);
            // Centre and both far corners: the squares have no outline and
            // touch their neighbours without a gap.
            QCOMPARE(img.pixelColor(x + 11, y + 11), want);
            QCOMPARE(img.pixelColor(x, y), want);
            QCOMPARE(img.pixelColor(x + 22, y + 22), want);
        }
}

void TestDrCanvas::squareGeometry_data()
{
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("r");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("(0,0) bottom left") << 0 << 0 << QPoint(0, 207) << QColor(118, 118, 118);
    QTest::newRow("(1,0)") << 1 << 0 << QPoint(23, 207) << QColor(138, 138, 138);
    QTest::newRow("(9,9) top right") << 9 << 9 << QPoint(207, 0) << QColor(118, 118, 118);
    QTest::newRow("(0,9) top left") << 0 << 9 << QPoint(0, 0) << QColor(138, 138, 138);
}

void TestDrCanvas::squareGeometry()
{
    QFETCH(int, c);
    QFETCH(int, r);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, colour);
    Board23 b;
    DrCanvas canvas(&b.metrics);
    QCOMPARE(canvas.squares[c][r]->sceneBoundingRect(), QRectF(pixel, QSizeF(23, 23)));
    QCOMPARE(brushOf(canvas, c, r), colour);
}

void TestDrCanvas::marks_data()
{
    QTest::addColumn<int>("mark");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("choice") << int(MarkChoice) << QColor(108, 108, 255);
    QTest::newRow("path") << int(MarkPath) << QColor(255, 108, 108);
    QTest::newRow("hint") << int(MarkHint) << QColor(108, 200, 108);
    QTest::newRow("none") << int(MarkNone) << QColor(118, 118, 118);
    QTest::newRow("unknown kind shows plain") << 7 << QColor(118, 118, 118);
}

void TestDrCanvas::marks()
{
    QFETCH(int, mark);
    QFETCH(QColor, colour);
    Board23 b;
    DrCanvas canvas(&b.metrics);
    canvas.markSQ(4, 2, MarkChoice);
    canvas.markSQ(4, 2, static_cast<MarkType>(mark));
    QCOMPARE(int(canvas.isMarked(4, 2)), mark);
    QCOMPARE(brushOf(canvas, 4, 2), colour);
    const QImage img = render(canvas);
    QCOMPARE(img.pixelColor(4 * 23 + 11, 7 * 23 + 11), colour);
    // Its neighbours are untouched.
    QCOMPARE(img.pixelColor(5 * 23 + 11, 7 * 23 + 11), DrCanvas::LightColor);
    QCOMPARE(img.pixelColor(3 * 23 + 11, 6 * 23 + 11), DrCanvas::DarkColor);
}

void TestDrCanvas::lightSquaresAreNeverMarked()
{
    Board23 b;
    DrCanvas canvas(&b.metrics);
    for (MarkType m : {MarkChoice, MarkPath}) {
        canvas.markSQ(1, 0, m);
        canvas.markSQ(4, 7, m);
        QCOMPARE(canvas.isMarked(1, 0), MarkNone);
        QCOMPARE(canvas.isMarked(4, 7), MarkNone);
        QCOMPARE(brushOf(canvas, 1, 0), DrCanvas::LightColor);
        QCOMPARE(brushOf(canvas, 4, 7), DrCanvas::LightColor);
    }
    // Off the table: ignored, not written out of bounds.
    canvas.markSQ(12, 12, MarkChoice);
    canvas.markSQ(-2, 0, MarkChoice);
    QCOMPARE(canvas.isMarked(12, 12), MarkNone);
    QCOMPARE(canvas.isMarked(-2, 0), MarkNone);
}

void TestDrCanvas::marksSurviveResize()
{
    boardMetrics m(10, 240, 240);
    DrCanvas canvas(&m);
    QCOMPARE(canvas.squares[2][2]->sceneBoundingRect(), QRectF(48, 168, 24, 24));
    canvas.markSQ(2, 2, MarkChoice);
    canvas.markSQ(5, 5, MarkPath);

    m.setWH(230, 230);
    canvas.resize(m.getW(), m.getH());
    canvas.resizeSquares();
    canvas.setAllChanged();

    QCOMPARE(canvas.items().size(), 100);
    QCOMPARE(canvas.squares[2][2]->sceneBoundingRect(), QRectF(46, 161, 23, 23));
    QCOMPARE(canvas.isMarked(2, 2), MarkChoice);
    QCOMPARE(canvas.isMarked(5, 5), MarkPath);
    const QImage img = render(canvas);
    QCOMPARE(img.size(), QSize(230, 230));
    QCOMPARE(img.pixelColor(46 + 11, 161 + 11), DrCanvas::ChoiceColor);
    QCOMPARE(img.pixelColor(5 * 23 + 11, 4 * 23 + 11), DrCanvas::PathColor);
    QCOMPARE(img.pixelColor(229, 229), DrCanvas::LightColor); // square (9, 0)
}

void TestDrCanvas::resizeCreatesMissingSquares()
{
    Board23 b;
    DrCanvas canvas(&b.metrics);
    b.metrics.bsize = 12;
    b.metrics.setWH(230, 230);
    canvas.resizeSquares();
    QCOMPARE(canvas.items().size(), 144);
    QCOMPARE(canvas.squares[11][11]->sceneBoundingRect(), QRectF(209, 0, 19, 19));
    QCOMPARE(brushOf(canvas, 11, 0), DrCanvas::LightColor);
    QCOMPARE(canvas.squares[11][0]->zValue(), 0.0);
}

void TestDrCanvas::backgroundShowsInTheStrip()
{
    // A new 8-square canvas before the next resize: 28-pixel squares cover
    // 224 of the 230 pixels.
    Board23 b;
    b.metrics.bsize = 8;
    DrCanvas canvas(&b.metrics);
    canvas.setBackgroundColor(Qt::white);
    QCOMPARE(canvas.items().size(), 64);
    const QImage img = render(canvas);
    QCOMPARE(img.pixelColor(223, 223), DrCanvas::LightColor); // square (7, 0)
    QCOMPARE(img.pixelColor(226, 100), QColor(Qt::white));
    QCOMPARE(img.pixelColor(100, 226), QColor(Qt::white));
}

void TestDrCanvas::signalsOncePerCall()
{
    Board23 b;
    DrCanvas canvas(&b.metrics);
    canvas.danceFinished(); // nobody listening: nothing happens
    QSignalSpy dance(&canvas, &DrCanvas::signalDance);
    canvas.danceFinished();
    QCOMPARE(dance.count(), 1);
    canvas.danceFinished();
    QCOMPARE(dance.count(), 2);
}

void TestDrCanvas::advancePeriod()
{
    Board23 b;
    DrCanvas canvas(&b.metrics);
    QCOMPARE(canvas.advancePeriod(), 0);
    canvas.setAdvancePeriod(25);
    QCOMPARE(canvas.advancePeriod(), 25);
    canvas.setAdvancePeriod(0);
    QCOMPARE(canvas.advancePeriod(), 0);
}

QTEST_MAIN(TestDrCanvas)
#include "tst_drcanvas.moc"
