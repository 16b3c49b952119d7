#include "metrics/image_metrics.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/errors.h"
#include "metrics/extended_precision.h"
#include "metrics/rounding.h"

namespace lumora {
namespace {

std::string SizeText(const Raster& image) {
    return std::to_string(image.width()) + "x" + std::to_string(image.height());
}

void RequireComparable(const Raster& a, const Raster& b) {
    if (a.width() != b.width() || a.height() != b.height()) {
        throw RangeError("Ukuran kedua citra berbeda (" + SizeText(a) + " dan " + SizeText(b) +
                         "); PSNR tidak dapat dihitung");
    }
    const PixelFormat format = a.pixelFormat();
    if (format != b.pixelFormat()) {
        throw RangeError("Format piksel kedua citra berbeda (" + std::to_string(a.bitsPerPixel()) + " bit dan " +
                         std::to_string(b.bitsPerPixel()) + " bit); PSNR tidak dapat dihitung");
    }
    if (format != PixelFormat::Bit8 && format != PixelFormat::Bit24) {
        throw RangeError("PSNR hanya untuk citra 8 dan 24 bit");
    }
}

// Sum of squared byte differences of one row. The bytes go in fixed groups
// of 64, a loop the compiler vectorises at every optimisation level; each term
// is at most 255^2, so a group's sum fits 32 bits. The total is kept in 64 bits.
std::uint64_t RowSquaredError(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    constexpr std::size_t kGroup = 64;
    const std::size_t whole = a.size() - a.size() % kGroup;
    std::uint64_t total = 0;
    for (std::size_t start = 0; start < whole; start += kGroup) {
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < kGroup; ++i) {
            const int d = int{a[start + i]} - int{b[start + i]};
            group += static_cast<std::uint32_t>(d * d);
        }
        total += group;
    }
    for (std::size_t i = whole; i < a.size(); ++i) {
        const int d = int{a[i]} - int{b[i]};
        total += static_cast<std::uint64_t>(d * d);
    }
    return total;
}

}  // namespace

double mse(const Raster& a, const Raster& b) {
    RequireComparable(a, b);
    // The sum of integers is exact in a double for every 32-bit pixel count,
    // so summing in 64-bit integers gives the same value.
    std::uint64_t sum = 0;
    for (std::int32_t y = 0; y < a.height(); ++y) sum += RowSquaredError(a.row(y), b.row(y));
    const std::int64_t samples = std::int64_t{a.width()} * a.height() * (a.pixelFormat() == PixelFormat::Bit24 ? 3 : 1);
    if (samples == 0) throw RangeError("Citra kosong; PSNR tidak dapat dihitung");
    return static_cast<double>(static_cast<long double>(static_cast<double>(sum)) / static_cast<long double>(samples));
}

double psnr(const Raster& a, const Raster& b) {
    const double e = mse(a, b);
    if (e == 0.0) return std::numeric_limits<double>::infinity();
    const long double ratio = 255.0L / std::sqrt(static_cast<long double>(e));
    const long double p = 20.0L * std::log10(ratio);
    return RoundToHundredths(static_cast<double>(p));
}

}  // namespace lumora
