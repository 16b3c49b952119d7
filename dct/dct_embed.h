// DCT embedding: hides one payload bit in each of `count` password-selected
// blocks of B x B pixels (B = BlockSize, core/blocks/block_grid.h).
//
// The blocks are selected with SelectBlocks(password, capacity, count) and met
// in the column-first walk; the k-th handled block carries bits[k-1]. A block
// reaching past the right or bottom edge is never handled and consumes no bit.
// Each handled block goes through Dct2D, its DC coefficient is lowered by the
// strength for a "0" and raised by it for any other character, and Idct2D
// brings it back; every pixel of the block is then stored as a byte in the
// given store mode (core/store_mode.h: by default a value below 0 stores 0 and
// one above 255 stores 255; StoreMode::Wrap keeps the low 8 bits, 256 becoming
// 0 and -1 becoming 255). EmbedDct24 works on one channel, 'r', 'g' or 'b', and
// leaves the other two bytes of each pixel untouched.
//
// The computation runs in double precision and gives byte for byte the image
// the literal extended-precision transform gives (fast_block.h).
//
// Throws RangeError when the image has the wrong pixel format, the channel
// letter is unknown, BlockSize is outside 1..16, fewer than `count` bits are
// given, or count exceeds the capacity; the image is then unchanged.
//
// EmbedDct8 and EmbedDct24 read BlockSize and draw the selection from the
// process-wide keyed generator. EmbedDctBlocks is what they do once the
// selection is made, with the block size in `grid`: it touches no
// process-wide value, so it may run on any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/blocks/block_grid.h"
#include "core/blocks/keyed_generator.h"
#include "core/raster.h"
#include "core/store_mode.h"

namespace lumora {

void EmbedDct8(Raster& image, std::int32_t strength, std::string_view bits, std::string_view password,
               std::int32_t count, StoreMode store = StoreMode::Saturate);

void EmbedDct24(Raster& image, std::int32_t strength, std::string_view bits, std::string_view password,
                std::int32_t count, char channel, StoreMode store = StoreMode::Saturate);

// Embeds bits[k-1] into the k-th handled block of the column-first walk over
// `flags` (a selection on `grid`, the grid of `image` at a block size of
// 1..16), into the 8-bit image or its `channel` byte. Throws RangeError when
// the grid is not the image's, the block size or the channel is not
// supported, or there are fewer bits than handled blocks; the image is then
// unchanged.
void EmbedDctBlocks(Raster& image, const BlockGrid& grid, char channel, const larik& flags, std::string_view bits,
                    std::int32_t strength, StoreMode store = StoreMode::Saturate);

// The same at the handled positions of that walk, computed by the caller with
// HandledPositions or PlacedPositions (core/blocks/block_walk.h) on `grid`: the k-th
// carries bits[k-1]. Also throws RangeError, before any pixel is written, for
// a position off the grid or whose block reaches past the image.
void EmbedDctBlocks(Raster& image, const BlockGrid& grid, char channel, std::span<const std::uint32_t> handled,
                    std::string_view bits, std::int32_t strength, StoreMode store = StoreMode::Saturate);

}  // namespace lumora
