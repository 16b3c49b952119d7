// The DCT embedding with a choice of arithmetic, for the tests and benchmarks
// that compare the fast computation with the literal one.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/blocks/block_grid.h"
#include "core/raster.h"
#include "core/store_mode.h"
#include "dct/fast_block.h"

namespace lumora::detail {

enum class DctArithmetic {
    Fast,     // double precision, byte-identical to Literal
    Literal,  // Dct2D and Idct2D exactly as written
};

// EmbedDctBlocks on the bytes `layout` picks out of each row (LayoutFor).
// Returns what the fast arithmetic did (all zero for Literal). The fast
// arithmetic splits the image's block rows over `workers` threads (0: one
// per processor for a large image, the calling thread alone for a small one);
// the bytes written are the same for any number.
FastBlockCounters EmbedDctBlocks(Raster& image, const BlockGrid& grid, ChannelLayout layout, const larik& flags,
                                 std::string_view bits, std::int32_t strength, DctArithmetic arithmetic,
                                 StoreMode store = StoreMode::Saturate, int workers = 0);

// The same at handled positions the caller has computed (as in the public
// overload).
FastBlockCounters EmbedDctBlocks(Raster& image, const BlockGrid& grid, ChannelLayout layout,
                                 std::span<const std::uint32_t> handled, std::string_view bits, std::int32_t strength,
                                 DctArithmetic arithmetic, StoreMode store = StoreMode::Saturate, int workers = 0);

}  // namespace lumora::detail
