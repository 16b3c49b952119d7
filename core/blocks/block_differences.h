// The signed difference of one channel's block sample sums between two
// images, at chosen grid positions: how far, and which way, a block of the
// watermarked image moved from the same block of the source. The extraction
// reads "1" exactly where the difference is positive; a difference of zero
// carries no information about the bit.
#pragma once

#include <cstdint>
#include <vector>

#include "core/blocks/block_grid.h"
#include "core/raster.h"

namespace lumora {

// result[j] = sum of the block at positions[j] (a row-major grid index) in
// `marked` minus its sum in `source`. Both images must have the grid's width
// and height and the same pixel format, `layout` must come from LayoutFor,
// and every position must be a block lying wholly inside; otherwise
// RangeError.
std::vector<std::int32_t> BlockSumDifferences(const Raster& marked, const Raster& source, const BlockGrid& grid,
                                              ChannelLayout layout, const std::vector<std::uint32_t>& positions);

}  // namespace lumora
