#include "ttable.h"

#include <algorithm>

namespace {

// A strong 64-bit finaliser: every input bit reaches every output bit.
quint64 mix(quint64 x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

// data: score (32 bits), move (16), depth (8), bound (2) and generation (6).
int scoreOf(quint64 d) { return qint32(quint32(d)); }
int moveOf(quint64 d) { return int((d >> 32) & 0xFFFF); }
int depthOf(quint64 d) { return int(qint8(quint8(d >> 48))); }
TTable::Bound boundOf(quint64 d) { return TTable::Bound((d >> 56) & 3); }
quint8 generationOf(quint64 d) { return quint8(d >> 58); }

quint64 rotate(quint64 x, int r)
{
    return (x << r) | (x >> (64 - r));
}

} // namespace

TTable::TTable(int megabytes)
{
    resize(megabytes);
}

void TTable::resize(int megabytes)
{
    quint64 count = 1;
    requested = std::clamp(megabytes, 1, MaxMegabytes);
    const quint64 want = (quint64(requested) << 20) / sizeof(Bucket);
    while (count * 2 <= want)
        count *= 2;
    buckets.reset();
    buckets.reset(new Bucket[count]);
    mask = count - 1;
    generation = 0;
}

void TTable::clear()
{
    for (quint64 i = 0; i <= mask; ++i)
        for (Entry& e : buckets[i].e) {
            e.check.store(0, std::memory_order_relaxed);
            e.data.store(0, std::memory_order_relaxed);
        }
    generation = 0;
}

quint64 TTable::key(const Position& p)
{
    // Each word through its own odd multiplier and rotation, then one
    // finalising round: a few instructions at every node, and every bit of
    // the position still reaches the index and the signature.
    const quint64 high = quint64(p.white >> 64) | (quint64(p.black >> 64) << 20) | (quint64(p.kings >> 64) << 40);
    quint64 k = quint64(p.white) * 0x9E3779B97F4A7C15ULL;
    k ^= rotate(quint64(p.black) * 0xC2B2AE3D27D4EB4FULL, 21);
    k ^= rotate(quint64(p.kings) * 0x165667B19E3779F9ULL, 42);
    k ^= rotate(high * 0xD6E8FEB86659FD93ULL, 11);
    k ^= p.whiteToMove ? 0x27D4EB2F165667C5ULL : 0;
    k = mix(k);
    // 0 marks an empty entry.
    return k ? k : 1;
}

quint64 TTable::pack(int score, int move, int depth, Bound bound, quint8 gen)
{
    return quint64(quint32(qint32(score))) | (quint64(move & 0xFFFF) << 32) | (quint64(quint8(qint8(depth))) << 48)
           | (quint64(bound & 3) << 56) | (quint64(gen & GenerationMask) << 58);
}

bool TTable::probe(quint64 key, Hit& hit) const
{
    const Bucket& b = buckets[key & mask];
    for (const Entry& e : b.e) {
        const quint64 d = e.data.load(std::memory_order_relaxed);
        if ((e.check.load(std::memory_order_relaxed) ^ d) != key)
            continue;
        hit.score = scoreOf(d);
        hit.move = moveOf(d);
        hit.depth = depthOf(d);
        hit.bound = boundOf(d);
        return hit.bound != NoBound;
    }
    return false;
}

void TTable::store(quint64 key, int score, int move, int depth, Bound bound)
{
    Bucket& b = buckets[key & mask];
    depth = qBound(-100, depth, 127);
    Entry* slot = nullptr;
    for (Entry& e : b.e) {
        const quint64 d = e.data.load(std::memory_order_relaxed);
        if ((e.check.load(std::memory_order_relaxed) ^ d) == key) {
            // The same position: a shallower result of this search keeps the deeper one.
            if (generationOf(d) == generation && depthOf(d) > depth + 2 && bound != Exact)
                return;
            if (move == NoMove)
                move = moveOf(d);
            slot = &e;
            break;
        }
    }
    if (!slot) {
        // The shallowest of the depth-preferred entries, an older search's first;
        // when even that one is deeper, the always-replace entry.
        int worst = 1 << 30;
        for (int i = 0; i < Ways - 1; ++i) {
            const quint64 d = b.e[i].data.load(std::memory_order_relaxed);
            const int age = (generation - generationOf(d)) & GenerationMask;
            const int worth = (boundOf(d) == NoBound ? -1000 : depthOf(d)) - 8 * age;
            if (worth < worst) {
                worst = worth;
                slot = &b.e[i];
            }
        }
        if (worst > depth)
            slot = &b.e[Ways - 1];
    }
    const quint64 d = pack(score, move, depth, bound, generation);
    slot->data.store(d, std::memory_order_relaxed);
    slot->check.store(key ^ d, std::memory_order_relaxed);
}

int TTable::permille() const
{
    int used = 0;
    const quint64 n = std::min<quint64>(mask + 1, 250);
    for (quint64 i = 0; i < n; ++i)
        for (const Entry& e : buckets[i].e) {
            const quint64 d = e.data.load(std::memory_order_relaxed);
            if (boundOf(d) != NoBound && generationOf(d) == generation)
                ++used;
        }
    return int(used * 1000 / (n * Ways));
}
