#ifndef TAVELO_FSETTINGS_H
#define TAVELO_FSETTINGS_H

#include "ui_fsettings.h"

#include <QDialog>

// The settings form: rules, board size, level, players and give-away, with
// OK and Cancel of its own. The widgets are public members.
class fsettings : public QDialog, public Ui::fsettings {
    Q_OBJECT
public:
    explicit fsettings(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                       Qt::WindowFlags fl = Qt::WindowFlags());
    ~fsettings() override;

protected:
    // Re-applies the 9-point fonts after an application font change.
    bool event(QEvent* e) override;

private:
    static constexpr int MinComboChars = 12;
    void applyFonts();
};

#endif
