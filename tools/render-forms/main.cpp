// Renders the main form, the main form with a board, and each dialog to PNG
// files in the directory given on the command line, so their layout can be
// looked at without a display (QT_QPA_PLATFORM=offscreen).

#include "MainForm.h"
#include "board.h"
#include "boardmetrics.h"
#include "drcanvas.h"
#include "drcanvaspiece.h"
#include "fabout.h"
#include "formsettings.h"
#include "mycanvasview.h"
#include "tooloutput.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>

namespace {

int zoom = 1;

bool save(QWidget& w, const QDir& dir, const char* file)
{
    w.show();
    QCoreApplication::processEvents();
    const QString path = dir.filePath(QString::fromLatin1(file));
    QPixmap shot = w.grab();
    // Enlarged without smoothing, to judge single pixels.
    if (zoom > 1)
        shot = shot.scaled(shot.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const bool ok = shot.save(path);
    std::printf("%s %dx%d %s\n", qPrintable(path), w.width(), w.height(), ok ? "ok" : "FAILED");
    w.hide();
    return ok;
}

// A few pieces of every kind, two of them taken, on a 10-square board.
void layOutPieces(DrCanvas& canvas, boardMetrics& metrics)
{
    struct Cell { int c, r, code; };
    const Cell cells[] = {{0, 0, WhiteMan}, {2, 0, WhiteMan}, {1, 1, WhiteKing}, {3, 3, BlackMan | CellTaken},
                          {9, 9, BlackMan}, {7, 9, BlackMan}, {8, 8, BlackKing}, {5, 5, WhiteMan | CellTaken}};
    for (const Cell& cell : cells) {
        auto* p = new DrCanvasPiece(metrics.SquareWidthB(), metrics.SquareHeightB(), &canvas, &metrics);
        p->setType(cell.code);
        p->setBoardPos(cell.c, cell.r);
        p->show();
    }
    canvas.markSQ(4, 2, MarkChoice);
    canvas.markSQ(6, 2, MarkPath);
}

} // namespace

int main(int argc, char** argv)
{
    tooloutput::reportClosedOutput();
    // Renders without a display unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s output-directory [zoom]\n", argv[0]);
        return 2;
    }
    if (args.size() > 2)
        zoom = qBound(1, args.at(2).toInt(), 8);
    QDir dir(args.at(1));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(args.at(1)));
        return 1;
    }

    bool ok = true;
    {
        MainForm form;
        ok &= save(form, dir, "mainform.png");
    }
    {
        MainForm form;
        boardMetrics metrics(10, 240, 240);
        metrics.setWH(230, 230);
        DrCanvas canvas(&metrics);
        canvas.setBackgroundColor(Qt::white);
        layOutPieces(canvas, metrics);
        MyCanvasView view(&canvas, &form, &metrics);
        view.move((form.width() - view.width()) / 2, 0);
        form.btnBreak->hide();
        form.lblThinking->setText(QObject::tr("Your Move"));
        form.labelScore->setText(QStringLiteral("20/20"));
        ok &= save(form, dir, "mainform-board.png");
    }
    {
        formsettings settings;
        ok &= save(settings, dir, "settings.png");
        // The longest items, to see how the closed boxes show them.
        settings.cmbRules->setCurrentIndex(2);
        settings.cmbSize->setCurrentIndex(1);
        settings.cmbLevel->setCurrentIndex(7);
        settings.cmbPlayers->setCurrentIndex(2);
        ok &= save(settings, dir, "settings-long.png");
    }
    {
        fabout about;
        ok &= save(about, dir, "about.png");
    }
    return tooloutput::exitStatus("render-forms", ok ? 0 : 1);
}
