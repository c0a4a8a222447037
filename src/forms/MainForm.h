#ifndef TAVELO_MAINFORM_H
#define TAVELO_MAINFORM_H

#include "ui_MainForm.h"

#include <QWidget>

// The main window's form for a 240 x 320 screen: two rows of command buttons
// and two status labels below a free area (y < 235) for the board view.
// The widgets are public members; the controller derives from this form.
class MainForm : public QWidget, public Ui::MainForm {
    Q_OBJECT
public:
    explicit MainForm(QWidget* parent = nullptr, const char* name = nullptr,
                      Qt::WindowFlags fl = Qt::WindowFlags());
    ~MainForm() override;

protected:
    // Re-applies the form's fonts after an application font change.
    bool event(QEvent* e) override;

private:
    void applyFonts();
};

#endif
