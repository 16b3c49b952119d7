// What every code path of the adaptive rewrite shares: the noise tables, the
// statistics from a block's sums, and the generator's jump-ahead constants.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "adaptive/block_rewrite.h"
#include "core/blocks/keyed_generator.h"

namespace lumora::adaptive_detail {

// R = Round(o * 10) with o = (max - min) * 0.1 held as a double, at least 1.0,
// for every span max - min; and Round(r / 10) for every draw r. Both are
// filled by the extended-precision formulas themselves, so a look-up gives
// exactly what computing the value each time would give.
extern const std::array<std::uint32_t, 256> kNoiseRange;
extern const std::array<std::uint8_t, 256> kNoiseValue;

// floor(x / d) by a multiply, for x < 2^16 and 1 <= d <= 256: with
// m = ceil(2^32 / d) = (2^32 + e) / d, e < d, x * m / 2^32 exceeds x / d by
// x * e / (d * 2^32) < 1 / d, which never reaches the next whole number.
inline constexpr std::array<std::uint64_t, 257> kReciprocal = [] {
    std::array<std::uint64_t, 257> t{};
    for (std::uint64_t d = 1; d < t.size(); ++d) t[d] = ((std::uint64_t{1} << 32) + d - 1) / d;
    return t;
}();

inline std::uint64_t SmallQuotient(std::uint64_t x, std::uint64_t d) { return (x * kReciprocal[d]) >> 32; }

// The statistics from the block's sum, extremes and upper set (the samples
// above the mean). Area is the sample count of the usual sizes (16, 64 or
// 256), a constant, so the mean takes a shift rather than a division; 0
// takes the count `area` at run time.
template <int Area>
inline BlockStatistics FinishStatistics(std::uint64_t total, int min, int max, std::uint64_t upperSum,
                                        std::uint64_t upperCount, int area) {
    const auto samplesCount = static_cast<std::uint64_t>(Area != 0 ? Area : area);
    BlockStatistics s;
    s.min = min;
    s.max = max;
    // Round(m) with ties to even, and ceil(m), from one quotient and remainder.
    const std::uint64_t meanFloor = total / samplesCount;
    const std::uint64_t meanRest = total % samplesCount;
    s.meanCeil = static_cast<int>(meanFloor + (meanRest != 0));
    s.roundedMean = static_cast<int>(
        meanFloor + (2 * meanRest > samplesCount || (2 * meanRest == samplesCount && (meanFloor & 1) != 0)));
    s.noiseRange = kNoiseRange[static_cast<std::size_t>(max - min)];
    if (upperCount == 0) {
        // Flat block: U and L are the undivided sums 0 and sum.
        s.aboveUpper = 1;
        s.atLeastUpper = 0;
        s.belowLower = static_cast<int>(total);
    } else {
        const std::uint64_t lower = total - upperSum;
        const std::uint64_t lowerCount = samplesCount - upperCount;
        std::uint64_t upperFloor, lowerFloor;
        if constexpr (Area != 0) {
            // The sums of the fixed sizes are below 2^16 and the counts at most 256.
            upperFloor = SmallQuotient(upperSum, upperCount);
            lowerFloor = SmallQuotient(lower, lowerCount);
        } else {
            upperFloor = upperSum / upperCount;
            lowerFloor = lower / lowerCount;
        }
        s.aboveUpper = static_cast<int>(upperFloor + 1);
        s.atLeastUpper = static_cast<int>(upperFloor + (upperFloor * upperCount != upperSum));
        s.belowLower = static_cast<int>(lowerFloor + (lowerFloor * lowerCount != lower));
    }
    return s;
}

// The generator k steps on: s -> kJump.mul[k] * s + kJump.add[k] (mod 2^32),
// for k = 0..256, the most noise samples a block of the usual sizes takes.
struct JumpAhead {
    std::array<std::uint32_t, 257> mul{};
    std::array<std::uint32_t, 257> add{};
};
inline constexpr JumpAhead kJump = [] {
    JumpAhead t;
    t.mul[0] = 1;
    t.add[0] = 0;
    for (std::size_t k = 1; k < t.mul.size(); ++k) {
        t.mul[k] = NextKeyedState(t.mul[k - 1]) - NextKeyedState(0);
        t.add[k] = NextKeyedState(t.add[k - 1]);
    }
    return t;
}();
static_assert(kJump.mul[3] * 0x9E3779B9u + kJump.add[3] == NextKeyedState(NextKeyedState(NextKeyedState(0x9E3779B9u))));

}  // namespace lumora::adaptive_detail
