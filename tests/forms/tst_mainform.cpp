#include "MainForm.h"
#include "fittext.h"

#include "fontguard.h"

#include <QApplication>
#include <QFontMetrics>
#include <QtTest>

class TestMainForm : public QObject {
    Q_OBJECT
private slots:
    void window();
    void sizeLimits_data();
    void sizeLimits();
    void widgets_data();
    void widgets();
    void historyButtonsShareALayout();
    void labels();
    void fontsSurviveAnApplicationFontChange();
    void overWideTextIsCondensedNotClipped();
};

void TestMainForm::window()
{
    MainForm form;
    QCOMPARE(form.objectName(), QStringLiteral("MainForm"));
    QCOMPARE(form.size(), QSize(240, 320));
    QCOMPARE(form.minimumSize(), QSize(240, 310));
    QCOMPARE(form.maximumSize(), QSize(240, 320));
    QCOMPARE(form.baseSize(), QSize(240, 320));
    QCOMPARE(form.sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(form.sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(form.windowTitle(), QStringLiteral("Tavelo v1.0.3"));

    MainForm named(nullptr, "main");
    QCOMPARE(named.objectName(), QStringLiteral("main"));
}

void TestMainForm::sizeLimits_data()
{
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<QSize>("got");
    QTest::newRow("wider and higher") << QSize(400, 500) << QSize(240, 320);
    QTest::newRow("narrower and lower") << QSize(100, 100) << QSize(240, 310);
    QTest::newRow("within") << QSize(240, 315) << QSize(240, 315);
}

void TestMainForm::sizeLimits()
{
    QFETCH(QSize, asked);
    QFETCH(QSize, got);
    MainForm form;
    form.show();
    form.resize(asked);
    QCOMPARE(form.size(), got);
}

void TestMainForm::widgets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QSize>("maximum");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("text");
    QTest::newRow("btnSettings") << "btnSettings" << QRect(185, 235, 50, 22) << QSize(50, 32767) << 8 << "Settings";
    QTest::newRow("btnAbout") << "btnAbout" << QRect(85, 235, 40, 22) << QSize(40, 32767) << 8 << "About";
    QTest::newRow("btnBreak") << "btnBreak" << QRect(55, 235, 40, 22) << QSize(40, 22) << 8 << "BREAK";
    QTest::newRow("btnForce") << "btnForce" << QRect(130, 235, 60, 22) << QSize(60, 22) << 8 << "Force Move";
    QTest::newRow("btnNewGame") << "btnNewGame" << QRect(0, 260, 60, 22) << QSize(60, 32767) << 8 << "NewGame";
    QTest::newRow("btnPrev") << "btnPrev" << QRect() << QSize(20, 22) << 8 << "<<";
    QTest::newRow("btnFwd") << "btnFwd" << QRect() << QSize(20, 22) << 9 << ">>";
}

void TestMainForm::widgets()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QSize, maximum);
    QFETCH(int, points);
    QFETCH(QString, text);
    MainForm form;
    form.show();
    auto* b = form.findChild<QPushButton*>(name);
    QVERIFY(b);
    if (geometry.isValid())
        QCOMPARE(b->geometry(), geometry);
    QCOMPARE(b->maximumSize(), maximum);
    QCOMPARE(b->font().pointSize(), points);
    QCOMPARE(b->font().family(), form.font().family());
    QCOMPARE(b->text(), text);
    QVERIFY(b->isEnabled());
    QVERIFY(!b->isFlat());
    // Nothing but the board view goes above y 235.
    QVERIFY(b->mapTo(&form, QPoint(0, 0)).y() >= 235);
}

void TestMainForm::historyButtonsShareALayout()
{
    MainForm form;
    form.show();
    QWidget* box = form.findChild<QWidget*>(QStringLiteral("Layout8"));
    QVERIFY(box);
    QCOMPARE(box->geometry(), QRect(0, 235, 48, 24));
    QCOMPARE(box->layout(), form.Layout8);
    QCOMPARE(form.Layout8->spacing(), 6);
    QCOMPARE(form.Layout8->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(form.Layout8->indexOf(form.btnPrev), 0);
    QCOMPARE(form.Layout8->indexOf(form.btnFwd), 1);
    QVERIFY(form.btnPrev->x() + form.btnPrev->width() <= form.btnFwd->x());
    QVERIFY(form.btnFwd->geometry().right() < 48);
}

void TestMainForm::labels()
{
    MainForm form;
    form.show();
    QCOMPARE(form.labelScore->objectName(), QStringLiteral("labelScore"));
    QCOMPARE(form.labelScore->geometry(), QRect(69, 261, 34, 22));
    QCOMPARE(form.labelScore->text(), QStringLiteral("12/12"));
    QCOMPARE(form.labelScore->toolTip(), QStringLiteral("On Board"));
    QCOMPARE(form.labelScore->alignment(), Qt::AlignCenter);
    QCOMPARE(form.labelScore->font(), form.font());

    QCOMPARE(form.lblThinking->objectName(), QStringLiteral("lblThinking"));
    QCOMPARE(form.lblThinking->geometry(), QRect(115, 260, 115, 22));
    QCOMPARE(form.lblThinking->maximumSize(), QSize(150, 32767));
    QCOMPARE(form.lblThinking->text(), QStringLiteral("**** THINKING ****"));
    QVERIFY(form.lblThinking->font().bold());
    QCOMPARE(form.lblThinking->alignment(), Qt::AlignCenter);
    QVERIFY(!form.lblThinking->hasScaledContents());
    QCOMPARE(form.lblThinking->sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    QCOMPARE(form.lblThinking->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
}

void TestMainForm::fontsSurviveAnApplicationFontChange()
{
    MainForm form;
    form.show();
    AppFontGuard fonts;
    QFont big = fonts.saved;
    big.setPointSize(14);
    big.setBold(false);
    fonts.apply(big);
    for (QPushButton* b : {form.btnSettings, form.btnPrev, form.btnAbout, form.btnBreak, form.btnForce,
                           form.btnNewGame})
        QCOMPARE(b->font().pointSize(), 8);
    QCOMPARE(form.btnFwd->font().pointSize(), 9);
    QVERIFY(form.lblThinking->font().bold());
    QCOMPARE(form.labelScore->font().pointSize(), 14);
}

void TestMainForm::overWideTextIsCondensedNotClipped()
{
    QFont f = QApplication::font();
    f.setPointSize(8);
    const QString text = QStringLiteral("Force Move");
    const int width = QFontMetrics(f).horizontalAdvance(text);
    QCOMPARE(fittedFont(f, text, width), f);
    QCOMPARE(fittedFont(f, text, width + 10), f);
    const QFont narrow = fittedFont(f, text, width * 8 / 10);
    QCOMPARE(narrow.pointSize(), 8);
    QCOMPARE(narrow.family(), f.family());
    QVERIFY(narrow.stretch() < 100);
    QVERIFY(QFontMetrics(narrow).horizontalAdvance(text) <= width * 8 / 10);
    // Never past readable.
    QVERIFY(fittedFont(f, text, 3).stretch() >= 65);
}

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
