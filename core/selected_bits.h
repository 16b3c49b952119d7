// What both extraction methods do once their images are checked: select the
// blocks with the keyed generator, find the handled ones in walk order, and
// read one bit from each by comparing its sample sums in the two images.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/block_grid.h"
#include "core/keyed_generator.h"
#include "core/raster.h"

namespace lumora {

// HandledPositions (core/block_sums.h) of SelectBlocks's selection of
// `count` of the grid's capacity blocks, for callers that never read the
// generator state the selection leaves: at full capacity (0 < count ==
// capacity) every block is selected, which is known without drawing, so
// nothing is drawn and `generator` is left unchanged.
std::vector<std::uint32_t> SelectedPositions(std::string_view password, const BlockGrid& grid, Walk walk,
                                             std::int32_t count, std::uint32_t& generator);

// Selects `count` of the grid's capacity blocks with `password`
// (SelectedPositions, drawing from `generator`), and returns one
// character per handled step of `walk`, in walk order: "1" when the block's
// sample sum in `marked` exceeds its sum in `source`, "0" otherwise.
//
// Both images must have the grid's width and height and the same pixel
// format, and `layout` must come from LayoutFor for that format. Throws
// RangeError when count exceeds the capacity.
std::string ReadSelectedBits(const Raster& marked, const Raster& source, const BlockGrid& grid, Walk walk,
                             ChannelLayout layout, std::string_view password, std::int32_t count,
                             std::uint32_t& generator);

}  // namespace lumora
