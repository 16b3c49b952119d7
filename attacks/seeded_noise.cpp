#include "attacks/seeded_noise.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <vector>

#include "core/cpu_features.h"

#ifdef LUMORA_X86_SIMD
#include <immintrin.h>
#endif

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
[[gnu::target("avx2")]] __m256i Hash32Avx2(__m256i x, const Multipliers& multipliers) {
    x = _mm256_xor_si256(x, _mm256_srli_epi32(x, 16));
    x = _mm256_mullo_epi32(x, _mm256_set1_epi32(static_cast<int>(multipliers[0])));
    x = _mm256_xor_si256(x, _mm256_srli_epi32(x, 15));
    x = _mm256_mullo_epi32(x, _mm256_set1_epi32(static_cast<int>(multipliers[1])));
    return _mm256_xor_si256(x, _mm256_srli_epi32(x, 15));
}

// Sixteen samples at a time: the draws of two counters of eight lanes, the
// cells' outcomes gathered from the table, added and saturated by the
// packing instructions; straddling samples are then redone one by one as in
// the plain loop. Returns where it stopped.
[[gnu::target("avx2")]] std::size_t AddNoiseAvx2(std::uint8_t* samples, std::size_t count, const NoiseDraws& draws) {
    const std::int32_t* cells = draws.noise.Cells();
    const __m256i straddles = _mm256_set1_epi32(RoundedGaussian::kStraddles);
    const __m256i step = _mm256_set1_epi32(16);
    const __m256i key = _mm256_set1_epi32(static_cast<int>(draws.cellKey));
    __m256i low = _mm256_add_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), key);
    __m256i high = _mm256_add_epi32(_mm256_setr_epi32(8, 9, 10, 11, 12, 13, 14, 15), key);
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i uLow = Hash32Avx2(low, kCellMultipliers);
        const __m256i uHigh = Hash32Avx2(high, kCellMultipliers);
        const __m256i kLow = _mm256_i32gather_epi32(cells, _mm256_srli_epi32(uLow, kCellShift), 4);
        const __m256i kHigh = _mm256_i32gather_epi32(cells, _mm256_srli_epi32(uHigh, kCellShift), 4);
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
        const __m256i sumLow = _mm256_add_epi32(_mm256_cvtepu8_epi32(bytes), kLow);
        const __m256i sumHigh = _mm256_add_epi32(_mm256_cvtepu8_epi32(_mm_srli_si128(bytes, 8)), kHigh);
        // int32 -> int16 -> uint8 with saturation, the lanes back in order.
        const __m256i words = _mm256_permute4x64_epi64(_mm256_packs_epi32(sumLow, sumHigh), 0b11011000);
        const __m128i out = _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(samples + i), out);
        const int straddling = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(kLow, straddles))) |
                               (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(kHigh, straddles))) << 8);
        if (straddling != 0) {
            alignas(32) std::uint32_t u[16];
            alignas(16) std::uint8_t before[16];
            _mm256_store_si256(reinterpret_cast<__m256i*>(u), uLow);
            _mm256_store_si256(reinterpret_cast<__m256i*>(u + 8), uHigh);
            _mm_store_si128(reinterpret_cast<__m128i*>(before), bytes);
            for (unsigned left = static_cast<unsigned>(straddling); left != 0; left &= left - 1) {
                const int lane = std::countr_zero(left);
                samples[i + lane] = Saturated(before[lane] + draws.Straddling(u[lane], i + lane));
            }
        }
        low = _mm256_add_epi32(low, step);
        high = _mm256_add_epi32(high, step);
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
