/*
 * Builds deterministic test inputs, so that repeated calls give identical data. FlatRaster fills
 * every byte with one value. TexturedRaster computes each sample from a fixed formula of position
 * and channel. PayloadBits emits a fixed bit string. 8-bit rasters are given the grey palette
 * before their indices are written.
 */
#include "attack_fixtures.h"

#include <cmath>

namespace lumora::test {

Raster FlatRaster(std::int32_t width, std::int32_t height, PixelFormat format, std::uint8_t value) {
    Raster raster(width, height, format);
    if (format == PixelFormat::Bit8) raster.palette() = GreyPalette();
    for (auto& byte : raster.pixels()) byte = value;
    return raster;
}

Raster TexturedRaster(std::int32_t width, std::int32_t height, PixelFormat format) {
    Raster raster(width, height, format);
    if (format == PixelFormat::Bit8) raster.palette() = GreyPalette();
    // Bit24 holds three interleaved samples per pixel; every other format is written as one sample
    // per pixel.
    const int channels = format == PixelFormat::Bit24 ? 3 : 1;
    for (std::int32_t y = 0; y < height; ++y) {
        auto row = raster.row(y);
        for (std::int32_t x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                const double shade = 60 + 50 * std::sin((x + 7 * c) / 9.0) + 40 * std::cos((y - 3 * c) / 13.0);
                const int texture = static_cast<int>((x * 37 + y * 91 + c * 53) % 17) - 8;
                // The shade lies in -30..150, so adding 40 and the texture term (-8..8) gives
                // 2..198 and the cast never wraps.
                row[x * channels + c] = static_cast<std::uint8_t>(shade + 40 + texture);
            }
        }
    }
    return raster;
}

std::string PayloadBits(std::size_t count) {
    std::string bits;
    for (std::size_t i = 0; i < count; ++i) bits += ((i * 7 + i / 3) % 5) < 2 ? '1' : '0';
    return bits;
}

}  // namespace lumora::test
