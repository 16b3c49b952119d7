// Embedding of the adaptive method.
//
// The bit string (already scrambled with the watermark password) is laid over
// the blocks that SelectBlocks chooses with the block password from the
// capacity n of the image; the k-th chosen block met by the row-first walk
// carries the k-th character ("1" a one bit, anything else a zero bit). Each
// carrying block is rewritten in place from its own statistics (see
// block_rewrite.h), and its noise continues the keyed generator sequence that
// the selection left. Blocks reaching past the image are never touched; the
// walk's repeated visits of the bottom-right block rewrite it again with the
// next bit. New sample values outside 0..255 are stored in the given mode
// (core/store_mode.h; saturated by default). Reads BlockSize. The same input
// always gives the same bytes.
//
// Throws RangeError when the raster has the wrong pixel format, the channel
// letter is not 'r', 'g' or 'b', or the bit string is longer than n; the
// raster is then unchanged.
//
// EmbedAdaptive8 and EmbedAdaptive24 read BlockSize and draw from the
// process-wide keyed generator; EmbedAdaptiveBlocks takes the grid, the
// selection and a generator state of the caller's and touches no
// process-wide value.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/blocks/block_grid.h"
#include "core/blocks/keyed_generator.h"
#include "core/raster.h"
#include "core/store_mode.h"

namespace lumora {

// 8-bit raster: the sample is the palette index.
void EmbedAdaptive8(Raster& image, std::string_view blockPassword, std::string_view bits,
                    StoreMode store = StoreMode::Saturate);

// 24-bit raster: only the byte of `channel` ('r', 'g' or 'b') is read and written.
void EmbedAdaptive24(Raster& image, std::string_view blockPassword, std::string_view bits, char channel,
                     StoreMode store = StoreMode::Saturate);

// Lays bits[k-1] over the k-th handled block of the row-first walk over
// `flags` (a selection on `grid`, the image's grid), in the 8-bit image or its
// `channel` byte. The noises continue from `generator`, which is left after
// the last of them: pass the state the selection left. Throws RangeError when
// the grid is not the image's, the channel is unknown or there are fewer bits
// than handled blocks; the image is then unchanged.
void EmbedAdaptiveBlocks(Raster& image, const BlockGrid& grid, char channel, const larik& flags, std::string_view bits,
                         std::uint32_t& generator, StoreMode store = StoreMode::Saturate);

// The same at the handled positions of that walk, computed by the caller with
// HandledPositions or PlacedPositions (core/blocks/block_walk.h) on `grid`: the k-th
// carries bits[k-1]. A position off the grid, in an earlier block row than
// the one before it, or whose block reaches past the image throws RangeError
// when the walk reaches it; blocks before it may then already be rewritten.
void EmbedAdaptiveBlocks(Raster& image, const BlockGrid& grid, char channel, std::span<const std::uint32_t> positions,
                         std::string_view bits, std::uint32_t& generator, StoreMode store = StoreMode::Saturate);

}  // namespace lumora
