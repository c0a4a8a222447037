// The board under sizes the window system imposes, delivered as real resize
// events through the platform window rather than by QWidget::resize, which
// would clamp them to the form's limits first.
#include "gamedriver.h"

#include <QWindow>

using namespace driver;

class tst_resize : public GameTest {
    Q_OBJECT

    // The window system gives the window this size; its events are delivered.
    void imposeSize(const QSize& size)
    {
        QWindow* w = g->windowHandle();
        QVERIFY(w);
        w->resize(size);
        // Under a real window system the answer takes a round trip.
        const QSize allowed = size.expandedTo(g->minimumSize()).boundedTo(g->maximumSize());
        QTRY_COMPARE_WITH_TIMEOUT(g->size(), allowed, 5000);
        QCoreApplication::processEvents();
    }

    // The board is whole inside the window and centred across it, at the top.
    void boardWholeAndCentred()
    {
        const QRect view = g->view->geometry();
        QVERIFY2(g->rect().contains(view), qPrintable(QStringLiteral("view %1,%2 %3x%4 in %5x%6")
                                                          .arg(view.x()).arg(view.y()).arg(view.width())
                                                          .arg(view.height()).arg(g->width()).arg(g->height())));
        QCOMPARE(view.x(), (g->width() - view.width()) / 2);
        QCOMPARE(view.y(), 0);
        const int n = g->metrics->bsize;
        QCOMPARE(canvas(g)->sceneRect(), QRectF(0, 0, n * g->metrics->SquareWidthB(), n * g->metrics->SquareHeightB()));
        QCOMPARE(g->view->size(), g->view->sizeHint());
        QCOMPARE(piecesDisagree(g), QString());
    }

private slots:
    void imposedSizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("below the minimum both ways") << QSize(200, 200);
        QTest::newRow("too narrow") << QSize(200, 320);
        QTest::newRow("too low") << QSize(240, 250);
        QTest::newRow("the minimum") << QSize(240, 310);
        QTest::newRow("the full size") << QSize(240, 320);
    }
    void imposedSizes()
    {
        QFETCH(QSize, size);
        imposeSize(size);
        QVERIFY(g->width() >= 240);
        QVERIFY(g->height() >= 300);
        boardWholeAndCentred();
        // And back to the ordinary size.
        imposeSize(QSize(240, 320));
        QCOMPARE(g->size(), QSize(240, 320));
        boardWholeAndCentred();
    }
};

QTEST_MAIN(tst_resize)
#include "tst_resize.moc"
