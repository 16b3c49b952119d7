// Test images built in code. 8-bit images carry the grey palette, so they
// save and load like any grey BMP.
#pragma once

#include <cstdint>

#include "core/raster.h"

namespace lumora::testing {

enum class Texture {
    // Flat patches, ramps and noise, with patches of pure black and white and
    // of near-white: sample values that a watermark pushes past 0 or 255.
    Full,
    // The same patterns kept within 30..225: never near 0 or 255.
    Midtones,
    // Ramps and noise within 30..225 without the flat patches: every block
    // has texture, so every block of either method carries its bit.
    Busy,
};

// A width x height image (8-bit or 24-bit) of the given texture, the same for
// the same seed. In a 24-bit image each channel is shifted against the others.
Raster Textured(std::int32_t width, std::int32_t height, PixelFormat format, std::uint32_t seed,
                Texture texture = Texture::Full);

}  // namespace lumora::testing
