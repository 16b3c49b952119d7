// DCT extraction: reads back the bits EmbedDct8/EmbedDct24 hid, by comparing
// the watermarked image with the unmarked source image.
//
// The same blocks as in the embedding are selected (SelectBlocks with the
// watermarked image's capacity, the same count and password) and met in the
// same column-first walk, skipping blocks that reach past the image. Each
// handled block yields "1" when the sum of its samples in the watermarked
// image exceeds the sum in the source image, and "0" otherwise (also when they
// are equal). The sum is the block's DC coefficient up to the factor B, the
// coefficient the embedding shifted; comparing it, and not the mean of all
// coefficients, keeps the inverse transform's rounding noise out of the
// decision. ExtractDct24 reads one channel, 'r', 'g' or 'b', of both images, or
// with 'l' (kLumaChannel) the sum of all three.
//
// Throws RangeError when the images differ in width, height or pixel format,
// have the wrong format for the routine, the channel letter is unknown,
// BlockSize is outside 1..16, or count exceeds the capacity.
//
// ExtractDct8 and ExtractDct24 read BlockSize and draw the selection from the
// process-wide keyed generator; ExtractDctBits takes the grid and a generator
// state of the caller's and touches no process-wide value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/blocks/block_grid.h"
#include "core/blocks/block_walk.h"
#include "core/raster.h"

namespace lumora {

std::string ExtractDct8(const Raster& marked, const Raster& source, std::int32_t count, std::string_view password);

std::string ExtractDct24(const Raster& marked, const Raster& source, std::int32_t count, std::string_view password,
                         char channel);

// The extraction of either format on `grid` (the images' grid, block size
// 1..16), selecting with `password` from `generator`; 8-bit images ignore the
// channel. Same errors as above. `trace`, when given, receives where each
// decoded bit was read and the block difference it was read from.
std::string ExtractDctBits(const Raster& marked, const Raster& source, const BlockGrid& grid, char channel,
                           std::string_view password, std::int32_t count, std::uint32_t& generator,
                           ReadTrace* trace = nullptr);

}  // namespace lumora
