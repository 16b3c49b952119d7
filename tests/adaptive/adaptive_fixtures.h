// Images and helpers shared by the adaptive method's tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/blocks/block_grid.h"
#include "core/raster.h"
#include "tests/support/random_bits.h"
#include "tests/support/test_images.h"

namespace lumora::testing {

// An 8-bit raster with sample(x, y) at every pixel.
Raster Gray(std::int32_t width, std::int32_t height, const std::function<int(int x, int y)>& sample);

// The `channel` bytes of a 24-bit raster as an 8-bit raster.
Raster ChannelPlane(const Raster& image, char channel);

// Sum of the samples of the B x B block at pos.
std::int64_t BlockSum(const Raster& image, BlockPos pos, ChannelLayout layout);

}  // namespace lumora::testing
