// The figures are computed step by step in the x87 extended type and rounded
// to double where a step says so; the results depend on that precision.
#pragma once

#include <limits>

namespace lumora {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the metrics need long double with a 64-bit mantissa (x87 extended)");

}  // namespace lumora
