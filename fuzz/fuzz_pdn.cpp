// The PDN reader and the game it reads: no file may crash or hang them, a
// refusal names its line and reason, and a game that replays is written back
// so that it reads and replays to the same moves and position.
#include "fuzzcheck.h"

#include "game.h"
#include "pdn.h"

namespace {

QString spaced(QString s)
{
    for (QChar& c : s)
        if (c < u' ')
            c = u' ';
    return s;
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
        Game game;
        if (!Game::fromPdn(t, game, why)) {
            FUZZ_CHECK(!why.isEmpty(), QString());
            continue;
        }
        FUZZ_CHECK(game.plies() == t.moves.size(), QString());

        pdn::Game g;
        FUZZ_CHECK(game.toPdn(g, why), why);
        g.event = t.tag("Event");
        g.white = t.tag("White");
        g.black = t.tag("Black");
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
        Game again;
        FUZZ_CHECK(Game::fromPdn(b, again, why), written + why);
        FUZZ_CHECK(again.plies() == game.plies()
                       && again.position(again.plies()).samePosition(game.position(game.plies())),
                   written);
    }
    return 0;
}
