#ifndef TAVELO_MOVE_H
#define TAVELO_MOVE_H

#include "squareset.h"

#include <QtGlobal>

// A move as the engine lists it: the squares it starts and ends on and the
// set of pieces it takes. The path of a capture is worked out only where it
// is shown or written (LegalMove). Two captures along different paths over
// the same pieces are the same Move.
// Trivial to construct, so that a list's array costs nothing until written.
struct Move {
    quint64 takenLow;
    quint16 takenHigh;
    quint8 from;
    quint8 to;

    Move() = default;
    Move(int f, int t, SquareSet taken = 0)
        : takenLow(quint64(taken)), takenHigh(quint16(taken >> 64)), from(quint8(f)), to(quint8(t))
    {
    }

    SquareSet taken() const { return SquareSet(takenLow) | (SquareSet(takenHigh) << 64); }
    bool isCapture() const { return (takenLow | takenHigh) != 0; }
    int takenCount() const { return squares::popCount(taken()); }
    bool operator==(const Move& o) const
    {
        return from == o.from && to == o.to && takenLow == o.takenLow && takenHigh == o.takenHigh;
    }
};

static_assert(squares::Bits <= 64 + 16, "the taken set fits the move");

#endif
