#include "movelistpanel.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
enum Column { NumberColumn = 0, WhiteColumn = 1, BlackColumn = 2, Columns = 3 };
} // namespace

MoveListPanel::MoveListPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MoveListPanel"));
    setWindowTitle(tr("Moves"));
    menus = new QMenuBar(this);
    menus->setNativeMenuBar(false);
    header = new QLabel(this);
    header->setObjectName(QStringLiteral("lblGame"));
    header->setTextFormat(Qt::PlainText);
    header->setWordWrap(true);
    moves = new QTableWidget(0, Columns, this);
    moves->setObjectName(QStringLiteral("tblMoves"));
    moves->horizontalHeader()->hide();
    moves->verticalHeader()->hide();
    moves->horizontalHeader()->setSectionResizeMode(NumberColumn, QHeaderView::ResizeToContents);
    moves->horizontalHeader()->setSectionResizeMode(WhiteColumn, QHeaderView::Stretch);
    moves->horizontalHeader()->setSectionResizeMode(BlackColumn, QHeaderView::Stretch);
    moves->setEditTriggers(QAbstractItemView::NoEditTriggers);
    moves->setSelectionMode(QAbstractItemView::SingleSelection);
    moves->setShowGrid(false);
    // The arrow keys stay the window's << and >>.
    moves->setFocusPolicy(Qt::NoFocus);
    analysis = new QLabel(this);
    analysis->setObjectName(QStringLiteral("lblAnalysis"));
    analysis->setTextFormat(Qt::PlainText);
    analysis->setWordWrap(true);
    analysis->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menus);
    layout->addWidget(header);
    layout->addWidget(moves, 1);
    layout->addWidget(analysis);

    connect(moves, &QTableWidget::cellClicked, this, [this](int row, int column) {
        const int ply = plyAt(row, column);
        if (ply > 0)
            emit plyChosen(ply);
        // What is shown stays what the game says, whatever became of the click.
        setCurrent(shownPly);
    });
}

void MoveListPanel::setHeader(const QString& event, const QString& white, const QString& black,
                              const QString& result)
{
    header->setText(tr("%1\nWhite: %2\nBlack: %3\nResult: %4").arg(event, white, black, result));
}

QPoint MoveListPanel::cellOf(int ply) const
{
    const int k = ply - 1 + (whiteBegins ? 0 : 1);
    return QPoint(WhiteColumn + k % 2, k / 2);
}

int MoveListPanel::plyAt(int row, int column) const
{
    if (column != WhiteColumn && column != BlackColumn)
        return 0;
    const int ply = row * 2 + (column - WhiteColumn) + 1 - (whiteBegins ? 0 : 1);
    return ply >= 1 && ply <= texts.size() ? ply : 0;
}

void MoveListPanel::setMoves(const QStringList& list, bool whiteFirst)
{
    if (list == texts && whiteFirst == whiteBegins)
        return;
    texts = list;
    whiteBegins = whiteFirst;
    const int cells = int(texts.size()) + (whiteBegins ? 0 : 1);
    moves->setRowCount((cells + 1) / 2);
    for (int row = 0; row < moves->rowCount(); ++row) {
        auto* number = new QTableWidgetItem(QStringLiteral("%1.").arg(row + 1));
        number->setFlags(Qt::ItemIsEnabled);
        moves->setItem(row, NumberColumn, number);
        for (int column = WhiteColumn; column <= BlackColumn; ++column) {
            const int ply = plyAt(row, column);
            auto* item = new QTableWidgetItem(ply > 0 ? texts[ply - 1] : QString());
            item->setFlags(ply > 0 ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled);
            moves->setItem(row, column, item);
        }
    }
    setCurrent(shownPly);
}

void MoveListPanel::setCurrent(int ply)
{
    shownPly = ply >= 0 && ply <= texts.size() ? ply : 0;
    moves->clearSelection();
    if (shownPly == 0) {
        moves->scrollToTop();
        return;
    }
    const QPoint cell = cellOf(shownPly);
    QTableWidgetItem* item = moves->item(cell.y(), cell.x());
    if (!item)
        return;
    item->setSelected(true);
    moves->scrollToItem(item);
}

void MoveListPanel::setAnalysis(const QString& text)
{
    analysis->setText(text);
    analysis->setVisible(!text.isEmpty());
}

void MoveListPanel::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    emit closed();
}
