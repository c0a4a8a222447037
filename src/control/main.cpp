#include "draughts.h"
#include "qpeapplication.h"
#include "widgetseam.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstring>

namespace {

// The options Tavelo takes; process() prints the help or the version and
// ends the program itself, and refuses an unknown option.
void parseOptions(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tavelo, a draughts game: International, American and "
                                                    "Polish rules on boards of 6 to 12 squares."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);
}

// Whether the arguments ask only for a text, so no window system is needed.
bool textOnly(int argc, char** argv)
{
    static const char* const texts[] = {"-h", "--help", "-?", "--help-all", "-v", "--version"};
    for (int i = 1; i < argc; ++i)
        for (const char* t : texts)
            if (std::strcmp(argv[i], t) == 0)
                return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("Tavelo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVELO_VERSION));
    // The help and the version print without a display, as a console program.
    if (textOnly(argc, argv)) {
        QCoreApplication app(argc, argv);
        parseOptions(app);
    }

    QPEApplication app(argc, argv, QPEApplication::GuiClient);
    // The application has taken its own options (-platform, ...) out of the list by now.
    parseOptions(app);
    // Message boxes, the beep and the search's event processing go through the seam.
    WidgetSeam seam;

    Draughts game(nullptr, nullptr);
    game.show();
    QObject::connect(&app, &QPEApplication::lastWindowClosed, &app, &QCoreApplication::quit);
    return app.exec();
}
