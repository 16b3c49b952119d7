// Small pictures for the attack and robustness tests.
#pragma once

#include <cstdint>
#include <string>

#include "core/raster.h"

namespace lumora::test {

// Every sample `value` (8-bit rasters get the grey palette).
Raster FlatRaster(std::int32_t width, std::int32_t height, PixelFormat format, std::uint8_t value);

// A photograph-like picture: smooth shading with fine texture, samples well
// inside 0..255, different in each channel.
Raster TexturedRaster(std::int32_t width, std::int32_t height, PixelFormat format);

// `count` payload bits of a fixed pattern.
std::string PayloadBits(std::size_t count);

}  // namespace lumora::test
