#ifndef TAVELO_HASHTABLE_H
#define TAVELO_HASHTABLE_H

#include "position.h"

#include <QtGlobal>

#include <vector>

// The positions one search has searched in its current iteration, with what
// the search stored for each. Open addressing with quadratic probing over at
// most ProbeLimit cells from the key's home slot; entries are never replaced
// within an iteration nor removed one by one. A probe compares the whole key
// first, the position only when the keys agree. A filter of short hashes of the
// positions stored tells at little cost that a position is certainly not in
// the table: its key then need not be computed at all.
class hashTable {
public:
    static constexpr int DefaultSize = 10003;
    static constexpr int ProbeLimit = 11;
    enum FindResult { Full = -1, Free = 0, Found = 1 };

    // What a node stores: its score, the absolute horizon of the iteration and
    // the window it was searched with.
    struct Stored {
        int score = 0;
        int alpha = 0;
        int parentAlpha = 0;
        int horizon = -1;
    };

    explicit hashTable(int size = DefaultSize);

    void clear();
    int size() const { return int(cells.size()); }
    int count() const { return used; }

    int find(const Position& p, unsigned int key, unsigned int& index) const;
    // Stores s for p unless the table is full along p's probe sequence, or
    // holds p from an iteration at least as deep.
    bool insert(const Position& p, unsigned int key, const Stored& s);
    const Stored& stored(unsigned int index) const { return cells[index].stored; }

    // False when the table certainly does not hold p.
    bool mayHold(const Position& p) const
    {
        const unsigned f = filterKey(p);
        const quint64 bits = filterBits(f);
        return !cells.empty() && (seen[f >> FilterBitBits] & bits) == bits;
    }
    // False when insert would certainly store nothing: the table is full and
    // does not hold p. A full table takes no new position.
    bool mayTake(const Position& p) const { return used < size() || mayHold(p); }

private:
    struct Slot {
        Position position;
        unsigned int key = 0;
        bool empty = true;
        Stored stored;
    };

    static bool same(const Position& a, const Position& b)
    {
        return a.samePosition(b);
    }
    // Which word of the filter a position marks and which FilterBitCount bits
    // in it: three bits to a position leave fewer false hits than one, and in
    // one word they cost one read.
    static unsigned filterKey(const Position& p);
    static constexpr int FilterWordBits = 11;
    static constexpr int FilterBitCount = 3;
    static constexpr int FilterBitBits = 6 * FilterBitCount;
    static quint64 filterBits(unsigned f)
    {
        quint64 bits = 0;
        for (int k = 0; k < FilterBitCount; ++k)
            bits |= quint64(1) << ((f >> (6 * k)) & 63);
        return bits;
    }

    std::vector<Slot> cells;
    int used = 0;
    quint64 seen[1 << FilterWordBits];
};

#endif
