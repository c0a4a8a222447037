#include "hashtable.h"

#include "uiseam.h"

#include <new>

hashTable HT(10003);

hashTable::hashTable(int n) : size(n)
{
    Tboards = new (std::nothrow) board[n];
    Tscore = new (std::nothrow) unsigned int[n];
    Tempty = new (std::nothrow) unsigned char[n];
    if (!Tboards)
        uiInformation("hashTable ", "can NOT alloc Tboards");
    if (!Tscore)
        uiInformation("hashTable ", "can NOT alloc Tscore");
    if (!Tempty)
        uiInformation("hashTable ", "can NOT alloc Tempty");
    // Without all three arrays the table holds nothing: every lookup misses.
    if (!Tboards || !Tscore || !Tempty) {
        delete[] Tboards;
        delete[] Tscore;
        delete[] Tempty;
        Tboards = nullptr;
        Tscore = nullptr;
        Tempty = nullptr;
        size = 0;
    }
    clear();
}

hashTable::~hashTable()
{
    delete[] Tboards;
    delete[] Tscore;
    delete[] Tempty;
}

void hashTable::clear()
{
    for (int i = 0; i < size; ++i)
        Tempty[i] = 1;
    count = 0;
}

unsigned int hashTable::HKey(const board* b) const
{
    return b->HKey() % static_cast<unsigned int>(size);
}

int hashTable::find(const board* b, unsigned int& index) const
{
    if (size == 0)
        return Full;
    unsigned int s = HKey(b);
    for (int k = 0; k < ProbeLimit; ++k) {
        if (Tempty[s]) {
            index = s;
            return Free;
        }
        if (areEqual(&Tboards[s], b)) {
            index = s;
            return Found;
        }
        // s0 + k^2: each step adds the next odd number.
        s = (s + 2 * k + 1) % static_cast<unsigned int>(size);
    }
    return Full;
}

bool hashTable::areEqual(const board* a, const board* b)
{
    if (a->size != b->size)
        return false;
    if (a->whiteToMove != b->whiteToMove)
        return false;
    for (int x = 0; x < a->size; ++x)
        for (int y = 0; y < a->size; ++y)
            if ((a->cells[x][y] & CellPieceBits) != (b->cells[x][y] & CellPieceBits))
                return false;
    return true;
}

bool hashTable::insert(const board* b)
{
    unsigned int index = 0;
    const int r = find(b, index);
    if (r == Full)
        return false;
    board& slot = Tboards[index];
    if (r == Found && b->storedHorizon <= slot.storedHorizon)
        return false;
    Tempty[index] = 0;
    Tscore[index] = static_cast<unsigned int>(b->storedScore);
    if (r == Free) {
        ++count;
        slot = *b;
    }
    slot.storedScore = b->storedScore;
    slot.storedHorizon = b->storedHorizon;
    slot.storedAlpha = b->storedAlpha;
    slot.storedParentAlpha = b->storedParentAlpha;
    return true;
}
