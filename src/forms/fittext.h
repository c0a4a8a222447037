#ifndef TAVELO_FITTEXT_H
#define TAVELO_FITTEXT_H

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

// The forms' fixed geometry was laid out for a palmtop's narrow font. These
// widgets draw a text that would not fit with a horizontally condensed copy of
// their font, whatever text the controller gives them; their font stays as set.

// The font, condensed just enough for `text` to fit in `room` pixels (down to
// MinStretch percent); unchanged when the text fits.
QFont fittedFont(const QFont& font, const QString& text, int room);

class FitPushButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QRect uncoveredContents(const QRect& contents) const;
};

class FitComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent* e) override;
};

class FitLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* e) override;
};

#endif
