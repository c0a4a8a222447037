#include "fabout.h"

#include <QEvent>
#include <QPixmap>

#include "fabout_picture.xpm"

namespace {
const char* const TitleFamily = "adobe-helvetica";
constexpr int ContactPoints = 10;
} // namespace

fabout::fabout(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setupUi(this);
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    PixmapLabel1->setPixmap(QPixmap(image0_data));
    // Tall enough for the picture at its own size, within the size limits.
    if (layout())
        layout()->activate();
    resize(size().expandedTo(sizeHint()).boundedTo(maximumSize()));
}

fabout::~fabout() = default;

void fabout::applyFonts()
{
    QFont title = TextLabel1->font();
    title.setFamily(QString::fromLatin1(TitleFamily));
    title.setBold(true);
    TextLabel1->setFont(title);
    QFont contact = TextLabel6->font();
    contact.setPointSize(ContactPoints);
    TextLabel6->setFont(contact);
}

bool fabout::event(QEvent* e)
{
    const bool result = QDialog::event(e);
    if (e->type() == QEvent::ApplicationFontChange)
        applyFonts();
    return result;
}
