#include "qpeapplication.h"

QPEApplication::QPEApplication(int& argc, char** argv, Type type)
    : QApplication(argc, argv), appType(type)
{
    // Qt 6 quits on its own when the last window closes; the environment
    // leaves that decision to the program, which links the signal to quit().
    setQuitOnLastWindowClosed(false);
    connect(this, &QGuiApplication::lastWindowClosed, this, &QPEApplication::lastWindowClosed);
}

QPEApplication::~QPEApplication() = default;
