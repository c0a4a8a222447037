#ifndef TAVELO_WIDGETSEAM_H
#define TAVELO_WIDGETSEAM_H

#include "uiseam.h"

class QMessageBox;
class QWidget;

// The application's seam: real message boxes, the system beep and the
// application's event processing. main installs it at start-up.
class WidgetSeam : public UiSeam {
public:
    WidgetSeam();
    ~WidgetSeam() override;

    int message(Kind kind, QObject* parent, const QString& caption, const QString& text,
                int buttons = Ok) override;
    void beep() override;
    void processEvents() override;

    // The box message() runs, not yet shown; the caller owns it. Its text is
    // wrapped so that the box is no wider than the window of its parent (or
    // the active window), its lines kept and only broken further.
    static QMessageBox* makeBox(Kind kind, QWidget* parent, const QString& caption, const QString& text,
                                int buttons = Ok);
};

#endif
