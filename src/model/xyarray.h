#ifndef TAVELO_XYARRAY_H
#define TAVELO_XYARRAY_H

#include "xy.h"

#include <cstdlib>
#include <cstring>
#include <new>

// A growable array of squares with room for the common short paths inline,
// so listing and copying ordinary moves never touches the heap.
class XYArray {
public:
    static constexpr int InlineCapacity = 6;

    XYArray() = default;
    // The two squares of a quiet move, the most common array by far.
    XYArray(const XY& a, const XY& b) : n(2)
    {
        d[0] = a;
        d[1] = b;
    }
    XYArray(const XYArray& o) { assign(o); }
    XYArray& operator=(const XYArray& o)
    {
        if (this != &o) {
            n = 0;
            assign(o);
        }
        return *this;
    }
    ~XYArray()
    {
        if (d != buf())
            std::free(d);
    }

    int size() const { return n; }
    int count() const { return n; }
    bool isEmpty() const { return n == 0; }
    XY& operator[](int i) { return d[i]; }
    const XY& operator[](int i) const { return d[i]; }
    const XY& at(int i) const { return d[i]; }
    const XY& first() const { return d[0]; }
    const XY& last() const { return d[n - 1]; }
    XY* begin() { return d; }
    XY* end() { return d + n; }
    const XY* begin() const { return d; }
    const XY* end() const { return d + n; }

    void clear() { n = 0; }
    void resize(int len)
    {
        reserve(len);
        n = len;
    }
    void append(const XY& p)
    {
        reserve(n + 1);
        d[n++] = p;
    }
    // The two squares of a quiet move in place of what the array held: there
    // is always room for two.
    void setPair(const XY& a, const XY& b)
    {
        d[0] = a;
        d[1] = b;
        n = 2;
    }
    // Writes index i and cuts the array after it.
    void setAt(int i, const XY& p)
    {
        resize(i + 1);
        d[i] = p;
    }

    bool operator==(const XYArray& o) const
    {
        if (n != o.n)
            return false;
        for (int i = 0; i < n; ++i)
            if (d[i] != o.d[i])
                return false;
        return true;
    }

private:
    void reserve(int len)
    {
        // cap is never below InlineCapacity: short lengths need no look at it.
        if (len <= InlineCapacity || len <= cap)
            return;
        int newCap = cap * 2;
        if (newCap < len)
            newCap = len;
        XY* p = static_cast<XY*>(std::malloc(sizeof(XY) * newCap));
        if (!p)
            throw std::bad_alloc();
        std::memcpy(static_cast<void*>(p), d, sizeof(XY) * n);
        if (d != buf())
            std::free(d);
        d = p;
        cap = newCap;
    }
    void assign(const XYArray& o)
    {
        reserve(o.n);
        // Both arrays have room for InlineCapacity squares: a short array is
        // copied as that fixed block, which needs no call.
        if (o.n <= InlineCapacity)
            std::memcpy(static_cast<void*>(d), o.d, sizeof(XY) * InlineCapacity);
        else
            std::memcpy(static_cast<void*>(d), o.d, sizeof(XY) * o.n);
        n = o.n;
    }

    // Raw storage: squares are written before they are read, so a new array
    // costs no initialisation of its inline room.
    alignas(XY) unsigned char raw[sizeof(XY) * InlineCapacity];
    XY* buf() { return reinterpret_cast<XY*>(raw); }
    XY* d = buf();
    int n = 0;
    int cap = InlineCapacity;
};

#endif
