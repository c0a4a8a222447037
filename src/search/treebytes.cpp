#include "treebytes.h"

#include <QList>

#include <cstring>

namespace {

constexpr qint64 PerBlock = 32;
constexpr qint64 PerPosition = 172 + 88 + 3 * PerBlock;
constexpr qint64 PerMove = 152;
constexpr qint64 PerSquare = 8;
// Squares a move held inside itself.
constexpr int InlineSquares = 6;

// A list element of the measured size whose copies the list must make one by
// one: the list then grows by the same steps.
struct alignas(8) Slot {
    Slot() : bytes{} {}
    Slot(const Slot& o) { std::memcpy(bytes, o.bytes, sizeof bytes); }
    Slot& operator=(const Slot& o)
    {
        std::memcpy(bytes, o.bytes, sizeof bytes);
        return *this;
    }
    unsigned char bytes[PerMove];
};
static_assert(sizeof(Slot) == PerMove, "a measured move");

} // namespace

qint64 treeBytes(const Position& p, const Moves& list, int written)
{
    QList<Slot> room;
    room.reserve(16);
    const bool captures = !list.isEmpty() && list[0].isCapture();
    const SquareSet kings = p.own() & p.kings;
    if (captures) {
        for (int i = 0; i < written; ++i)
            room.append(Slot());
    } else if (!kings) {
        room.resize(list.size());
    } else {
        int steps = 0;
        for (int i = 0; i < list.size(); ++i) {
            if (kings & squares::one(list[i].from)) {
                if (steps) {
                    room.resize(room.size() + steps);
                    steps = 0;
                }
                room.append(Slot());
            } else {
                ++steps;
            }
        }
        if (steps)
            room.resize(room.size() + steps);
    }
    qint64 bytes = PerPosition + qint64(room.capacity()) * PerMove;
    if (captures)
        for (const Move& m : list) {
            const int taken = m.takenCount();
            if (taken + 1 > InlineSquares)
                bytes += (taken + 1) * PerSquare + PerBlock;
            if (taken > InlineSquares)
                bytes += taken * PerSquare + PerBlock;
        }
    return bytes;
}
