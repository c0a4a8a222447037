#include "fsettings.h"

#include <QEvent>

fsettings::fsettings(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setupUi(this);
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    // The combo boxes may shrink below their longest item; the open list
    // shows every item whole.
    for (QComboBox* c : {cmbRules, cmbSize, cmbLevel, cmbPlayers}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(MinComboChars);
    }
    // The OK and Cancel row makes the form taller than 209 x 170.
    if (layout())
        layout()->activate();
    resize(size().expandedTo(minimumSizeHint()).boundedTo(maximumSize()));
}

fsettings::~fsettings() = default;

void fsettings::applyFonts()
{
    for (QWidget* w : {static_cast<QWidget*>(TextLabel1_2), static_cast<QWidget*>(TextLabel1_2_2),
                       static_cast<QWidget*>(TextLabel1), static_cast<QWidget*>(TextLabelP),
                       static_cast<QWidget*>(cmbRules), static_cast<QWidget*>(cmbSize),
                       static_cast<QWidget*>(cmbLevel)}) {
        QFont f = w->font();
        f.setPointSize(9);
        w->setFont(f);
    }
}

bool fsettings::event(QEvent* e)
{
    const bool result = QDialog::event(e);
    if (e->type() == QEvent::ApplicationFontChange)
        applyFonts();
    return result;
}
