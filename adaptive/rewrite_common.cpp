/*
 * Fills the two noise lookup tables at static initialisation, computing each entry with the
 * long-double formulas themselves.
 */
#include "adaptive/rewrite_common.h"

#include <cmath>

namespace lumora::adaptive_detail {

const std::array<std::uint32_t, 256> kNoiseRange = [] {
    std::array<std::uint32_t, 256> t{};
    for (int span = 0; span < 256; ++span) {
        double spread = static_cast<double>(static_cast<long double>(span) * 0.1L);
        // Spans 0..9 give a spread below 1, which is clamped to 1.0, so their range is 10. Span 37
        // gives 3.7 and a range of 37.
        if (spread < 1.0) spread = 1.0;
        t[static_cast<std::size_t>(span)] =
            static_cast<std::uint32_t>(std::nearbyint(static_cast<long double>(spread) * 10.0L));
    }
    return t;
}();

const std::array<std::uint8_t, 256> kNoiseValue = [] {
    std::array<std::uint8_t, 256> t{};
    for (int draw = 0; draw < 256; ++draw) {
        // Under the default rounding mode, ties go to even: draw 25 gives 2, and draw 26 gives 3.
        t[static_cast<std::size_t>(draw)] =
            static_cast<std::uint8_t>(std::nearbyint(static_cast<long double>(draw) / 10.0L));
    }
    return t;
}();

}  // namespace lumora::adaptive_detail
