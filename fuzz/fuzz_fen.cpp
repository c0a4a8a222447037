// The FEN reader and writer, and the move lists of whatever position it takes:
// no input may crash it or the move generator; what it reads it writes back so that
// it reads the same; a refusal says why and leaves the board alone.
#include "fuzzcheck.h"

#include "hubprotocol.h"
#include "movegen.h"
#include "notation.h"
#include "pdn.h"
#include "position.h"

#include <cstring>

namespace {

bool samePosition(const board& a, const board& b)
{
    return a.size == b.size && bool(a.whiteToMove) == bool(b.whiteToMove)
        && std::memcmp(a.cells, b.cells, sizeof a.cells) == 0;
}

// The same move as far as a reader can tell: the same start, end and pieces taken.
bool sameMove(const LegalMove& a, const LegalMove& b, int size)
{
    return notation::squareNumber(a.path.first(), size) == notation::squareNumber(b.path.first(), size)
        && notation::squareNumber(a.path.last(), size) == notation::squareNumber(b.path.last(), size)
        && a.isCapture() == b.isCapture() && notation::takenSquares(a, size) == notation::takenSquares(b, size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const int sizes[] = {6, 8, 10, 12};
    static const Rules rules[] = {Rules::International, Rules::American, Rules::Polish};
    const int boardSize = sizes[data[0] & 3];
    const Rules r = rules[(data[0] >> 2) % 3];
    const QString fen = QString::fromUtf8(fuzzBytes(data + 1, size - 1));

    board b(boardSize);
    const board before = b;
    QString error;
    if (!notation::parseFen(fen, boardSize, b, error)) {
        FUZZ_CHECK(!error.isEmpty(), fen);
        FUZZ_CHECK(samePosition(b, before), fen);
        return 0;
    }
    const QString text = notation::formatFen(b);
    board again(boardSize);
    FUZZ_CHECK(notation::parseFen(text, boardSize, again, error), text + ": " + error);
    FUZZ_CHECK(samePosition(b, again), fen + " -> " + text);
    FUZZ_CHECK(notation::formatFen(again) == text, text);

    // The tools list, count and play the moves of any position they read.
    const MoveGenerator generator(r);
    const LegalMoves list = generator.describe(Position(b));
    const unsigned char own = b.whiteToMove ? CellWhite : CellBlack;
    const unsigned char other = b.whiteToMove ? CellBlack : CellWhite;
    for (const LegalMove& m : list) {
        const QString move = notation::moveText(m, boardSize);
        FUZZ_CHECK(!m.path.isEmpty() && (*b.Get(m.path.first()) & own), fen + ": " + move);
        for (const XY& p : m.path)
            FUZZ_CHECK(notation::squareNumber(p, boardSize) > 0, fen + ": " + move);
        for (const XY& p : m.taken)
            FUZZ_CHECK(notation::squareNumber(p, boardSize) > 0 && (*b.Get(p) & other), fen + ": " + move);
    }
    // Each move as PDN and Hub write it reads back as that move.
    for (const LegalMove& m : list) {
        const QString text = pdn::moveText(m, list, boardSize);
        QString why;
        const int i = pdn::findMove(text, list, boardSize, why);
        FUZZ_CHECK(i >= 0 && sameMove(list[i], m, boardSize), fen + ": " + text + ": " + why);
        if (boardSize == HubBoardSize) {
            const QString hub = formatHubMove(m);
            const int h = findHubMove(hub, list);
            FUZZ_CHECK(h >= 0 && sameMove(list[h], m, boardSize), fen + ": " + hub);
        }
    }
    generator.perft(Position(b), 2, false);
    return 0;
}
