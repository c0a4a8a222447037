#include "boardmetrics.h"
#include "drcanvas.h"
#include "mycanvasview.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

namespace {

// A 10-square board of 23-pixel squares in a window, as the game shows it.
struct Fixture {
    Fixture() : metrics(10, 240, 240)
    {
        metrics.setWH(230, 230);
        canvas = new DrCanvas(&metrics);
        window.resize(240, 320);
        view = new MyCanvasView(canvas, &window, &metrics);
        window.show();
    }
    ~Fixture()
    {
        delete view;
        delete canvas;
    }
    void press(int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(view->viewport(), button, Qt::NoModifier, QPoint(x, y));
        QTest::mouseRelease(view->viewport(), button, Qt::NoModifier, QPoint(x, y));
    }

    boardMetrics metrics;
    DrCanvas* canvas;
    QWidget window;
    MyCanvasView* view;
};

} // namespace

class TestMyCanvasView : public QObject {
    Q_OBJECT
private slots:
    void showsTheWholeCanvasUnscrolled();
    void followsTheCanvasSize();
    void pressesMapToSquares_data();
    void pressesMapToSquares();
    void wholeSquareGivesOneSquare();
    void pressesOutsideTheSquaresAreDropped_data();
    void pressesOutsideTheSquaresAreDropped();
};

void TestMyCanvasView::showsTheWholeCanvasUnscrolled()
{
    Fixture f;
    QCOMPARE(f.view->parentWidget(), &f.window);
    QVERIFY(f.view->objectName().isEmpty());
    const int frame = 2 * f.view->frameWidth();
    QCOMPARE(f.view->sizeHint(), QSize(230 + frame, 230 + frame));
    QCOMPARE(f.view->size(), f.view->sizeHint());
    QCOMPARE(f.view->viewport()->size(), QSize(230, 230));
    QCOMPARE(f.view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(f.view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(f.view->sceneRect(), QRectF(0, 0, 230, 230));
    QCOMPARE(f.view->mapToScene(QPoint(0, 0)), QPointF(0, 0));
    QCOMPARE(f.view->mapToScene(QPoint(229, 229)), QPointF(229, 229));
}

void TestMyCanvasView::followsTheCanvasSize()
{
    boardMetrics m(10, 240, 240);
    DrCanvas canvas(&m);
    QWidget window;
    MyCanvasView view(&canvas, &window, &m);
    const int frame = 2 * view.frameWidth();
    QCOMPARE(view.size(), QSize(240 + frame, 240 + frame));
    m.setWH(230, 230);
    canvas.resize(m.getW(), m.getH());
    view.resize();
    QCOMPARE(view.size(), QSize(230 + frame, 230 + frame));
    window.show();
    QCOMPARE(view.mapToScene(QPoint(0, 0)), QPointF(0, 0));
    QCOMPARE(view.horizontalScrollBar()->value(), 0);
    QCOMPARE(view.verticalScrollBar()->value(), 0);
}

void TestMyCanvasView::pressesMapToSquares_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<int>("bx");
    QTest::addColumn<int>("by");
    QTest::newRow("(5,225) bottom left") << QPoint(5, 225) << int(Qt::LeftButton) << true << 0 << 0;
    QTest::newRow("(30,225) odd square") << QPoint(30, 225) << int(Qt::LeftButton) << false << 0 << 0;
    QTest::newRow("(0,0) top left is odd") << QPoint(0, 0) << int(Qt::LeftButton) << false << 0 << 0;
    QTest::newRow("(229,229) odd corner") << QPoint(229, 229) << int(Qt::LeftButton) << false << 0 << 0;
    QTest::newRow("(229,0) top right") << QPoint(229, 0) << int(Qt::LeftButton) << true << 9 << 9;
    QTest::newRow("(100,120) (4,4)") << QPoint(100, 120) << int(Qt::LeftButton) << true << 4 << 4;
    QTest::newRow("right button") << QPoint(5, 225) << int(Qt::RightButton) << true << 0 << 0;
    QTest::newRow("middle button") << QPoint(5, 225) << int(Qt::MiddleButton) << true << 0 << 0;
}

void TestMyCanvasView::pressesMapToSquares()
{
    QFETCH(QPoint, pixel);
    QFETCH(int, button);
    QFETCH(bool, emitted);
    QFETCH(int, bx);
    QFETCH(int, by);
    Fixture f;
    QSignalSpy spy(f.view, &MyCanvasView::clickedBxy);
    f.press(pixel.x(), pixel.y(), Qt::MouseButton(button));
    QCOMPARE(spy.count(), emitted ? 1 : 0);
    if (emitted) {
        QCOMPARE(spy.at(0).at(0).toInt(), bx);
        QCOMPARE(spy.at(0).at(1).toInt(), by);
        QCOMPARE(spy.at(0).at(2).toBool(), button == Qt::RightButton);
    }
}

void TestMyCanvasView::wholeSquareGivesOneSquare()
{
    Fixture f;
    QSignalSpy spy(f.view, &MyCanvasView::clickedBxy);
    const int x0 = f.metrics.BxToScr(3), y0 = f.metrics.ByToScr(5);
    for (int dy = 0; dy < 23; ++dy)
        for (int dx = 0; dx < 23; ++dx)
            f.press(x0 + dx, y0 + dy);
    QCOMPARE(spy.count(), 23 * 23);
    for (const QList<QVariant>& args : spy) {
        QCOMPARE(args.at(0).toInt(), 3);
        QCOMPARE(args.at(1).toInt(), 5);
    }
}

void TestMyCanvasView::pressesOutsideTheSquaresAreDropped_data()
{
    QTest::addColumn<QPoint>("pixel");
    // After a change from 10 to 8 squares, 28-pixel squares cover 224 of the
    // 230 pixels until the next resize.
    QTest::newRow("right strip, would be column 8") << QPoint(226, 27);
    QTest::newRow("bottom strip, would be row -1") << QPoint(1, 226);
    QTest::newRow("corner of both strips") << QPoint(228, 228);
}

void TestMyCanvasView::pressesOutsideTheSquaresAreDropped()
{
    QFETCH(QPoint, pixel);
    Fixture f;
    f.metrics.bsize = 8;
    QSignalSpy spy(f.view, &MyCanvasView::clickedBxy);
    f.press(pixel.x(), pixel.y());
    QCOMPARE(spy.count(), 0);
    // The covered part still answers, with the new square size.
    f.press(223, 0); // square (7, 7)
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 7);
    QCOMPARE(spy.at(0).at(1).toInt(), 7);
}

QTEST_MAIN(TestMyCanvasView)
#include "tst_mycanvasview.moc"
