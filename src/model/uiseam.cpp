#include "uiseam.h"

#include <cstdio>

namespace {

class StderrSeam : public UiSeam {
public:
    int message(Kind, QObject*, const QString& caption, const QString& text, int buttons) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        return (buttons & Ok) || !(buttons & Cancel) ? Ok : Cancel;
    }
    void beep() override {}
    void processEvents() override {}
};

StderrSeam stderrSeam;
UiSeam* current = &stderrSeam;

} // namespace

UiSeam* UiSeam::instance()
{
    return current;
}

void UiSeam::install(UiSeam* seam)
{
    current = seam ? seam : &stderrSeam;
}
