// The Hub line parser and position reader, and a session fed whatever a GUI
// might send: no crash or hang; a line that parses is written back so that it
// parses the same, and so is a position.
#include "fuzzcheck.h"

#include "board.h"
#include "hubinput.h"
#include "hubprotocol.h"
#include "hubsession.h"

#include <QStringList>

namespace {

class LinesInput : public HubInput {
public:
    explicit LinesInput(QStringList l) : lines(std::move(l)) {}
    bool readLine(QString& line, int) override
    {
        if (lines.isEmpty())
            return false;
        line = lines.takeFirst();
        return true;
    }
    bool atEnd() const override { return lines.isEmpty(); }

    QStringList lines;
};

void checkLine(const QString& text)
{
    HubLine l;
    QString error;
    if (!parseHubLine(text, l, error)) {
        FUZZ_CHECK(!error.isEmpty(), text);
        return;
    }
    const QString written = formatHubLine(l.command, l.args);
    HubLine again;
    FUZZ_CHECK(parseHubLine(written, again, error), written + ": " + error);
    FUZZ_CHECK(again.command == l.command && again.args == l.args, text + " -> " + written);

    for (const auto& a : l.args) {
        board b(HubBoardSize);
        if (!parseHubPosition(a.second, b, error)) {
            FUZZ_CHECK(!error.isEmpty(), a.second);
            continue;
        }
        QString expected = a.second;
        expected[0] = expected[0].toUpper();
        FUZZ_CHECK(formatHubPosition(b) == expected, a.second);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = QString::fromUtf8(fuzzBytes(data, size)).split(u'\n');
    // The session thinks at a small fixed depth: a level from the input would
    // only make the fuzzer wait.
    QStringList session{QStringLiteral("level depth=2")};
    for (const QString& line : lines) {
        checkLine(line);
        HubLine l;
        QString error;
        if (parseHubLine(line, l, error) && l.command == u"level")
            continue;
        session << line;
    }
    LinesInput input(session);
    HubSession s(&input, [](const QString& line) {
        HubLine l;
        QString error;
        FUZZ_CHECK(parseHubLine(line, l, error), line + ": " + error);
        return true;
    });
    s.run();
    return 0;
}
