#include "attacks/seeded_noise.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <vector>

#include "core/cpu_features.h"
#include "core/simd/vector_bytes.h"

namespace lumora::attack_detail {

namespace {

// splitmix64's finaliser: consecutive counters give independent-looking draws.
std::uint64_t Mix(std::uint64_t x) {
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// The draws of one use of a seed: the i-th is a function of the seed, the
// use and i only.
class Stream {
public:
    Stream(std::uint64_t seed, std::uint64_t use) : base_(Mix(Mix(seed) ^ use)) {}
    std::uint64_t operator()(std::uint64_t i) const { return Mix(base_ + (i + 1) * 0x9e3779b97f4a7c15ULL); }

private:
    std::uint64_t base_;
};

// A 32-bit mixing function (two multiplies, three shifts) that vector lanes
// compute as cheaply as one: a counter through it gives a sample's draw. The
// two multiplier pairs give two unrelated streams, one for every sample and
// one for the few that need more bits.
using Multipliers = std::array<std::uint32_t, 2>;
constexpr Multipliers kCellMultipliers = {0x21f0aaadu, 0x735a2d97u};
constexpr Multipliers kRestMultipliers = {0x7feb352du, 0x846ca68bu};

std::uint32_t Hash32(std::uint32_t x, const Multipliers& multipliers) {
    x ^= x >> 16;
    x *= multipliers[0];
    x ^= x >> 15;
    x *= multipliers[1];
    x ^= x >> 15;
    return x;
}

// The normal distribution rounded to whole numbers, as a table of outcomes
// lowest, lowest + 1, ... with their cumulative bounds in 63-bit fixed point:
// a uniform 63-bit draw u gives the first outcome whose bound is above u.
// Outcomes reach 13 sigma, beyond which the probability is below 2^-63, and
// stop at ±255, beyond which every sample saturates anyway.
//
// Most draws are settled by their top 12 bits alone: a table of 4096 cells
// gives the outcome of every cell that lies within one outcome, and for the
// few that straddle a bound the remaining bits decide.
class RoundedGaussian {
public:
    static constexpr int kCellBits = 12;
    static constexpr std::int32_t kStraddles = INT32_MIN;

    explicit RoundedGaussian(double sigma) {
        const int reach = static_cast<int>(std::min(255.0, std::ceil(13 * sigma)));
        lowest_ = -reach;
        const long double scale = 0x1p63L;
        for (int k = -reach; k < reach; ++k) {
            // Φ(x) from the tail on its own side, which keeps it accurate far out.
            const long double x = (k + 0.5L) / sigma / std::sqrt(2.0L);
            const long double below = x < 0 ? std::erfc(-x) / 2 : 1 - std::erfc(x) / 2;
            bounds_.push_back(static_cast<std::uint64_t>(std::min(scale, std::nearbyint(below * scale))));
        }
        bounds_.push_back(std::uint64_t{1} << 63);
        std::size_t outcome = 0;
        for (std::uint64_t cell = 0; cell < cells_.size(); ++cell) {
            const std::uint64_t start = cell << kRestBits;
            const std::uint64_t end = (cell + 1) << kRestBits;  // exclusive
            while (bounds_[outcome] <= start) ++outcome;
            first_[cell] = static_cast<std::uint16_t>(outcome);
            cells_[cell] = bounds_[outcome] >= end ? lowest_ + static_cast<int>(outcome) : kStraddles;
        }
    }

    // The outcome of each cell, or kStraddles.
    const std::int32_t* Cells() const { return cells_.data(); }

    // The outcome of a 63-bit draw whose cell straddles a bound.
    int Resolve(std::uint64_t u) const {
        std::size_t outcome = first_[u >> kRestBits];
        while (u >= bounds_[outcome]) ++outcome;
        return lowest_ + static_cast<int>(outcome);
    }

private:
    static constexpr int kRestBits = 63 - kCellBits;
    int lowest_ = 0;
    std::vector<std::uint64_t> bounds_;
    std::array<std::int32_t, std::size_t{1} << kCellBits> cells_{};
    std::array<std::uint16_t, std::size_t{1} << kCellBits> first_{};
};

// Sample i draws u = Hash32(i + cellKey), whose top 12 bits pick its cell. A
// straddling sample's 63-bit draw is u followed by 31 bits of
// Hash32(i + restKey) from the other stream.
struct NoiseDraws {
    const RoundedGaussian& noise;
    std::uint32_t cellKey;
    std::uint32_t restKey;

    int Straddling(std::uint32_t u, std::size_t i) const {
        const std::uint32_t rest = Hash32(static_cast<std::uint32_t>(i) + restKey, kRestMultipliers);
        return noise.Resolve((std::uint64_t{u} << 31) | (rest >> 1));
    }
};

constexpr int kCellShift = 32 - RoundedGaussian::kCellBits;

std::uint8_t Saturated(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

void AddNoisePlain(std::uint8_t* samples, std::size_t begin, std::size_t end, const NoiseDraws& draws) {
    const std::int32_t* cells = draws.noise.Cells();
    for (std::size_t i = begin; i < end; ++i) {
        const std::uint32_t u = Hash32(static_cast<std::uint32_t>(i) + draws.cellKey, kCellMultipliers);
        const std::int32_t k = cells[u >> kCellShift];
        samples[i] = Saturated(samples[i] + (k != RoundedGaussian::kStraddles ? k : draws.Straddling(u, i)));
    }
}

#ifdef LUMORA_X86_SIMD
// Hash32 of every 32-bit lane.
template <class V>
[[gnu::target("avx2"), gnu::always_inline]] inline typename V::Reg Hash32Lanes(typename V::Reg x,
                                                                               const Multipliers& multipliers) {
    x = V::Xor(x, V::ShiftRight32(x, 16));
    x = V::MulLow32(x, V::Splat32(multipliers[0]));
    x = V::Xor(x, V::ShiftRight32(x, 15));
    x = V::MulLow32(x, V::Splat32(multipliers[1]));
    return V::Xor(x, V::ShiftRight32(x, 15));
}

// Sixteen samples at a time: the draws of two counters of eight lanes, the
// cells' outcomes gathered from the table, added and saturated by the
// packing instructions; straddling samples are then redone one by one as in
// the plain loop. Returns where it stopped: the plain loop does the rest.
[[gnu::target("avx2")]] std::size_t AddNoiseAvx2(std::uint8_t* samples, std::size_t count, const NoiseDraws& draws) {
    using V = simd::Bytes32;
    using Half = V::Half;
    constexpr int kLanes = V::kBytes / 4;
    constexpr int kStep = Half::kBytes;  // samples a step: one 16-byte load of them
    static constexpr std::uint32_t kFirstCounters[kStep] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const std::int32_t* cells = draws.noise.Cells();
    const V::Reg straddles = V::Splat32(static_cast<std::uint32_t>(RoundedGaussian::kStraddles));
    const V::Reg step = V::Splat32(kStep);
    const V::Reg key = V::Splat32(draws.cellKey);
    V::Reg low = V::Add32(V::Load(kFirstCounters), key);
    V::Reg high = V::Add32(V::Load(kFirstCounters + kLanes), key);
    std::size_t i = 0;
    for (; i + kStep <= count; i += kStep) {
        const V::Reg uLow = Hash32Lanes<V>(low, kCellMultipliers);
        const V::Reg uHigh = Hash32Lanes<V>(high, kCellMultipliers);
        const V::Reg kLow = V::Gather32(cells, V::ShiftRight32(uLow, kCellShift));
        const V::Reg kHigh = V::Gather32(cells, V::ShiftRight32(uHigh, kCellShift));
        const Half::Reg bytes = Half::Load(samples + i);
        const V::Reg sums[2] = {V::Add32(V::WidenBytes32(bytes), kLow),
                                V::Add32(V::WidenBytes32(Half::ShiftBytesRight<kLanes>(bytes)), kHigh)};
        Half::Store(samples + i, V::PackLowBytes(sums));
        const unsigned straddling =
            V::SignMask32(V::Equal32(kLow, straddles)) | (V::SignMask32(V::Equal32(kHigh, straddles)) << kLanes);
        if (straddling != 0) {
            alignas(32) std::uint32_t u[kStep];
            alignas(16) std::uint8_t before[kStep];
            V::Store(u, uLow);
            V::Store(u + kLanes, uHigh);
            Half::Store(before, bytes);
            for (unsigned left = straddling; left != 0; left &= left - 1) {
                const int lane = std::countr_zero(left);
                samples[i + lane] = Saturated(before[lane] + draws.Straddling(u[lane], i + lane));
            }
        }
        low = V::Add32(low, step);
        high = V::Add32(high, step);
    }
    return i;
}
#endif

}  // namespace

bool NoisePathAvailable(NoisePath path) {
#ifdef LUMORA_X86_SIMD
    if (path == NoisePath::Avx2) return DetectedCpuFeatures().avx2;
#else
    if (path == NoisePath::Avx2) return false;
#endif
    return true;
}

void AddRoundedGaussianNoise(std::uint8_t* samples, std::size_t count, double sigma, std::uint64_t seed,
                             NoisePath path) {
    const RoundedGaussian noise(sigma);
    const std::uint64_t key = Mix(Mix(seed) ^ 1);
    const NoiseDraws draws{noise, static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32)};
    if (path == NoisePath::Fastest) path = HasAvx2() ? NoisePath::Avx2 : NoisePath::Plain;
    std::size_t done = 0;
#ifdef LUMORA_X86_SIMD
    if (path == NoisePath::Avx2) done = AddNoiseAvx2(samples, count, draws);
#endif
    AddNoisePlain(samples, done, count, draws);
}

void ScatterSaltAndPepper(std::uint8_t* samples, std::size_t pixels, int channels, double share, std::uint64_t seed) {
    if (!(share > 0)) return;
    const Stream draws(seed, 3);
    // The number of pixels passed over before the next one hit is geometric,
    // P(gap >= g) = (1 - share)^g, drawn by inversion: one draw per hit
    // pixel instead of one per pixel. Its lowest bit picks black or white.
    const double logMiss = share < 1 ? std::log1p(-share) : 0;
    std::size_t pixel = 0;
    for (std::uint64_t hit = 0; pixel < pixels; ++hit) {
        const std::uint64_t draw = draws(hit);
        if (share < 1) {
            const double u = static_cast<double>((draw >> 11) + 1) * 0x1p-53;  // (0, 1]
            const double gap = std::floor(std::log(u) / logMiss);
            if (!(gap < static_cast<double>(pixels - pixel))) break;
            pixel += static_cast<std::size_t>(gap);
        }
        std::fill_n(samples + pixel * static_cast<std::size_t>(channels), channels, (draw & 1) != 0 ? 255 : 0);
        ++pixel;
    }
}

}  // namespace lumora::attack_detail
