// The PDN reader and the replay of what it reads: no file may crash or hang
// them, a refusal names its line and reason, and a game that replays is
// written back so that it reads and replays to the same moves and position.
#include "fuzzcheck.h"

#include "movegen.h"
#include "pdn.h"
#include "position.h"

namespace {

QString spaced(QString s)
{
    for (QChar& c : s)
        if (c < u' ')
            c = u' ';
    return s;
}

// The moves of a game that replays, spelt as Tavelo writes them.
QStringList respell(const pdn::Setup& s, const QStringList& moves)
{
    board b = s.start;
    const MoveGenerator generator(s.rules);
    QStringList out;
    for (const QString& text : moves) {
        const LegalMoves legal = generator.describe(Position(b));
        QString why;
        const int i = pdn::findMove(text, legal, s.size, why);
        FUZZ_CHECK(i >= 0, text + ": " + why);
        out << pdn::moveText(legal[i], legal, s.size);
        b = MoveGenerator::played(b, legal[i]);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(fuzzBytes(data, size));
    QList<pdn::Text> games;
    QString error;
    if (!pdn::read(text, games, error)) {
        FUZZ_CHECK(error.startsWith(QLatin1String("line ")), error);
        return 0;
    }
    int tried = 0;
    for (const pdn::Text& t : games) {
        if (++tried > 8)
            break;
        pdn::Setup s;
        QString why;
        if (!pdn::setup(t, s, why)) {
            FUZZ_CHECK(!why.isEmpty(), t.tag("GameType"));
            continue;
        }
        const pdn::Replay r = pdn::replay(t);
        if (!r.ok) {
            FUZZ_CHECK(!r.error.isEmpty(), QString());
            continue;
        }
        FUZZ_CHECK(r.plies == t.moves.size(), r.error);

        pdn::Game g;
        g.event = t.tag("Event");
        g.white = t.tag("White");
        g.black = t.tag("Black");
        g.setup = s;
        g.moves = respell(s, t.moves);
        const QString written = pdn::format(g);
        QList<pdn::Text> back;
        FUZZ_CHECK(pdn::read(written, back, why), written + why);
        FUZZ_CHECK(back.size() == 1, written);
        const pdn::Text& b = back.first();
        FUZZ_CHECK(b.moves == g.moves, written);
        FUZZ_CHECK(b.tag("White") == spaced(g.white), written);
        FUZZ_CHECK(b.tag("Black") == spaced(g.black), written);
        FUZZ_CHECK(b.tag("Event") == spaced(g.event), written);
        pdn::Setup s2;
        FUZZ_CHECK(pdn::setup(b, s2, why), written + why);
        FUZZ_CHECK(s2.rules == s.rules && s2.size == s.size && s2.giveAway == s.giveAway, written);
        FUZZ_CHECK(s2.start.samePosition(s.start), written);
        const pdn::Replay r2 = pdn::replay(b);
        FUZZ_CHECK(r2.ok, written + r2.error);
        FUZZ_CHECK(r2.plies == r.plies && r2.final.samePosition(r.final), written);
    }
    return 0;
}
