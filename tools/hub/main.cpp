// tavelo-hub: Tavelo's engine over the Hub protocol, for every rule set and board size.
#include "hubinput.h"
#include "hubsession.h"
#include "tooloutput.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const char* const Tool = "tavelo-hub";

} // namespace

int main(int argc, char** argv)
{
    tooloutput::reportClosedOutput();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::puts("usage: tavelo-hub\n"
                      "Speaks the Hub protocol (version 2) on standard input and output;\n"
                      "International rules on 10 squares unless set-param name=rules\n"
                      "(international, american, polish) and name=size (6, 8, 10, 12) say otherwise.");
            return tooloutput::exitStatus(Tool, 0);
        }
        std::fprintf(stderr, "tavelo-hub: unknown argument '%s'\n", argv[i]);
        return 2;
    }
    FdInput input(STDIN_FILENO);
    HubSession session(&input, [](const QString& line) {
        const QByteArray bytes = line.toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fputc('\n', stdout);
        return tooloutput::stdoutWritten(Tool);
    });
    return tooloutput::exitStatus(Tool, session.run());
}
