/*
 * Counts the positions at which two equal-length bit strings differ and turns the count into a
 * percentage rounded to hundredths, dividing in long double.
 */
#include "metrics/bit_error.h"

#include <cstddef>

#include "core/errors.h"
#include "metrics/extended_precision.h"
#include "metrics/rounding.h"

namespace lumora {

double BitErrorPercent(std::string_view source, std::string_view extracted) {
    if (source.size() != extracted.size()) return -99.99;
    if (source.empty()) throw ArithmeticError("Invalid floating point operation");
    std::size_t differing = 0;
    for (std::size_t i = 0; i < source.size(); ++i) differing += source[i] != extracted[i];
    // Example: 3 of 8 positions differ, 0.375, which gives 37.5.
    const long double share = static_cast<long double>(differing) / static_cast<long double>(source.size());
    return RoundToHundredths(static_cast<double>(share * 100.0L));
}

}  // namespace lumora
