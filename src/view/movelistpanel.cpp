#include "movelistpanel.h"

#include "game.h"
#include "movegen.h"
#include "notation.h"
#include "pdn.h"
#include "searchreport.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
enum Column { NumberColumn = 0, WhiteColumn = 1, BlackColumn = 2, Columns = 3 };

// A move the rules now chosen do not have, from square to square.
QString plainText(const Move& m, int size)
{
    return QStringLiteral("%1%2%3")
        .arg(notation::squareNumber(squares::xy(m.from), size))
        .arg(QChar(m.isCapture() ? u'x' : u'-'))
        .arg(notation::squareNumber(squares::xy(m.to), size));
}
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

void MoveListPanel::showGame(const Game& g, const QString& whiteNow, const QString& blackNow)
{
    pdn::Game written;
    QString error;
    QStringList list;
    if (g.toPdn(written, error, whiteNow, blackNow)) {
        list = written.moves;
    } else {
        // A move the rules since chosen do not allow: written from square to square.
        written.event = g.tags.event;
        written.white = g.tags.white.isEmpty() ? whiteNow : g.tags.white;
        written.black = g.tags.black.isEmpty() ? blackNow : g.tags.black;
        for (int i = 1; i <= g.plies(); ++i)
            list << plainText(g.move(i), g.size());
    }
    setHeader(written.event, written.white, written.black, pdn::resultText(written.result, g.rules()));
    setMoves(list, g.position(0).whiteToMove);
    setCurrent(g.cursor());
}

void MoveListPanel::showReport(const SearchReport& r, Rules rules, const Position& root)
{
    const MoveGenerator generator(rules);
    Position p = root;
    QStringList line;
    for (const Move& m : r.line) {
        const LegalMoves legal = generator.describe(p);
        int found = -1;
        for (int i = 0; i < legal.size() && found < 0; ++i)
            if (MoveGenerator::compact(legal[i]) == m)
                found = i;
        if (found < 0)
            break;
        line << pdn::moveText(legal[found], legal, p.size);
        MoveGenerator::play(p, m);
    }
    QString text = tr("Analysis: depth %1/%2, score %3 for %4")
                       .arg(r.depth)
                       .arg(r.selDepth)
                       .arg(SearchReport::hubScore(r.score), root.whiteToMove ? tr("White") : tr("Black"));
    text += QLatin1Char('\n') + (line.isEmpty() ? tr("no move") : line.join(QLatin1Char(' ')));
    text += QLatin1Char('\n') + tr("%1 nodes, %2 s%3")
                                     .arg(r.nodes)
                                     .arg(double(r.ms) / 1000.0, 0, 'f', 1)
                                     .arg(r.last ? tr(", search over") : QString());
    setAnalysis(text);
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
