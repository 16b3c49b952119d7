// Small helpers shared by the DCT suites: filling rasters and blocks of
// pixel values.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "core/blocks/block_grid.h"
#include "core/raster.h"

namespace lumora::testing {

inline Raster Uniform(std::int32_t width, std::int32_t height, PixelFormat format, std::uint8_t value) {
    Raster image(width, height, format);
    for (auto& byte : image.pixels()) byte = value;
    return image;
}

inline Raster Noise(std::int32_t width, std::int32_t height, PixelFormat format, std::uint32_t seed) {
    Raster image(width, height, format);
    std::mt19937 random(seed);
    for (auto& byte : image.pixels()) byte = static_cast<std::uint8_t>(random());
    return image;
}

// A block of b x b pixel values, [r*b + c].
using Block = std::vector<std::uint8_t>;

}  // namespace lumora::testing
