#include "hashtable.h"

#include <cstring>

hashTable::hashTable(int n) : cells(n > 0 ? n : 0)
{
    clear();
}

void hashTable::clear()
{
    for (Slot& s : cells)
        s.empty = true;
    std::memset(seen, 0, sizeof seen);
    used = 0;
}

unsigned hashTable::filterKey(const Position& p)
{
    auto mix = [](quint64 h) {
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
        return h;
    };
    quint64 h = quint64(p.whiteToMove ? 1 : 0) | (quint64(p.size) << 1);
    h += quint64(p.white) * 0x9E3779B97F4A7C15ull + quint64(p.white >> 64) * 0x94D049BB133111EBull;
    h += quint64(p.black) * 0xD6E8FEB86659FD93ull + quint64(p.black >> 64) * 0xA0761D6478BD642Full;
    h += quint64(p.kings) * 0xE7037ED1A0B428DBull + quint64(p.kings >> 64) * 0x8EBC6AF09C88C6E3ull;
    return unsigned(mix(h) >> (64 - FilterWordBits - FilterBitBits));
}

int hashTable::find(const Position& p, unsigned int key, unsigned int& index) const
{
    const unsigned int n = unsigned(cells.size());
    if (n == 0)
        return Full;
    unsigned int s = key % n;
    for (int k = 0; k < ProbeLimit; ++k) {
        const Slot& slot = cells[s];
        if (slot.empty) {
            index = s;
            return Free;
        }
        if (slot.key == key && same(slot.position, p)) {
            index = s;
            return Found;
        }
        // s0 + k^2: each step adds the next odd number.
        s = (s + 2 * k + 1) % n;
    }
    return Full;
}

bool hashTable::insert(const Position& p, unsigned int key, const Stored& st)
{
    unsigned int index = 0;
    const int r = find(p, key, index);
    if (r == Full)
        return false;
    Slot& slot = cells[index];
    if (r == Found && st.horizon <= slot.stored.horizon)
        return false;
    if (r == Free) {
        ++used;
        slot.empty = false;
        slot.position = p;
        slot.key = key;
        const unsigned f = filterKey(p);
        seen[f >> FilterBitBits] |= filterBits(f);
    }
    slot.stored = st;
    return true;
}
