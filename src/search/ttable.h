#ifndef TAVELO_TTABLE_H
#define TAVELO_TTABLE_H

#include "position.h"

#include <QtGlobal>

#include <atomic>
#include <memory>

// The master search's transposition table: shared by all its threads and kept
// across iterations and moves, emptied only for a new game.
//
// A bucket is one cache line of four entries. The first three keep the
// deepest results (an entry of an older search counts as shallower); the
// fourth takes whatever none of them may. An entry is two words written
// without a lock: the first holds the key xor the second, so an entry torn by
// two threads writing at once simply fails to match.
class TTable {
public:
    enum Bound : quint8 { NoBound = 0, Upper = 1, Lower = 2, Exact = 3 };
    static constexpr int NoMove = 0xFFFF;
    // On one thread at 5 s a move, 8 MB reached depth 19 sooner than 32 or 128.
    static constexpr int DefaultMegabytes = 8;
    static constexpr int MaxMegabytes = 4096;

    struct Hit {
        int score = 0;
        int move = NoMove; // index into the position's listing
        int depth = 0;
        Bound bound = NoBound;
    };

    explicit TTable(int megabytes = DefaultMegabytes);

    void clear();
    // A table of about this many megabytes (a power of two buckets, the
    // largest that fits, 1 to MaxMegabytes), empty.
    void resize(int megabytes);
    // The size asked for.
    int megabytes() const { return requested; }
    // A new search: entries of earlier ones give way to its results first.
    void newSearch() { generation = quint8((generation + 1) & GenerationMask); }

    bool probe(quint64 key, Hit& hit) const;
    // Asks for key's bucket ahead of the probe.
    void prefetch(quint64 key) const { __builtin_prefetch(&buckets[key & mask]); }
    void store(quint64 key, int score, int move, int depth, Bound bound);

    // The position's key: its three sets and the side to move, mixed.
    static quint64 key(const Position& p);

    // Thousandths of the entries that hold a result of this search, from the first buckets.
    int permille() const;

private:
    static constexpr int Ways = 4;
    static constexpr quint8 GenerationMask = 0x3F;
    struct Entry {
        std::atomic<quint64> check{0}; // key ^ data
        std::atomic<quint64> data{0};
    };
    struct alignas(64) Bucket {
        Entry e[Ways];
    };
    static quint64 pack(int score, int move, int depth, Bound bound, quint8 generation);

    std::unique_ptr<Bucket[]> buckets;
    quint64 mask = 0;
    quint8 generation = 0;
    int requested = 0;
};

#endif
