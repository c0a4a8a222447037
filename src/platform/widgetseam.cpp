#include "widgetseam.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

WidgetSeam::WidgetSeam()
{
    UiSeam::install(this);
}

WidgetSeam::~WidgetSeam()
{
    if (UiSeam::instance() == this)
        UiSeam::install(nullptr);
}

int WidgetSeam::message(Kind kind, QObject* parent, const QString& caption, const QString& text,
                        int buttons)
{
    QMessageBox::StandardButtons shown;
    if (buttons & Ok)
        shown |= QMessageBox::Ok;
    if (buttons & Cancel)
        shown |= QMessageBox::Cancel;
    if (!shown)
        shown = QMessageBox::Ok;

    QWidget* owner = qobject_cast<QWidget*>(parent);
    QMessageBox::StandardButton pressed;
    switch (kind) {
    case Critical:
        pressed = QMessageBox::critical(owner, caption, text, shown);
        break;
    case Information:
        pressed = QMessageBox::information(owner, caption, text, shown);
        break;
    case Warning:
    default:
        pressed = QMessageBox::warning(owner, caption, text, shown);
        break;
    }
    // Closing the box with Escape counts as the safe answer.
    if (pressed == QMessageBox::Ok)
        return Ok;
    return (buttons & Cancel) ? Cancel : Ok;
}

void WidgetSeam::beep()
{
    QApplication::beep();
}

void WidgetSeam::processEvents()
{
    QApplication::processEvents();
}
