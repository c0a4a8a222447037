#ifndef TAVELO_FUZZCHECK_H
#define TAVELO_FUZZCHECK_H

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

// A broken property is a crash, so that the fuzzer keeps the input that showed it.
#define FUZZ_CHECK(cond, what)                                                                   \
    do {                                                                                         \
        if (!(cond)) {                                                                           \
            std::fprintf(stderr, "%s:%d: %s failed: %s\n", __FILE__, __LINE__, #cond,            \
                         qPrintable(QString(what)));                                             \
            std::abort();                                                                        \
        }                                                                                        \
    } while (false)

inline QByteArray fuzzBytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), int(size));
}

#endif
