#ifndef TAVELO_HASHTABLE_H
#define TAVELO_HASHTABLE_H

#include "board.h"

#include <QtGlobal>

// Positions searched in the current iteration, kept whole and compared square by
// square. Open addressing with quadratic probing over at most ProbeLimit slots;
// entries are never replaced within an iteration nor removed one by one. Each
// slot also keeps its position's whole key, so that a probe compares positions
// only when the keys agree: the boards are many cache lines, the keys few.
// Slots are filled through insert, which keeps the two together. A filter of
// short hashes of the positions stored tells at little cost that a position is
// certainly not in the table: its key then need not be computed at all.
class hashTable {
public:
    static constexpr int ProbeLimit = 11;
    enum FindResult { Full = -1, Free = 0, Found = 1 };

    explicit hashTable(int size);
    ~hashTable();
    hashTable(const hashTable&) = delete;
    hashTable& operator=(const hashTable&) = delete;

    void clear();
    unsigned int HKey(const board* b) const;
    int find(const board* b, unsigned int& index) const { return find(b, b->HKey(), index); }
    static bool areEqual(const board* a, const board* b);
    bool insert(const board* b) { return insert(b, b->HKey()); }
    // The same with the position's key, b->HKey(), already at hand.
    int find(const board* b, unsigned int key, unsigned int& index) const;
    bool insert(const board* b, unsigned int key);
    board* getBoard(int index) { return &Tboards[index]; }
    // False when the table certainly does not hold the position.
    bool mayHold(const board* b) const
    {
        const unsigned f = filterKey(b);
        const quint64 bits = filterBits(f);
        return size > 0 && (Tseen[f >> FilterBitBits] & bits) == bits;
    }
    // False when insert would certainly store nothing: the table is full and
    // does not hold the position. Entries stay until clear, so a full table
    // takes no new position, and the filter no longer changes.
    bool mayTake(const board* b) const { return count < size || mayHold(b); }
    // A short hash of what areEqual compares, for the filter: which word of
    // the filter a position marks, and which FilterBitCount bits in it. Three
    // bits to a position leave fewer false hits than one, and in one word they
    // cost one read.
    static unsigned filterKey(const board* b);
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

    int size;
    int count = 0;
    board* Tboards = nullptr;
    unsigned int* Tscore = nullptr;
    unsigned char* Tempty = nullptr;
    unsigned int* Tkey = nullptr;
    quint64 Tseen[1 << FilterWordBits];
};

// The table every engine shares, through AbstractEngine::pHT.
extern hashTable HT;

#endif
