#include "hashtable.h"

#include "uiseam.h"

#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

hashTable HT(10003);

hashTable::hashTable(int n) : size(n)
{
    Tboards = new (std::nothrow) board[n];
    Tscore = new (std::nothrow) unsigned int[n];
    Tempty = new (std::nothrow) unsigned char[n];
    Tkey = new (std::nothrow) unsigned int[n]();
    if (!Tboards)
        uiInformation("hashTable ", "can NOT alloc Tboards");
    if (!Tscore)
        uiInformation("hashTable ", "can NOT alloc Tscore");
    if (!Tempty)
        uiInformation("hashTable ", "can NOT alloc Tempty");
    if (!Tkey)
        uiInformation("hashTable ", "can NOT alloc Tkey");
    // Without all the arrays the table holds nothing: every lookup misses.
    if (!Tboards || !Tscore || !Tempty || !Tkey) {
        delete[] Tboards;
        delete[] Tscore;
        delete[] Tempty;
        delete[] Tkey;
        Tboards = nullptr;
        Tscore = nullptr;
        Tempty = nullptr;
        Tkey = nullptr;
        size = 0;
    }
    clear();
}

hashTable::~hashTable()
{
    delete[] Tboards;
    delete[] Tscore;
    delete[] Tempty;
    delete[] Tkey;
}

void hashTable::clear()
{
    for (int i = 0; i < size; ++i)
        Tempty[i] = 1;
    std::memset(Tseen, 0, sizeof Tseen);
    count = 0;
}

namespace {

// The bytes of the cell table areEqual and filterKey compare for a board size:
// the piece bits of the cells inside the board.
struct CellMask {
    alignas(16) unsigned char bytes[MaxBoardSize * MaxBoardSize];
};

constexpr CellMask cellMask(int size)
{
    CellMask m{};
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y)
            m.bytes[x * MaxBoardSize + y] = CellPieceBits;
    return m;
}

constexpr CellMask cellMasks[MaxBoardSize + 1] = {
    cellMask(0), cellMask(1), cellMask(2),  cellMask(3),  cellMask(4),  cellMask(5), cellMask(6),
    cellMask(7), cellMask(8), cellMask(9), cellMask(10), cellMask(11), cellMask(12)};

static_assert(sizeof(board::cells) == sizeof(CellMask::bytes), "the cell table is one block");

} // namespace

// The piece bits of the cells inside the board with the side to move and the
// size; equal for positions areEqual finds equal. The piece bits fill the low
// half of a byte, so two 16-byte blocks of the cell table go into one; the ten
// 64-bit words that makes, each with its own odd multiplier, are summed and
// mixed.
unsigned hashTable::filterKey(const board* b)
{
    static constexpr quint64 Odd[10] = {
        0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0xD6E8FEB86659FD93ull,
        0xA0761D6478BD642Full, 0xE7037ED1A0B428DBull, 0x8EBC6AF09C88C6E3ull, 0x589965CC75374CC3ull,
        0x1D8E4E27C47D124Full, 0xC2B2AE3D27D4EB4Full};
    const int n = b->size < 0 ? 0 : (b->size > MaxBoardSize ? MaxBoardSize : b->size);
    const unsigned char* p = &b->cells[0][0];
    const unsigned char* m = cellMasks[n].bytes;
    quint64 words[10];
#if defined(__SSE2__)
    const auto block = [&](int i) {
        return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)),
                             _mm_load_si128(reinterpret_cast<const __m128i*>(m + 16 * i)));
    };
    for (int k = 0; k < 5; ++k) {
        __m128i v = block(2 * k);
        if (k < 4)
            v = _mm_or_si128(v, _mm_slli_epi16(block(2 * k + 1), 4));
        words[2 * k] = quint64(_mm_cvtsi128_si64(v));
        words[2 * k + 1] = quint64(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
    }
#else
    std::memset(words, 0, sizeof words);
    for (int i = 0; i < MaxBoardSize * MaxBoardSize; ++i) {
        const int inBlock = i % 16;
        const int shift = (i / 16) % 2 * 4 + inBlock % 8 * 8;
        words[i / 32 * 2 + inBlock / 8] |= quint64(p[i] & m[i]) << shift;
    }
#endif
    quint64 h = quint64(b->whiteToMove ? 1 : 0) | (quint64(n) << 1);
    for (int k = 0; k < 10; ++k)
        h += words[k] * Odd[k];
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return unsigned(h >> (64 - FilterWordBits - FilterBitBits));
}

unsigned int hashTable::HKey(const board* b) const
{
    return b->HKey() % static_cast<unsigned int>(size);
}

int hashTable::find(const board* b, unsigned int key, unsigned int& index) const
{
    if (size == 0)
        return Full;
    unsigned int s = key % static_cast<unsigned int>(size);
    for (int k = 0; k < ProbeLimit; ++k) {
        if (Tempty[s]) {
            index = s;
            return Free;
        }
        if (Tkey[s] == key && areEqual(&Tboards[s], b)) {
            index = s;
            return Found;
        }
        // s0 + k^2: each step adds the next odd number.
        s = (s + 2 * k + 1) % static_cast<unsigned int>(size);
    }
    return Full;
}

// The cells compared as 16 bytes at a time under the size's mask; the same
// answer as comparing them square by square.
bool hashTable::areEqual(const board* a, const board* b)
{
    if (a->size != b->size)
        return false;
    if (a->whiteToMove != b->whiteToMove)
        return false;
    if (a->size < 0 || a->size > MaxBoardSize)
        return false;
    const unsigned char* p = &a->cells[0][0];
    const unsigned char* q = &b->cells[0][0];
    const unsigned char* m = cellMasks[a->size].bytes;
    constexpr int n = MaxBoardSize * MaxBoardSize;
#if defined(__SSE2__)
    static_assert(n % 16 == 0, "the table is a whole number of 16-byte blocks");
    __m128i diff = _mm_setzero_si128();
    for (int i = 0; i < n; i += 16) {
        const __m128i x = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + i)));
        diff = _mm_or_si128(diff, _mm_and_si128(x, _mm_load_si128(reinterpret_cast<const __m128i*>(m + i))));
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(diff, _mm_setzero_si128())) == 0xFFFF;
#else
    for (int i = 0; i < n; ++i)
        if ((p[i] ^ q[i]) & m[i])
            return false;
    return true;
#endif
}

bool hashTable::insert(const board* b, unsigned int key)
{
    unsigned int index = 0;
    const int r = find(b, key, index);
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
        Tkey[index] = key;
        const unsigned f = filterKey(b);
        Tseen[f >> FilterBitBits] |= filterBits(f);
    }
    slot.storedScore = b->storedScore;
    slot.storedHorizon = b->storedHorizon;
    slot.storedAlpha = b->storedAlpha;
    slot.storedParentAlpha = b->storedParentAlpha;
    return true;
}
