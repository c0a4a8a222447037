#ifndef TAVELO_GAMELISTDIALOG_H
#define TAVELO_GAMELISTDIALOG_H

#include <QDialog>
#include <QStringList>

class QListWidget;

// The games of a file, one line each, to choose the one to open: the first is
// chosen to begin with; OK, Return or a double click opens the chosen one.
class GameListDialog : public QDialog {
    Q_OBJECT
public:
    explicit GameListDialog(const QStringList& games, QWidget* parent = nullptr);

    // The index of the chosen game, or -1.
    int chosen() const;
    void choose(int index);

    QListWidget* list = nullptr;
};

#endif
