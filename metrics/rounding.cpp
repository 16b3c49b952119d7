#include "metrics/rounding.h"

#include <cmath>
#include <cstdint>

#include "metrics/extended_precision.h"

namespace lumora {

double RoundToHundredths(double x) {
    const double f = static_cast<double>(1.0L / 100.0L);
    const long double q = static_cast<long double>(x) / f;
    // The whole number must fit a 64-bit integer; beyond that a double has no
    // fractional digits left to round.
    constexpr long double kLimit = 9223372036854775807.0L;
    if (!std::isfinite(q) || std::fabs(q) >= kLimit) return x;
    const auto k = static_cast<std::int64_t>(std::nearbyint(q));
    return static_cast<double>(static_cast<long double>(k) * f);
}

}  // namespace lumora
