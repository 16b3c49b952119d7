// Extraction of the adaptive method (non-blind).
//
// Selects the blocks exactly as the embedding did (block password, capacity n
// of the source image, count bits), walks them in the same row-first order and
// reads a 1 wherever the watermarked block's sample sum exceeds the source
// block's (equal sums read 0). The bits so read are unscrambled with the
// watermark password. Neither image is changed. Reads BlockSize.
//
// Throws RangeError when the two images differ in width, height or pixel
// format, have the wrong pixel format, the channel letter is not 'r', 'g',
// 'b' or 'l' (kLumaChannel: the sum of the three channels is read), or count
// exceeds n. count <= 0 gives the empty string.
//
// ExtractAdaptive8 and ExtractAdaptive24 read BlockSize and draw from the
// process-wide keyed generator; ExtractAdaptiveBits takes the grid and a
// generator state of the caller's and touches no process-wide value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/blocks/block_grid.h"
#include "core/blocks/block_walk.h"
#include "core/raster.h"

namespace lumora {

std::string ExtractAdaptive8(const Raster& source, const Raster& marked, std::string_view watermarkPassword,
                             std::string_view blockPassword, std::int32_t count);

std::string ExtractAdaptive24(const Raster& source, const Raster& marked, std::string_view watermarkPassword,
                              std::string_view blockPassword, std::int32_t count, char channel);

// The extraction of either format on `grid` (the images' grid), drawing from
// `generator`; 8-bit images ignore the channel. Same errors as above.
// `trace`, when given, receives where each decoded bit was read and the block
// difference it was read from: the walk unscrambled as the bits are.
std::string ExtractAdaptiveBits(const Raster& marked, const Raster& source, const BlockGrid& grid, char channel,
                                std::string_view watermarkPassword, std::string_view blockPassword, std::int32_t count,
                                std::uint32_t& generator, ReadTrace* trace = nullptr);

}  // namespace lumora
