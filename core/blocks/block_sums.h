// Block-by-block comparison of one channel's integer sample sums in two
// images of the same shape, as both extraction methods read their bits: the
// signed difference of a handled block's sum in the watermarked image and in
// the source image. A block reads "1" when it is positive, "0" otherwise (also
// when equal); a difference of zero carries no information about the bit.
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
// handled[i] != 0, result[i] is the block's sample sum in `marked` minus the
// one in `source`; every other entry is 0. The caller reads the results in its
// own walk order.
//
// `marked` and `source` must have the same width, height and pixel format,
// `grid` must be that image's grid, `layout` must come from LayoutFor or
// ReadLayoutFor for that format (a summed layout compares the sums of all
// three channels), handled.size() must be grid.positions(), and every handled
// block must lie wholly inside the image; otherwise RangeError.
std::vector<std::int32_t> BlockSumDifferences(const Raster& marked, const Raster& source, const BlockGrid& grid,
                                              ChannelLayout layout, std::span<const std::uint8_t> handled,
                                              BlockSumPath path = BlockSumPath::Fastest);

// BlockSumDifferences with every block that lies wholly inside the image
// handled, without a flag per block.
std::vector<std::int32_t> InsideBlockSumDifferences(const Raster& marked, const Raster& source, const BlockGrid& grid,
                                                    ChannelLayout layout, BlockSumPath path = BlockSumPath::Fastest);

// BlockSumDifferences as the bits it reads: 1 where the difference is positive.
std::vector<std::uint8_t> CompareBlockSums(const Raster& marked, const Raster& source, const BlockGrid& grid,
                                           ChannelLayout layout, std::span<const std::uint8_t> handled,
                                           BlockSumPath path = BlockSumPath::Fastest);

}  // namespace lumora
