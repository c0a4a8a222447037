#include "formsettings.h"

#include "fontguard.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestFormSettings : public QObject {
    Q_OBJECT
private slots:
    void dialog();
    void rows_data();
    void rows();
    void playersAndGiveAway();
    void defaults();
    void userPicksChangeTheFieldsAtOnce();
    void codeSelectionsLeaveTheFieldsAlone();
    void setGiveAway_data();
    void setGiveAway();
    void setDefaultsRestoresEverything();
    void okAcceptsCancelRejects();
    void fontsSurviveAnApplicationFontChange();
};

void TestFormSettings::dialog()
{
    QWidget parent;
    formsettings d(&parent, nullptr, true);
    QCOMPARE(d.objectName(), QStringLiteral("fsettings"));
    QCOMPARE(d.parentWidget(), &parent);
    QVERIFY(d.isModal());
    QCOMPARE(d.windowTitle(), QStringLiteral("settings"));
    QCOMPARE(d.maximumSize(), QSize(240, 300));
    // At least the form's own size; taller for its OK and Cancel row.
    QVERIFY(d.width() >= 209 && d.width() <= 240);
    QVERIFY(d.height() >= 170 && d.height() <= 300);
    d.show();
    QVERIFY(d.width() <= 240 && d.height() <= 300);
    // Every widget lies inside the dialog.
    for (QWidget* w : d.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        QVERIFY2(d.rect().contains(w->geometry()), qPrintable(w->objectName()));

    auto* outer = qobject_cast<QVBoxLayout*>(d.layout());
    QVERIFY(outer);
    QCOMPARE(outer->spacing(), 6);
    QCOMPARE(outer->contentsMargins(), QMargins(11, 11, 11, 11));
    QCOMPARE(outer->indexOf(d.chGiveAway), 4);

    formsettings named(nullptr, "mine");
    QCOMPARE(named.objectName(), QStringLiteral("mine"));
    QVERIFY(!named.isModal());
}

void TestFormSettings::rows_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("labelText");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("row");
    QTest::newRow("rules") << "TextLabel1_2" << "Rules" << "cmbRules"
                           << QStringList{"International", "American", "Polish Traditional"} << 0 << "game rules" << 0;
    QTest::newRow("size") << "TextLabel1_2_2" << "Board Size" << "cmbSize"
                          << QStringList{"6 for fun", "8 checkers,brazylian", "10 international", "12 canadian"} << 2
                          << "board size" << 1;
    QTest::newRow("level") << "TextLabel1" << "level" << "cmbLevel"
                           << QStringList{"Easy 1", "Easy 2", "2 sec/move", "5 sec/move", "10 sec/move",
                                          "20 sec/move", "1 min/move", "infinite (until break)",
                                          "Master (5 sec/move)"}
                           << 3 << "thinking level" << 2;
    QTest::newRow("players") << "TextLabelP" << "Players" << "cmbPlayers"
                             << QStringList{"Human-Computer", "Human-Human", "Computer-Computer"} << 0 << "" << 3;
}

void TestFormSettings::rows()
{
    QFETCH(QString, label);
    QFETCH(QString, labelText);
    QFETCH(QString, combo);
    QFETCH(QStringList, items);
    QFETCH(int, current);
    QFETCH(QString, tip);
    QFETCH(int, row);
    formsettings d;
    auto* l = d.findChild<QLabel*>(label);
    auto* c = d.findChild<QComboBox*>(combo);
    QVERIFY(l);
    QVERIFY(c);
    QCOMPARE(l->text(), labelText);
    QCOMPARE(l->font().pointSize(), 9);
    QVERIFY(!c->isEditable());
    QCOMPARE(c->count(), items.size());
    for (int i = 0; i < items.size(); ++i)
        QCOMPARE(c->itemText(i), items.at(i));
    QCOMPARE(c->currentIndex(), current);
    QCOMPARE(c->toolTip(), tip);

    // A row: label then combo box, in a box layout of its own.
    auto* outer = d.layout();
    auto* h = qobject_cast<QHBoxLayout*>(outer->itemAt(row)->layout());
    QVERIFY(h);
    QCOMPARE(h->spacing(), 6);
    QCOMPARE(h->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(h->indexOf(l), 0);
    QCOMPARE(h->indexOf(c), 1);

    if (combo == QLatin1String("cmbPlayers")) {
        QCOMPARE(c->font(), d.font());
        QCOMPARE(c->focusPolicy(), QComboBox().focusPolicy());
    } else {
        QCOMPARE(c->font().pointSize(), 9);
        QCOMPARE(c->focusPolicy(), Qt::NoFocus);
    }
}

void TestFormSettings::playersAndGiveAway()
{
    formsettings d;
    QCOMPARE(d.chGiveAway->text(), QStringLiteral("Give Away"));
    QCOMPARE(d.chGiveAway->focusPolicy(), Qt::NoFocus);
    QCOMPARE(d.chGiveAway->font(), d.font());
    QVERIFY(!d.chGiveAway->isChecked());
}

void TestFormSettings::defaults()
{
    formsettings d;
    QCOMPARE(d.rulesIdx, 0);
    QCOMPARE(d.sizeIdx, 2);
    QCOMPARE(d.levelIdx, 3);
    QCOMPARE(d.giveAway, false);
    QCOMPARE(d.cmbRules->currentText(), QStringLiteral("International"));
    QCOMPARE(d.cmbSize->currentText(), QStringLiteral("10 international"));
    QCOMPARE(d.cmbLevel->currentText(), QStringLiteral("5 sec/move"));
    QCOMPARE(d.cmbPlayers->currentText(), QStringLiteral("Human-Computer"));
    QCOMPARE(d.chGiveAway->checkState(), Qt::Unchecked);
}

void TestFormSettings::userPicksChangeTheFieldsAtOnce()
{
    formsettings d;
    d.show();
    // Key presses on a closed combo box are user picks: they report activated().
    QTest::keyClick(d.cmbSize, Qt::Key_End);
    QCOMPARE(d.cmbSize->currentText(), QStringLiteral("12 canadian"));
    QCOMPARE(d.sizeIdx, 3);
    QTest::keyClick(d.cmbRules, Qt::Key_Down);
    QCOMPARE(d.rulesIdx, 1);
    QTest::keyClick(d.cmbLevel, Qt::Key_Home);
    QCOMPARE(d.levelIdx, 0);
    // On the box itself: the check box spans the dialog, its text does not.
    const QPoint box(8, d.chGiveAway->height() / 2);
    QTest::mouseClick(d.chGiveAway, Qt::LeftButton, Qt::NoModifier, box);
    QVERIFY(d.giveAway);
    QTest::mouseClick(d.chGiveAway, Qt::LeftButton, Qt::NoModifier, box);
    QVERIFY(!d.giveAway);
    // The players choice lives only in its box.
    QTest::keyClick(d.cmbPlayers, Qt::Key_End);
    QCOMPARE(d.cmbPlayers->currentIndex(), 2);
    QCOMPARE(d.rulesIdx, 1);
    QCOMPARE(d.sizeIdx, 3);
    QCOMPARE(d.levelIdx, 0);
}

void TestFormSettings::codeSelectionsLeaveTheFieldsAlone()
{
    formsettings d;
    d.cmbRules->setCurrentIndex(2);
    d.cmbSize->setCurrentIndex(0);
    d.cmbLevel->setCurrentIndex(7);
    QCOMPARE(d.rulesIdx, 0);
    QCOMPARE(d.sizeIdx, 2);
    QCOMPARE(d.levelIdx, 3);
    d.setRules(2);
    d.setBSize(0);
    d.setLevel(7);
    QCOMPARE(d.rulesIdx, 2);
    QCOMPARE(d.sizeIdx, 0);
    QCOMPARE(d.levelIdx, 7);
}

void TestFormSettings::setGiveAway_data()
{
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<bool>("giveAway");
    QTest::newRow("1 changes nothing") << QList<int>{1} << false;
    QTest::newRow("2 sets it") << QList<int>{2} << true;
    QTest::newRow("2 then 1 keeps it") << QList<int>{2, 1} << true;
    QTest::newRow("2 then 0 clears it") << QList<int>{2, 0} << false;
    QTest::newRow("2, 0, 1") << QList<int>{2, 0, 1} << false;
    QTest::newRow("0 from off") << QList<int>{0} << false;
}

void TestFormSettings::setGiveAway()
{
    QFETCH(QList<int>, states);
    QFETCH(bool, giveAway);
    formsettings d;
    for (int s : states)
        d.setGiveAway(s);
    QCOMPARE(d.giveAway, giveAway);
    QCOMPARE(d.chGiveAway->checkState(), Qt::Unchecked);
}

void TestFormSettings::setDefaultsRestoresEverything()
{
    formsettings d;
    d.cmbRules->setCurrentIndex(1);
    d.cmbSize->setCurrentIndex(3);
    d.cmbLevel->setCurrentIndex(6);
    d.cmbPlayers->setCurrentIndex(2);
    d.chGiveAway->setChecked(true);
    d.rulesIdx = 1;
    d.sizeIdx = 3;
    d.levelIdx = 6;
    QVERIFY(d.giveAway); // from the check box's signal
    d.setDefaults();
    QCOMPARE(d.cmbRules->currentIndex(), 0);
    QCOMPARE(d.cmbSize->currentIndex(), 2);
    QCOMPARE(d.cmbLevel->currentIndex(), 3);
    QCOMPARE(d.cmbPlayers->currentIndex(), 0);
    QVERIFY(!d.chGiveAway->isChecked());
    QCOMPARE(d.rulesIdx, 0);
    QCOMPARE(d.sizeIdx, 2);
    QCOMPARE(d.levelIdx, 3);
    QVERIFY(!d.giveAway);
}

void TestFormSettings::okAcceptsCancelRejects()
{
    formsettings d;
    QPushButton* ok = d.buttonBox->button(QDialogButtonBox::Ok);
    QPushButton* cancel = d.buttonBox->button(QDialogButtonBox::Cancel);
    QVERIFY(ok);
    QVERIFY(cancel);
    QVERIFY(!ok->text().isEmpty());

    d.show();
    QSignalSpy finished(&d, &QDialog::finished);
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(!d.isVisible());
    d.show();
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(finished.count(), 2);
    // The buttons leave the chosen values alone; what to keep is the caller's choice.
    QCOMPARE(d.sizeIdx, 2);
}

void TestFormSettings::fontsSurviveAnApplicationFontChange()
{
    formsettings d;
    d.show();
    AppFontGuard fonts;
    QFont big = fonts.saved;
    big.setPointSize(15);
    fonts.apply(big);
    for (QWidget* w : {static_cast<QWidget*>(d.TextLabel1_2), static_cast<QWidget*>(d.TextLabel1_2_2),
                       static_cast<QWidget*>(d.TextLabel1), static_cast<QWidget*>(d.TextLabelP),
                       static_cast<QWidget*>(d.cmbRules), static_cast<QWidget*>(d.cmbSize),
                       static_cast<QWidget*>(d.cmbLevel)})
        QCOMPARE(w->font().pointSize(), 9);
    QCOMPARE(d.cmbPlayers->font().pointSize(), 15);
    QVERIFY(d.width() <= 240 && d.height() <= 300);
}

QTEST_MAIN(TestFormSettings)
#include "tst_formsettings.moc"
