#ifndef TAVELO_FONTGUARD_H
#define TAVELO_FONTGUARD_H

#include <QApplication>
#include <QCoreApplication>
#include <QFont>

// Changes the application font for one test and puts the old one back when it
// goes out of scope, also when a check fails half-way, so no later test sees it.
class AppFontGuard {
public:
    AppFontGuard() : saved(QApplication::font()) {}
    ~AppFontGuard() { QApplication::setFont(saved); }
    AppFontGuard(const AppFontGuard&) = delete;
    AppFontGuard& operator=(const AppFontGuard&) = delete;

    // Sets the font and lets every widget hear of the change.
    void apply(const QFont& font)
    {
        QApplication::setFont(font);
        QCoreApplication::processEvents();
    }

    const QFont saved;
};

#endif
