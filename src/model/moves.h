#ifndef TAVELO_MOVES_H
#define TAVELO_MOVES_H

#include "move.h"

#include <algorithm>
#include <memory>

// The moves of one position in listing order: a fixed array that spills to
// the heap only for the rare position with more moves, such as many flying
// kings or a capture with many paths.
class Moves {
public:
    static constexpr int Inline = 128;

    Moves() = default;
    Moves(const Moves& o) { *this = o; }
    Moves& operator=(const Moves& o)
    {
        if (this == &o)
            return *this;
        n = 0;
        reserve(o.n);
        std::copy(o.data(), o.data() + o.n, data());
        n = o.n;
        return *this;
    }

    int size() const { return n; }
    bool isEmpty() const { return n == 0; }
    void clear() { n = 0; }
    Move* data() { return heap ? heap.get() : items; }
    const Move* data() const { return heap ? heap.get() : items; }
    Move& operator[](int i) { return data()[i]; }
    const Move& operator[](int i) const { return data()[i]; }
    const Move* begin() const { return data(); }
    const Move* end() const { return data() + n; }

    // Inline: it is called for every move listed; the growth is the rare case.
    void append(const Move& m)
    {
        if (__builtin_expect(n == capacity, 0))
            reserve(2 * capacity);
        data()[n++] = m;
    }
    // Room for count more moves at the end, which the caller writes through
    // the pointer, all of them: for a listing that knows its length first.
    [[gnu::always_inline]] Move* extend(int count)
    {
        if (__builtin_expect(n + count > capacity, 0))
            reserve(std::max(2 * capacity, n + count));
        Move* end = data() + n;
        n += count;
        return end;
    }
    // Keeps the moves for which keep(m) holds, in their order.
    template <typename F>
    void keepIf(F keep)
    {
        Move* d = data();
        int k = 0;
        for (int i = 0; i < n; ++i)
            if (keep(d[i]))
                d[k++] = d[i];
        n = k;
    }

private:
    [[gnu::noinline]] void reserve(int want)
    {
        if (want <= capacity)
            return;
        std::unique_ptr<Move[]> bigger(new Move[want]);
        std::copy(data(), data() + n, bigger.get());
        heap = std::move(bigger);
        capacity = want;
    }

    Move items[Inline];
    std::unique_ptr<Move[]> heap;
    int n = 0;
    int capacity = Inline;
};

#endif
