#include "draughts.h"
#include "qpeapplication.h"
#include "widgetseam.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char* const PlatformOption = "platform";

// The options the application object takes for itself besides -platform, so
// that they pass the parser, with a dash or two; `value`: the next argument
// (or "=VALUE") belongs to it.
struct QtOption {
    const char* name;
    bool value;
};
const QtOption qtOptions[] = {
    {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},      {"qwindowgeometry", true},
    {"qwindowicon", true},        {"qwindowtitle", true},  {"display", true},     {"geometry", true},
    {"title", true},              {"name", true},          {"session", true},     {"style", true},
    {"stylesheet", true},         {"reverse", false},      {"widgetcount", false}, {"nograb", false},
    {"dograb", false},            {"sync", false},
};

const QtOption* qtOption(const QString& arg)
{
    if (!arg.startsWith(u'-') || arg == QLatin1String("-") || arg == QLatin1String("--"))
        return nullptr;
    QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
    name = name.section(u'=', 0, 0);
    for (const QtOption& o : qtOptions)
        if (name == QLatin1String(o.name))
            return &o;
    return nullptr;
}

// The arguments split into the application object's own options, in their
// order, and Tavelo's, which the parser reads.
struct Arguments {
    QStringList qt;
    QStringList ours;
};

Arguments split(int argc, char** argv)
{
    Arguments a;
    a.ours << QString::fromLocal8Bit(argv[0]);
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const QtOption* o = optionsEnd ? nullptr : qtOption(arg);
        if (!o) {
            optionsEnd = optionsEnd || arg == QLatin1String("--");
            a.ours << arg;
            continue;
        }
        a.qt << arg;
        if (o->value && !arg.contains(u'=') && i + 1 < argc)
            a.qt << QString::fromLocal8Bit(argv[++i]);
    }
    return a;
}

// Tavelo's options. -platform is the application object's, named here so
// that the help lists it and that it is read as one word whatever the order.
void addOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Tavelo, a draughts game: International, American and "
                                                    "Polish rules on boards of 6 to 12 squares."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(QString::fromLatin1(PlatformOption),
                                        QStringLiteral("The window system to show the game on (offscreen: none)."),
                                        QStringLiteral("NAME")));
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A PDN file of games to open at start-up: its first game."),
                                 QStringLiteral("[FILE.pdn]"));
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

    // The options are read before the application object exists: a text, an
    // unknown option or too many files need no window system.
    const Arguments args = split(argc, argv);
    QCommandLineParser parser;
    addOptions(parser);
    if (!parser.parse(args.ours)) {
        std::fprintf(stderr, "tavelo: %s\n", qPrintable(parser.errorText()));
        return 1;
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))
        || parser.isSet(QStringLiteral("version"))) {
        // The help text names the program from the application's arguments;
        // process() prints the text asked for and ends the program.
        QCoreApplication app(argc, argv);
        parser.process(args.ours);
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "tavelo: one game file at most, not %d: %s\n", int(files.size()),
                     qPrintable(files.join(QLatin1Char(' '))));
        return 1;
    }

    // The application object gets its own options only, -platform in the form it reads.
    std::vector<QByteArray> appArgs{QByteArray(argv[0])};
    if (parser.isSet(QString::fromLatin1(PlatformOption))) {
        appArgs.emplace_back("-platform");
        appArgs.push_back(parser.value(QString::fromLatin1(PlatformOption)).toLocal8Bit());
    }
    for (const QString& a : args.qt)
        appArgs.push_back(a.toLocal8Bit());
    std::vector<char*> appArgv;
    for (QByteArray& a : appArgs)
        appArgv.push_back(a.data());
    appArgv.push_back(nullptr);
    int appArgc = int(appArgs.size());

    const QtMessageHandler previous = qInstallMessageHandler(holdStartupMessage);
    QPEApplication app(appArgc, appArgv.data(), QPEApplication::GuiClient);
    qInstallMessageHandler(previous);
    for (const HeldMessage& m : heldMessages)
        previous(m.type, QMessageLogContext(), m.text);
    heldMessages.clear();

    // Message boxes, the beep and the search's event processing go through the seam.
    WidgetSeam seam;

    Draughts game(nullptr, nullptr);
    game.show();
    if (!files.isEmpty())
        game.openGameFile(files.first(), true);
    QObject::connect(&app, &QPEApplication::lastWindowClosed, &app, &QCoreApplication::quit);
    return app.exec();
}
