#include "draughts.h"
#include "qpeapplication.h"
#include "widgetseam.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The options Tavelo takes; process() prints the help or the version and
// ends the program itself, and refuses an unknown option.
void parseOptions(const QCoreApplication& app, QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Tavelo, a draughts game: International, American and "
                                                    "Polish rules on boards of 6 to 12 squares."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A PDN file of games to open at start-up: its first game."),
                                 QStringLiteral("[FILE.pdn]"));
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

// Qt ends a program whose window system it cannot reach with messages of its
// own and an abort. While the application starts, its messages are held: a
// fatal one gives way to one line that says what to do, and the exit status 1;
// otherwise they are passed on once it stands.
struct HeldMessage {
    QtMsgType type;
    QString text;
};
QList<HeldMessage> heldMessages;

void holdStartupMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fputs("tavelo: no display: set DISPLAY or run with -platform offscreen\n", stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    heldMessages.append({type, text});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("Tavelo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVELO_VERSION));
    // The help and the version print without a display, as a console program.
    if (textOnly(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCommandLineParser parser;
        parseOptions(app, parser);
    }

    const QtMessageHandler previous = qInstallMessageHandler(holdStartupMessage);
    QPEApplication app(argc, argv, QPEApplication::GuiClient);
    qInstallMessageHandler(previous);
    for (const HeldMessage& m : heldMessages)
        previous(m.type, QMessageLogContext(), m.text);
    heldMessages.clear();

    // The application has taken its own options (-platform, ...) out of the list by now.
    QCommandLineParser parser;
    parseOptions(app, parser);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "tavelo: one game file at most, not %d: %s\n", int(files.size()),
                     qPrintable(files.join(QLatin1Char(' '))));
        return 1;
    }
    // Message boxes, the beep and the search's event processing go through the seam.
    WidgetSeam seam;

    Draughts game(nullptr, nullptr);
    game.show();
    if (!files.isEmpty())
        game.openGameFile(files.first(), true);
    QObject::connect(&app, &QPEApplication::lastWindowClosed, &app, &QCoreApplication::quit);
    return app.exec();
}
