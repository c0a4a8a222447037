// The application's own seam shows real boxes, and the controller runs its
// dialogs for real when no test answers them. Every box and dialog here is
// answered by a timer that presses a button of the active modal widget.
#include "draughts.h"
#include "drawrule.h"
#include "drcanvas.h"
#include "fabout.h"
#include "formsettings.h"
#include "gamecontroller.h"
#include "widgetseam.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// Presses, once the modal widget is up, the button with the given role.
void answerLater(QMessageBox::StandardButton which, QString* caption = nullptr)
{
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (caption)
            *caption = box->windowTitle();
        if (QAbstractButton* b = box->button(which))
            b->click();
        else
            box->reject();
    });
}

// `choose` picks in the dialog first, as the user would.
void closeDialogLater(bool accept, QWidget** seen, std::function<void(QDialog*)> choose = nullptr)
{
    QTimer::singleShot(0, [=] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        *seen = d;
        if (choose)
            choose(d);
        if (accept)
            d->accept();
        else
            d->reject();
    });
}
} // namespace

class tst_platform : public QObject {
    Q_OBJECT
private slots:
    void installsItselfForItsLifetime()
    {
        UiSeam* before = UiSeam::instance();
        {
            WidgetSeam seam;
            QCOMPARE(UiSeam::instance(), static_cast<UiSeam*>(&seam));
        }
        QCOMPARE(UiSeam::instance(), before);
    }

    void buttons_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("answer");
        QTest::newRow("warning Ok") << int(UiSeam::Warning) << int(UiSeam::Ok | UiSeam::Cancel)
                                    << int(QMessageBox::Ok) << int(UiSeam::Ok);
        QTest::newRow("warning Cancel") << int(UiSeam::Warning) << int(UiSeam::Ok | UiSeam::Cancel)
                                        << int(QMessageBox::Cancel) << int(UiSeam::Cancel);
        // The question before quitting over unsaved moves; closing the box is Cancel.
        const int three = int(UiSeam::Save | UiSeam::Discard | UiSeam::Cancel);
        QTest::newRow("Save") << int(UiSeam::Warning) << three << int(QMessageBox::Save) << int(UiSeam::Save);
        QTest::newRow("Discard") << int(UiSeam::Warning) << three << int(QMessageBox::Discard)
                                 << int(UiSeam::Discard);
        QTest::newRow("Cancel of three") << int(UiSeam::Warning) << three << int(QMessageBox::Cancel)
                                         << int(UiSeam::Cancel);
        QTest::newRow("closed") << int(UiSeam::Warning) << three << int(QMessageBox::NoButton)
                                << int(UiSeam::Cancel);
        QTest::newRow("critical") << int(UiSeam::Critical) << int(UiSeam::Ok) << int(QMessageBox::Ok)
                                  << int(UiSeam::Ok);
        QTest::newRow("information") << int(UiSeam::Information) << int(UiSeam::Ok) << int(QMessageBox::Ok)
                                     << int(UiSeam::Ok);
    }
    void buttons()
    {
        QFETCH(int, kind);
        QFETCH(int, buttons);
        QFETCH(int, press);
        QFETCH(int, answer);
        WidgetSeam seam;
        QWidget parent;
        QString caption;
        answerLater(QMessageBox::StandardButton(press), &caption);
        const int got = seam.message(UiSeam::Kind(kind), &parent, QStringLiteral("confirm"),
                                     QStringLiteral("confirm NewGame"), buttons);
        QCOMPARE(got, answer);
        QCOMPARE(caption, QStringLiteral("confirm"));
    }

    // The Game Over box of every result, and a message with a long file name,
    // fit within the window: their text wraps, the first line stays.
    void boxFitsTheWindow_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("buttons");
        const DrawRule::Kind kinds[] = {DrawRule::KingMoves, DrawRule::QuietMoves, DrawRule::ThreeAgainstKing,
                                        DrawRule::TwoAgainstKing, DrawRule::Repetition};
        for (DrawRule::Kind k : kinds)
            QTest::newRow(qPrintable(DrawRule::name(k)))
                << "Game Over" << "Game Over\n" + DrawRule::resultText(k) << int(UiSeam::Ok);
        QTest::newRow("white wins") << "Game Over" << "Game Over\nWhite wins" << int(UiSeam::Ok);
        QTest::newRow("long file name")
            << "Open game"
            << "/home/someone/games/collections/a-very-long-name-of-a-tournament-2024.pdn, game 12 (Open, A - B): "
               "move 31 (Black) 23x14: not a legal move"
            << int(UiSeam::Ok);
        QTest::newRow("confirm NewGame") << "confirm" << "confirm NewGame" << int(UiSeam::Ok | UiSeam::Cancel);
        QTest::newRow("the question before quitting")
            << "confirm" << "The game has moves that are not saved. Save it before quitting?"
            << int(UiSeam::Save | UiSeam::Discard | UiSeam::Cancel);
    }
    void boxFitsTheWindow()
    {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(int, buttons);
        Draughts::advancePeriod = 0;
        Draughts game;
        game.show();
        QVERIFY(QTest::qWaitForWindowExposed(&game));
        std::unique_ptr<QMessageBox> box(WidgetSeam::makeBox(UiSeam::Warning, &game, caption, text, buttons));
        box->show();
        QVERIFY2(box->width() <= game.width(), qPrintable(QString::number(box->width())));
        QCOMPARE(box->windowTitle(), caption);
        if (caption == QLatin1String("Game Over"))
            QCOMPARE(box->text().section(u'\n', 0, 0), caption);
        // Only broken further: the same words in the same order.
        QString words = box->text();
        words.replace(u'\n', QString());
        QString original = text;
        original.replace(u'\n', QString());
        words.remove(u' ');
        original.remove(u' ');
        QCOMPARE(words, original);
        box->hide();
    }

    // Without a test's answer the settings dialog runs modally with exec().
    void settingsRunModally()
    {
        WidgetSeam seam;
        Draughts::advancePeriod = 0;
        Draughts game;
        game.show();
        QWidget* seen = nullptr;
        closeDialogLater(true, &seen, [](QDialog* d) {
            if (auto* s = qobject_cast<formsettings*>(d))
                s->cmbPlayers->setCurrentIndex(Settings::HumanHuman);
        });
        QTest::mouseClick(game.btnSettings, Qt::LeftButton);
        QCOMPARE(seen, static_cast<QWidget*>(game.settingsDialog));
        QVERIFY(!game.controller()->isComputer(false));

        seen = nullptr;
        closeDialogLater(false, &seen);
        QTest::mouseClick(game.btnAbout, Qt::LeftButton);
        QCOMPARE(seen, static_cast<QWidget*>(game.aboutDialog));
        QVERIFY(!game.aboutDialog->isVisible());
    }
};

QTEST_MAIN(tst_platform)
#include "tst_platform.moc"
