#include "gamelistdialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

GameListDialog::GameListDialog(const QStringList& games, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GameListDialog"));
    setWindowTitle(tr("Open game"));
    setModal(true);
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("lstGames"));
    list->addItems(games);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list, &QListWidget::itemActivated, this, &QDialog::accept);
    choose(0);
    // As wide as the game's window: long lines scroll within it.
    if (parent)
        resize(parent->window()->width(), parent->window()->height());
}

int GameListDialog::chosen() const
{
    return list->currentRow();
}

void GameListDialog::choose(int index)
{
    list->setCurrentRow(index);
}
