// The adaptive method computed the slow, literal way: the walk stepped by
// hand, real means in extended precision stored as doubles, one Draw per noise
// sample, blocks read and written through ReadBlock/WriteBlock. The tests hold
// the fast routines to it byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/blocks/block_grid.h"
#include "core/raster.h"
#include "core/store_mode.h"

namespace lumora::testing {

// New values outside 0..255 are stored in the given mode (StoreSample).
void LiteralEmbed(Raster& image, std::string_view blockPassword, std::string_view bits, ChannelLayout layout,
                  StoreMode store = StoreMode::Saturate);

std::string LiteralExtract(const Raster& source, const Raster& marked, std::string_view watermarkPassword,
                           std::string_view blockPassword, std::int32_t count, ChannelLayout layout);

}  // namespace lumora::testing
