#include "attacks/seeded_noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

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
    static constexpr std::int16_t kStraddles = INT16_MIN;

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
            cells_[cell] =
                bounds_[outcome] >= end ? static_cast<std::int16_t>(lowest_ + static_cast<int>(outcome)) : kStraddles;
        }
    }

    // The outcome of a cell whose value is not kStraddles.
    int Settled(unsigned cell) const { return cells_[cell]; }
    bool Straddles(unsigned cell) const { return cells_[cell] == kStraddles; }

    // The outcome of a straddling cell, its lower bits taken from `rest`.
    int Resolve(unsigned cell, std::uint64_t rest) const {
        const std::uint64_t u = (std::uint64_t{cell} << kRestBits) | (rest >> (64 - kRestBits));
        std::size_t outcome = first_[cell];
        while (u >= bounds_[outcome]) ++outcome;
        return lowest_ + static_cast<int>(outcome);
    }

private:
    static constexpr int kRestBits = 63 - kCellBits;
    int lowest_ = 0;
    std::vector<std::uint64_t> bounds_;
    std::array<std::int16_t, std::size_t{1} << kCellBits> cells_{};
    std::array<std::uint16_t, std::size_t{1} << kCellBits> first_{};
};

}  // namespace

void AddRoundedGaussianNoise(std::uint8_t* samples, std::size_t count, double sigma, std::uint64_t seed) {
    const RoundedGaussian noise(sigma);
    const Stream cells(seed, 1);
    const Stream rests(seed, 2);
    // Five 12-bit cells from each draw; a straddling sample takes its lower
    // bits from a draw of its own.
    constexpr int kCellsPerDraw = 64 / RoundedGaussian::kCellBits;
    constexpr unsigned kCellMask = (1u << RoundedGaussian::kCellBits) - 1;
    std::size_t i = 0;
    for (std::uint64_t draw = 0; i < count; ++draw) {
        std::uint64_t bits = cells(draw);
        const std::size_t end = std::min(count, i + kCellsPerDraw);
        for (; i < end; ++i, bits >>= RoundedGaussian::kCellBits) {
            const auto cell = static_cast<unsigned>(bits & kCellMask);
            const int k = noise.Straddles(cell) ? noise.Resolve(cell, rests(i)) : noise.Settled(cell);
            samples[i] = static_cast<std::uint8_t>(std::clamp(int{samples[i]} + k, 0, 255));
        }
    }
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
