#include "widgetseam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QList>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace {

// Breaks `line` at spaces into lines of at most `room` pixels; a word wider
// than that is broken where it must.
QStringList wrapLine(const QString& line, const QFontMetrics& fm, int room)
{
    QStringList out;
    QString cur;
    auto fits = [&](const QString& s) { return fm.horizontalAdvance(s) <= room; };
    for (QString word : line.split(u' ')) {
        const QString joined = cur.isEmpty() ? word : cur + u' ' + word;
        if (fits(joined)) {
            cur = joined;
            continue;
        }
        if (!cur.isEmpty())
            out << cur;
        cur.clear();
        while (!fits(word) && word.size() > 1) {
            int n = int(word.size()) - 1;
            while (n > 1 && !fits(word.left(n)))
                --n;
            out << word.left(n);
            word = word.mid(n);
        }
        cur = word;
    }
    out << cur;
    return out;
}

// The label that shows the box's text.
QLabel* textLabel(QMessageBox* box)
{
    for (QLabel* l : box->findChildren<QLabel*>())
        if (l->text() == box->text())
            return l;
    return nullptr;
}

// A message box is as wide as its longest line (and a soft limit of half the
// screen): on a narrow window its own wrapping comes too late. The text is
// broken beforehand to the room the window leaves beside the icon.
void fitToWidth(QMessageBox* box, int width)
{
    QLabel* label = textLabel(box);
    if (!label || width <= 0)
        return;
    label->setWordWrap(false);
    box->layout()->activate();
    const int frame = box->layout()->totalMinimumSize().width() - label->minimumSizeHint().width();
    const int room = width - frame;
    if (box->layout()->totalMinimumSize().width() <= width || room <= 0)
        return;
    const QFontMetrics fm(label->font());
    QStringList lines;
    for (const QString& line : box->text().split(u'\n'))
        lines += wrapLine(line, fm, room);
    box->setText(lines.join(u'\n'));
    // A row of three buttons may be wider still: the buttons give up their
    // icons, and what they must of their width, shared out among them.
    box->layout()->activate();
    const QList<QAbstractButton*> buttons = box->buttons();
    const int excess = box->layout()->totalSizeHint().width() - width;
    if (excess <= 0 || buttons.isEmpty())
        return;
    const int each = (excess + int(buttons.size()) - 1) / int(buttons.size());
    for (QAbstractButton* b : buttons) {
        b->setIcon(QIcon());
        b->setMaximumWidth(b->sizeHint().width() - each);
    }
}

} // namespace

WidgetSeam::WidgetSeam()
{
    UiSeam::install(this);
}

WidgetSeam::~WidgetSeam()
{
    if (UiSeam::instance() == this)
        UiSeam::install(nullptr);
}

QMessageBox* WidgetSeam::makeBox(Kind kind, QWidget* parent, const QString& caption, const QString& text,
                                 int buttons)
{
    QMessageBox::StandardButtons shown;
    if (buttons & Ok)
        shown |= QMessageBox::Ok;
    if (buttons & Save)
        shown |= QMessageBox::Save;
    if (buttons & Discard)
        shown |= QMessageBox::Discard;
    if (buttons & Cancel)
        shown |= QMessageBox::Cancel;
    if (!shown)
        shown = QMessageBox::Ok;
    QMessageBox::Icon icon = QMessageBox::Warning;
    if (kind == Critical)
        icon = QMessageBox::Critical;
    else if (kind == Information)
        icon = QMessageBox::Information;

    auto* box = new QMessageBox(icon, caption, text, shown, parent);
    // File names and moves are text, whatever they look like.
    box->setTextFormat(Qt::PlainText);
    if (QWidget* window = parent ? parent->window() : QApplication::activeWindow())
        fitToWidth(box, window->width());
    return box;
}

int WidgetSeam::message(Kind kind, QObject* parent, const QString& caption, const QString& text,
                        int buttons)
{
    std::unique_ptr<QMessageBox> box(makeBox(kind, qobject_cast<QWidget*>(parent), caption, text, buttons));
    const int pressed = box->exec();
    if (pressed == QMessageBox::Ok)
        return Ok;
    if (pressed == QMessageBox::Save)
        return Save;
    if (pressed == QMessageBox::Discard)
        return Discard;
    // Closing the box with Escape counts as the safe answer.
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
