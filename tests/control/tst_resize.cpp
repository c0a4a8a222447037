// The board under sizes the window system imposes, delivered as real resize
// events through the platform window rather than by QWidget::resize, which
// would clamp them to the form's limits first.
#include "gamedriver.h"

using namespace driver;

class tst_resize : public GameTest {
    Q_OBJECT

    void imposeSize(const QSize& size) { driver::imposeSize(g, size); }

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

    // The board takes the largest square above the buttons, whole squares of
    // it, and the form's buttons move under it as one block; up to the form's
    // size everything is where the form has it.
    void growsWithTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("square");
        QTest::addColumn<QPoint>("buttonsOffset");
        QTest::newRow("the form's size") << QSize(240, 320) << 23 << QPoint(0, 0);
        QTest::newRow("the form's minimum") << QSize(240, 310) << 23 << QPoint(0, 0);
        QTest::newRow("tall and narrow") << QSize(240, 640) << 23 << QPoint(0, 0);
        QTest::newRow("480 x 640") << QSize(480, 640) << 47 << QPoint(0, 240);
        QTest::newRow("800 x 600") << QSize(800, 600) << 51 << QPoint(0, 280);
        QTest::newRow("800 x 500") << QSize(800, 500) << 41 << QPoint(0, 180);
        QTest::newRow("1000 x 700") << QSize(1000, 700) << 61 << QPoint(0, 380);
        QTest::newRow("wide and low") << QSize(1000, 320) << 23 << QPoint(0, 0);
    }
    void growsWithTheWindow()
    {
        QFETCH(QSize, size);
        QFETCH(int, square);
        QFETCH(QPoint, buttonsOffset);
        imposeSize(size);
        QCOMPARE(g->size(), size);
        QCOMPARE(g->metrics->SquareWidthB(), square);
        QCOMPARE(g->metrics->getW(), 10 * square);
        QCOMPARE(g->view->size(), g->view->sizeHint());
        QVERIFY(g->rect().contains(g->view->geometry()));
        QCOMPARE(g->view->y(), 0);
        QCOMPARE(piecesDisagree(g), QString());
        for (int c = 0; c < 10; ++c)
            for (int r = 0; r < 10; ++r)
                if (DrCanvasPiece* p = g->scene()->pieces[c][r]) {
                    QCOMPARE(p->w, square);
                    QCOMPARE(p->pos(), QPointF(c * square, (9 - r) * square));
                }
        // The form's own places, moved as one.
        const struct {
            QWidget* w;
            QPoint at;
        } places[] = {{g->btnSettings, {185, 235}}, {g->btnNewGame, {0, 260}},   {g->btnForce, {130, 235}},
                      {g->btnAbout, {85, 235}},     {g->labelScore, {69, 261}}, {g->lblThinking, {115, 260}}};
        for (const auto& p : places)
            QCOMPARE(p.w->pos(), p.at + buttonsOffset);
        QVERIFY(g->btnNewGame->geometry().top() >= g->view->geometry().bottom());
        QVERIFY(g->rect().contains(g->lblThinking->geometry()));
    }

    // A press maps to its square through the board's new metrics: the
    // squares offered after a press on a piece, and a move played by presses,
    // at pixels computed from the layout alone.
    void pressesMapAtAnySize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("square");
        QTest::newRow("800 x 600") << QSize(800, 600) << 51;
        QTest::newRow("240 x 320") << QSize(240, 320) << 23;
    }
    void pressesMapAtAnySize()
    {
        QFETCH(QSize, size);
        QFETCH(int, square);
        humanHuman(g);
        imposeSize(size);
        const QPoint origin = g->view->pos() + QPoint(g->view->frameWidth(), g->view->frameWidth());
        auto pressAt = [&](int bx, int by, QPoint within) {
            const QPoint onWindow = origin + QPoint(bx * square, (9 - by) * square) + within;
            QTest::mouseClick(g->view->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(),
                              g->view->viewport()->mapFrom(g, onWindow));
        };
        // Near the corners of the squares, not only at their centres.
        pressAt(3, 3, QPoint(1, 1));
        QCOMPARE(marked(g, MarkChoice), (QList<XY>{XY(2, 4), XY(4, 4)}));
        pressAt(4, 4, QPoint(square - 2, square - 2));
        QVERIFY(finishMove(g));
        QCOMPARE(positions(g), 2);
        QCOMPARE(cell(g, 4, 4), int(WhiteMan));
        QCOMPARE(cell(g, 3, 3), 0);
        QCOMPARE(piecesDisagree(g), QString());
    }
};

QTEST_MAIN(tst_resize)
#include "tst_resize.moc"
