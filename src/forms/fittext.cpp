#include "fittext.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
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

void FitPushButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
    p.setFont(fittedFont(font(), text(), contents.width()));
    p.drawControl(QStyle::CE_PushButton, opt);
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
