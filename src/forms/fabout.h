#ifndef TAVELO_FABOUT_H
#define TAVELO_FABOUT_H

#include "ui_fabout.h"

#include <QDialog>

// The about box: name and version, a picture and the project's contact text,
// closed with its own Close button.
class fabout : public QDialog, public Ui::fabout {
    Q_OBJECT
public:
    explicit fabout(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                    Qt::WindowFlags fl = Qt::WindowFlags());
    ~fabout() override;

protected:
    // Re-applies the label fonts after an application font change.
    bool event(QEvent* e) override;

private:
    void applyFonts();
};

#endif
