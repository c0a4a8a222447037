#ifndef TAVELO_UISEAM_H
#define TAVELO_UISEAM_H

#include <QString>

class QObject;

// The one way from the core (and the controller) to the user: message boxes,
// the beep and event processing. The application installs a seam that shows
// real boxes; tests install one that records and answers them; without either,
// messages go to standard error and every question is answered Ok, or Cancel
// where Ok is not offered.
class UiSeam {
public:
    enum Kind { Warning, Critical, Information };
    // Any of them together; a box without one shows Ok.
    enum Button { Ok = 1, Cancel = 2, Save = 4, Discard = 8 };

    virtual ~UiSeam() = default;

    // Shows a message box with the given buttons and returns the one pressed.
    virtual int message(Kind kind, QObject* parent, const QString& caption,
                        const QString& text, int buttons = Ok) = 0;
    virtual void beep() = 0;
    virtual void processEvents() = 0;

    // Never null. install(nullptr) restores the standard-error seam.
    static UiSeam* instance();
    static void install(UiSeam* seam);
};

inline int uiWarning(const QString& caption, const QString& text, QObject* parent = nullptr,
                     int buttons = UiSeam::Ok)
{
    return UiSeam::instance()->message(UiSeam::Warning, parent, caption, text, buttons);
}
inline void uiCritical(const QString& caption, const QString& text, QObject* parent = nullptr)
{
    UiSeam::instance()->message(UiSeam::Critical, parent, caption, text);
}
inline void uiInformation(const QString& caption, const QString& text, QObject* parent = nullptr)
{
    UiSeam::instance()->message(UiSeam::Information, parent, caption, text);
}
inline void uiBeep() { UiSeam::instance()->beep(); }
inline void uiProcessEvents() { UiSeam::instance()->processEvents(); }

#endif
