#ifndef TAVELO_MOVELISTPANEL_H
#define TAVELO_MOVELISTPANEL_H

#include "position.h"
#include "ruleset.h"

#include <QStringList>
#include <QWidget>

class Game;
class QLabel;
class QMenuBar;
class QTableWidget;
struct SearchReport;

// The moves of a game in writing, as a panel beside the board or a small
// window of its own: the game's Event, players and result above, the moves
// numbered in pairs (White, Black) below, the move that led to the position
// shown highlighted, and under them the engine's analysis when there is one.
// A click on a move asks for the position after it; the panel shows the
// game it is given, and changes nothing of it.
class MoveListPanel : public QWidget {
    Q_OBJECT
public:
    explicit MoveListPanel(QWidget* parent = nullptr);

    QMenuBar* menuBar() const { return menus; }

    // The game's tags and moves as its file would have them, the position
    // shown highlighted; a side nobody has named yet is given as whiteNow or
    // blackNow (who plays it now).
    void showGame(const Game& g, const QString& whiteNow, const QString& blackNow);
    // An analysis of `root`: the depth, the score for its side to move in the
    // Hub's units, the line as PDN writes it, and the counts.
    void showReport(const SearchReport& r, Rules rules, const Position& root);

    void setHeader(const QString& event, const QString& white, const QString& black, const QString& result);
    // The moves from the start, ply 1 first; whiteFirst: the start has White to move.
    void setMoves(const QStringList& texts, bool whiteFirst);
    // The position shown: after move `ply` (0: the start, nothing highlighted).
    void setCurrent(int ply);
    int current() const { return shownPly; }
    // Empty hides it.
    void setAnalysis(const QString& text);

    // The table's row and column of move `ply`, and back (0 for a cell without a move).
    QPoint cellOf(int ply) const;
    int plyAt(int row, int column) const;

    QLabel* header = nullptr;
    QTableWidget* moves = nullptr;
    QLabel* analysis = nullptr;

signals:
    void plyChosen(int ply);
    // The user closed the panel's own window.
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QMenuBar* menus = nullptr;
    QStringList texts;
    bool whiteBegins = true;
    int shownPly = 0;
};

#endif
