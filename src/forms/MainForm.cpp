#include "MainForm.h"

#include <QEvent>

namespace {
void setPointSize(QWidget* w, int points)
{
    QFont f = w->font();
    f.setPointSize(points);
    w->setFont(f);
}
} // namespace

MainForm::MainForm(QWidget* parent, const char* name, Qt::WindowFlags fl)
    : QWidget(parent, fl)
{
    setupUi(this);
    if (name)
        setObjectName(QString::fromLatin1(name));
    // The container and its layout answer to the same name.
    Layout8Widget->setObjectName(QStringLiteral("Layout8"));
}

MainForm::~MainForm() = default;

void MainForm::applyFonts()
{
    for (QWidget* w : {static_cast<QWidget*>(btnSettings), static_cast<QWidget*>(btnPrev),
                       static_cast<QWidget*>(btnAbout), static_cast<QWidget*>(btnBreak),
                       static_cast<QWidget*>(btnForce), static_cast<QWidget*>(btnNewGame)})
        setPointSize(w, 8);
    setPointSize(btnFwd, 9);
    QFont bold = lblThinking->font();
    bold.setBold(true);
    lblThinking->setFont(bold);
}

bool MainForm::event(QEvent* e)
{
    const bool result = QWidget::event(e);
    if (e->type() == QEvent::ApplicationFontChange)
        applyFonts();
    return result;
}
