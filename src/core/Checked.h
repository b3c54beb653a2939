#pragma once

#include "core/CalcError.h"

#include <cmath>

// Arithmetic of the calculators: one formula is carried in 80-bit extended precision and
// rounded to a double when its result is stored. Faults are found by explicit checks on the
// operands and on the stored double, never by reading the processor's exception flags, which
// the compiler is free to reorder or drop.
namespace core {

using Extended = long double;

// Rounds a formula's extended result to the double it is stored as. A result too large for
// a double is an overflow; a NaN out of finite operands is an invalid operation.
inline double store(Extended value)
{
    const double stored = static_cast<double>(value);
    if (std::isnan(stored))
        throwInvalidOperation();
    if (std::isinf(stored))
        throwOverflow();
    return stored;
}

// Division with the platform's two faults: x / 0 for x != 0, and 0 / 0.
inline Extended divide(Extended dividend, Extended divisor)
{
    if (divisor == 0) {
        if (dividend == 0 || std::isnan(dividend))
            throwInvalidOperation();
        throwDivisionByZero();
    }
    return dividend / divisor;
}

} // namespace core
