#ifndef TAVELO_RECORDINGSEAM_H
#define TAVELO_RECORDINGSEAM_H

#include "uiseam.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <functional>

// Records every message box instead of showing it, answers questions with a
// chosen button, and can run a hook at each event processing (to press BREAK
// from inside a search, say). Installed for its lifetime.
class RecordingSeam : public UiSeam {
public:
    struct Message {
        Kind kind;
        QString caption;
        QString text;
    };

    RecordingSeam() { UiSeam::install(this); }
    ~RecordingSeam() override { UiSeam::install(nullptr); }

    int message(Kind kind, QObject*, const QString& caption, const QString& text, int buttons) override
    {
        messages.append({kind, caption, text});
        if (onMessage)
            return onMessage(caption, text, buttons);
        return (buttons & answer) ? answer : Ok;
    }
    void beep() override
    {
        ++beeps;
        if (onBeep)
            onBeep();
    }
    void processEvents() override
    {
        ++eventRounds;
        if (onEvents)
            onEvents();
        if (realEvents && QCoreApplication::instance())
            QCoreApplication::processEvents();
    }

    bool shown(const QString& caption, const QString& text) const
    {
        for (const Message& m : messages)
            if (m.caption == caption && m.text == text)
                return true;
        return false;
    }
    bool shownText(const QString& text) const
    {
        for (const Message& m : messages)
            if (m.text == text)
                return true;
        return false;
    }
    void reset()
    {
        messages.clear();
        beeps = eventRounds = 0;
    }

    QList<Message> messages;
    int answer = Ok;
    int beeps = 0;
    int eventRounds = 0;
    bool realEvents = true;
    std::function<void()> onEvents;
    // The computer beeps once it has chosen, before its move is shown.
    std::function<void()> onBeep;
    std::function<int(const QString&, const QString&, int)> onMessage;
};

#endif
