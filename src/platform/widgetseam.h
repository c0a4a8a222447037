#ifndef TAVELO_WIDGETSEAM_H
#define TAVELO_WIDGETSEAM_H

#include "uiseam.h"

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
};

#endif
