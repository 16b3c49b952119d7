// Block-by-block comparison of one channel's integer sample sums in two
// images of the same shape, as both extraction methods read their bits: a
// handled block reads "1" when its sum in the watermarked image is larger than
// in the source image, "0" otherwise (also when equal).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/blocks/block_grid.h"
#include "core/blocks/keyed_generator.h"
#include "core/raster.h"

namespace lumora {

// Which code sums the blocks: the SSE2 byte sums where the build and the
// processor have them and SIMD is not switched off (cpu_features.h), or the
// portable loops (always available; the two give the same results).
enum class BlockSumPath { Fastest, Portable };

// For every grid position i (row-major: band * grid.cols + column) with
// handled[i] != 0, result[i] is 1 when the block's sample sum in `marked`
// exceeds the one in `source`; every other entry is 0. The caller reads the
// results in its own walk order.
//
// `marked` and `source` must have the same width, height and pixel format,
// `grid` must be that image's grid, `layout` must come from LayoutFor for
// that format, handled.size() must be grid.positions(), and every handled
// block must lie wholly inside the image; otherwise RangeError.
std::vector<std::uint8_t> CompareBlockSums(const Raster& marked, const Raster& source, const BlockGrid& grid,
                                           ChannelLayout layout, std::span<const std::uint8_t> handled,
                                           BlockSumPath path = BlockSumPath::Fastest);

// CompareBlockSums with every block that lies wholly inside the image handled,
// without a flag per block.
std::vector<std::uint8_t> CompareInsideBlockSums(const Raster& marked, const Raster& source, const BlockGrid& grid,
                                                 ChannelLayout layout, BlockSumPath path = BlockSumPath::Fastest);

}  // namespace lumora
