#include "fabout.h"

#include "fontguard.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include "fabout_picture.xpm"

namespace {
// The label scales smoothly: colours agree within a few steps.
bool close(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8 && qAbs(a.blue() - b.blue()) <= 8;
}
} // namespace

class TestFabout : public QObject {
    Q_OBJECT
private slots:
    void dialog();
    void sizeLimits_data();
    void sizeLimits();
    void labels();
    void pictureData();
    void pictureFillsItsLabel();
    void closeRejects();
    void fontsSurviveAnApplicationFontChange();
};

void TestFabout::dialog()
{
    QWidget parent;
    fabout d(&parent, nullptr, true);
    QCOMPARE(d.objectName(), QStringLiteral("fabout"));
    QCOMPARE(d.parentWidget(), &parent);
    QVERIFY(d.isModal());
    QCOMPARE(d.windowTitle(), QStringLiteral("About"));
    QCOMPARE(d.minimumSize(), QSize(220, 200));
    QCOMPARE(d.maximumSize(), QSize(220, 260));
    QCOMPARE(d.width(), 220);
    QVERIFY(d.height() >= 224 && d.height() <= 260);

    auto* outer = qobject_cast<QVBoxLayout*>(d.layout());
    QVERIFY(outer);
    QCOMPARE(outer->spacing(), 6);
    QCOMPARE(outer->contentsMargins(), QMargins(11, 11, 11, 11));
    QCOMPARE(outer->indexOf(d.TextLabel1), 0);
    auto* row = qobject_cast<QHBoxLayout*>(outer->itemAt(1)->layout());
    QVERIFY(row);
    QCOMPARE(row->spacing(), 6);
    QCOMPARE(row->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(row->count(), 3);
    QVERIFY(row->itemAt(0)->spacerItem());
    QCOMPARE(row->indexOf(d.PixmapLabel1), 1);
    QVERIFY(row->itemAt(2)->spacerItem());
    QCOMPARE(row->itemAt(0)->spacerItem()->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(outer->indexOf(d.TextLabel6), 2);

    fabout named(nullptr, "mine");
    QCOMPARE(named.objectName(), QStringLiteral("mine"));
}

void TestFabout::sizeLimits_data()
{
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<QSize>("got");
    QTest::newRow("too big") << QSize(400, 400) << QSize(220, 260);
    QTest::newRow("too small") << QSize(100, 100) << QSize(220, 200);
}

void TestFabout::sizeLimits()
{
    QFETCH(QSize, asked);
    QFETCH(QSize, got);
    fabout d;
    d.show();
    d.resize(asked);
    QCOMPARE(d.size(), got);
}

void TestFabout::labels()
{
    fabout d;
    QCOMPARE(d.TextLabel1->text(), QStringLiteral("Tavelo v 1.0.3"));
    QCOMPARE(d.TextLabel1->font().family(), QStringLiteral("adobe-helvetica"));
    QVERIFY(d.TextLabel1->font().bold());
    QCOMPARE(d.TextLabel1->alignment(), Qt::AlignCenter);
    QCOMPARE(d.TextLabel6->font().pointSize(), 10);
    const QString contact = d.TextLabel6->text();
    for (const char* part : {"Tavelo", "1.0.3", "GPL-2.0-or-later", "issue tracker"})
        QVERIFY2(contact.contains(QLatin1String(part)), part);
    QVERIFY(contact.count(QLatin1Char('\n')) >= 2);
}

void TestFabout::pictureData()
{
    QCOMPARE(QByteArray(image0_data[0]), QByteArray("80 81 186 2"));
    const QImage img(image0_data);
    QCOMPARE(img.size(), QSize(80, 81));
    fabout d;
    QVERIFY(d.PixmapLabel1->hasScaledContents());
    QCOMPARE(d.PixmapLabel1->pixmap().size(), QSize(80, 81));
}

void TestFabout::pictureFillsItsLabel()
{
    const QImage picture(image0_data);
    fabout d;
    d.show();
    for (int h : {200, 260}) {
        d.resize(220, h);
        QCoreApplication::processEvents();
        const QImage shot = d.PixmapLabel1->grab().toImage();
        QVERIFY(shot.width() > 10 && shot.height() > 10);
        // The picture's corners are the label's corners, whatever its size.
        QVERIFY(close(shot.pixelColor(0, 0), picture.pixelColor(0, 0)));
        QVERIFY(close(shot.pixelColor(shot.width() - 1, 0), picture.pixelColor(79, 0)));
        QVERIFY(close(shot.pixelColor(0, shot.height() - 1), picture.pixelColor(0, 80)));
        QVERIFY(close(shot.pixelColor(shot.width() - 1, shot.height() - 1), picture.pixelColor(79, 80)));
        // Not the window behind it.
        QVERIFY(!close(shot.pixelColor(0, 0), d.palette().color(QPalette::Window)));
    }
}

void TestFabout::closeRejects()
{
    fabout d;
    QPushButton* close = d.buttonBox->button(QDialogButtonBox::Close);
    QVERIFY(close);
    d.show();
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
}

void TestFabout::fontsSurviveAnApplicationFontChange()
{
    fabout d;
    d.show();
    AppFontGuard fonts;
    QFont big = fonts.saved;
    big.setPointSize(15);
    big.setFamily(QStringLiteral("DejaVu Serif"));
    fonts.apply(big);
    QCOMPARE(d.TextLabel1->font().family(), QStringLiteral("adobe-helvetica"));
    QVERIFY(d.TextLabel1->font().bold());
    QCOMPARE(d.TextLabel6->font().pointSize(), 10);
}

QTEST_MAIN(TestFabout)
#include "tst_fabout.moc"
