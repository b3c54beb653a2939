#pragma once

// What the conversion fuzzers share: a check that stops the run loudly (libFuzzer keeps the
// input that did it), and the outcome of reading a box's text.
#include "core/CalcError.h"
#include "core/PriceText.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define FUZZ_CHECK(cond, ...)                                                                  \
    do {                                                                                       \
        if (!(cond)) {                                                                         \
            std::fprintf(stderr, "%s:%d: property failed: %s\n  ", __FILE__, __LINE__, #cond); \
            std::fprintf(stderr, __VA_ARGS__);                                                 \
            std::fprintf(stderr, "\n");                                                        \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

namespace fuzz {

inline std::uint64_t bitsOf(double d)
{
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// A box's text as a calculator reads it: the double's bits, or the error box text.
struct Outcome {
    bool accepted = false;
    std::uint64_t bits = 0;
    QString message;

    bool operator==(const Outcome& o) const
    {
        return accepted == o.accepted && bits == o.bits && message == o.message;
    }
    QByteArray describe() const
    {
        return accepted ? QByteArray::number(qulonglong(bits), 16) : message.toUtf8();
    }
};

inline Outcome read(const QString& text, const QString& sep)
{
    Outcome out;
    try {
        out.bits = bitsOf(core::priceText(text, sep));
        out.accepted = true;
    } catch (const core::CalcError& e) {
        out.message = e.message();
    }
    return out;
}

// Full stop and comma change places.
inline QString swapSeparators(QString s)
{
    for (QChar& c : s) {
        if (c == QLatin1Char('.'))
            c = QLatin1Char(',');
        else if (c == QLatin1Char(','))
            c = QLatin1Char('.');
    }
    return s;
}

} // namespace fuzz
