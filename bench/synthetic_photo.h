// Photograph-like test images for the benchmarks.
#pragma once

#include <cstdint>

#include "core/raster.h"

namespace lumora::bench {

// A stand-in for a photograph: fractal value noise with a roughly 1/f
// spectrum (smooth areas, textures and soft edges at every scale), a few
// smooth shapes (with `clipping`, one of them a highlight and one a shadow
// that clip at 255 and 0), a sky-like gradient and fine sensor noise.
// Channels share the structure with their own tint, as colour photographs do.
// The same arguments always give the same image.
Raster SyntheticPhoto(std::int32_t side, PixelFormat format, std::uint32_t seed, bool clipping = true);

}  // namespace lumora::bench
