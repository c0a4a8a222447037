#ifndef TAVELO_HASHTABLE_H
#define TAVELO_HASHTABLE_H

#include "board.h"

// Positions searched in the current iteration, kept whole and compared square by
// square. Open addressing with quadratic probing over at most ProbeLimit slots;
// entries are never replaced within an iteration nor removed one by one.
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

    int size;
    int count = 0;
    board* Tboards = nullptr;
    unsigned int* Tscore = nullptr;
    unsigned char* Tempty = nullptr;
};

// The table every engine shares, through AbstractEngine::pHT.
extern hashTable HT;

#endif
