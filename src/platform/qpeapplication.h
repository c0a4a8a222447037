#ifndef TAVELO_QPEAPPLICATION_H
#define TAVELO_QPEAPPLICATION_H

#include <QApplication>

// The palmtop environment's application object. Tavelo uses only its
// construction as a GUI client, exec(), lastWindowClosed() and quit(), so a
// plain widget application underneath serves.
class QPEApplication : public QApplication {
    Q_OBJECT
public:
    enum Type { GuiClient, GuiServer, Tty };

    // argc is kept by reference for the lifetime of the application, as QApplication requires.
    QPEApplication(int& argc, char** argv, Type type = GuiClient);
    ~QPEApplication() override;

    Type type() const { return appType; }

signals:
    // Emitted once the last visible top-level window has been closed.
    void lastWindowClosed();

private:
    Type appType;
};

#endif
