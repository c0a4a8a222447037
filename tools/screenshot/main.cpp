// Plays the opening of a game in the real window without a display and saves
// the window, with an offered capture marked, as a PNG:
//   QT_QPA_PLATFORM=offscreen tavelo-screenshot [file.png] [scale]

#include "boardscene.h"
#include "draughts.h"
#include "drcanvas.h"
#include "gamecontroller.h"
#include "qpeapplication.h"
#include "tooloutput.h"

#include <QPixmap>

#include <cstdio>

namespace {

void play(Draughts& game, std::initializer_list<XY> path)
{
    for (const XY& sq : path)
        game.userInput(sq.x, sq.y, false);
    for (int i = 0; i < 1000 && game.scene()->animating(); ++i)
        game.scene()->canvas()->advance();
}

} // namespace

int main(int argc, char** argv)
{
    tooloutput::reportClosedOutput();
    // Renders without a display unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QPEApplication app(argc, argv);
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshot.png");
    const int scale = argc > 2 ? std::atoi(argv[2]) : 1;

    Draughts::advancePeriod = 0;
    Draughts game;
    game.controller()->setPlayers(Settings::HumanHuman);
    game.show();
    QCoreApplication::processEvents();

    play(game, {XY(3, 3), XY(4, 4)});
    play(game, {XY(6, 6), XY(5, 5)});
    // White must take: the first square pressed, the landing square offered.
    game.userInput(4, 4, false);
    QCoreApplication::processEvents();

    QPixmap shot = game.grab();
    if (scale > 1)
        shot = shot.scaled(shot.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const bool ok = shot.save(file);
    std::printf("%s %dx%d %s\n", qPrintable(file), shot.width(), shot.height(), ok ? "ok" : "FAILED");
    return tooloutput::exitStatus("tavelo-screenshot", ok ? 0 : 1);
}
