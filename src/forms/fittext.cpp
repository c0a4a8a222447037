#include "fittext.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {
constexpr int MinStretch = 65;
} // namespace

QFont fittedFont(const QFont& font, const QString& text, int room)
{
    const int width = QFontMetrics(font).horizontalAdvance(text);
    if (width <= room || width <= 0 || room <= 0)
        return font;
    QFont condensed(font);
    int stretch = 100 * room / width;
    // Rounding in the font engine may leave it a pixel too wide.
    while (stretch > MinStretch) {
        condensed.setStretch(stretch);
        if (QFontMetrics(condensed).horizontalAdvance(text) <= room)
            break;
        --stretch;
    }
    condensed.setStretch(stretch < MinStretch ? MinStretch : stretch);
    return condensed;
}

// Siblings stacked above that cover an end of the button (the form lets
// "Force Move" overlap "Settings") push the label into the uncovered part.
QRect FitPushButton::uncoveredContents(const QRect& contents) const
{
    QRect room = contents;
    const QWidget* parent = parentWidget();
    if (!parent)
        return room;
    const QObjectList& siblings = parent->children();
    const int self = siblings.indexOf(const_cast<FitPushButton*>(this));
    const QRect mine = geometry();
    for (int i = self + 1; i < siblings.size(); ++i) {
        const auto* w = qobject_cast<const QWidget*>(siblings.at(i));
        if (!w || w->isHidden() || w->isWindow() || !w->geometry().intersects(mine))
            continue;
        const QRect g = w->geometry();
        if (g.left() <= mine.left() && g.right() < mine.right())
            room.setLeft(qMax(room.left(), g.right() + 1 - mine.left() + 1));
        else if (g.right() >= mine.right() && g.left() > mine.left())
            room.setRight(qMin(room.right(), g.left() - mine.left() - 2));
    }
    return room.width() > 0 ? room : contents;
}

void FitPushButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    p.drawControl(QStyle::CE_PushButtonBevel, opt);
    QStyleOptionButton label = opt;
    label.rect = uncoveredContents(style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this));
    p.setFont(fittedFont(font(), text(), label.rect.width()));
    p.drawControl(QStyle::CE_PushButtonLabel, label);
}

void FitComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    // The style draws the current text a pixel in from each side of the field.
    p.setFont(fittedFont(font(), opt.currentText, field.width() - 2));
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

void FitLabel::paintEvent(QPaintEvent* e)
{
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (!pixmap().isNull() || textFormat() == Qt::RichText || wordWrap()
        || fontMetrics().horizontalAdvance(text()) <= room.width()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    p.setFont(fittedFont(font(), text(), room.width()));
    style()->drawItemText(&p, room, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), text(), foregroundRole());
}
