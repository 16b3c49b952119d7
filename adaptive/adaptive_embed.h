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
#pragma once

#include <string_view>

#include "core/raster.h"
#include "core/store_mode.h"

namespace lumora {

// 8-bit raster: the sample is the palette index.
void EmbedAdaptive8(Raster& image, std::string_view blockPassword, std::string_view bits,
                    StoreMode store = StoreMode::Saturate);

// 24-bit raster: only the byte of `channel` ('r', 'g' or 'b') is read and written.
void EmbedAdaptive24(Raster& image, std::string_view blockPassword, std::string_view bits, char channel,
                     StoreMode store = StoreMode::Saturate);

}  // namespace lumora
