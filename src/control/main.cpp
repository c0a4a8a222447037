#include "draughts.h"
#include "qpeapplication.h"
#include "widgetseam.h"

int main(int argc, char** argv)
{
    QPEApplication app(argc, argv, QPEApplication::GuiClient);
    // Message boxes, the beep and the search's event processing go through the seam.
    WidgetSeam seam;

    Draughts game(nullptr, nullptr);
    game.show();
    QObject::connect(&app, &QPEApplication::lastWindowClosed, &app, &QCoreApplication::quit);
    return app.exec();
}
