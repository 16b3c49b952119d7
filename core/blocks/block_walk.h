// The walk over a block selection: which grid positions a walk handles (a
// step is handled when it is selected and its block lies wholly inside the
// image), whether every payload bit lands in a block of its own, and reading
// one bit from each handled block of a keyed selection.
//
// Grid positions are row-major indexes (band * grid.cols + column). Steps of
// the row-first walk past the last grid position repeat the bottom-right one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/blocks/block_grid.h"
#include "core/blocks/keyed_generator.h"
#include "core/errors.h"
#include "core/raster.h"

namespace lumora {

// Calls visit(position) for each grid position (row-major index) that
// HandledPositions gives for the first `selectedSteps` steps of `walk`, of
// which `selected(j)` picks the handled ones, in the same order. Throws
// RangeError when the grid has more positions than 32 bits index.
template <class Selected, class Visit>
void VisitHandledSteps(const BlockGrid& grid, Walk walk, std::int64_t selectedSteps, Selected selected, Visit visit) {
    const std::int64_t positions = grid.positions();
    if (positions > std::int64_t{UINT32_MAX}) {
        throw RangeError("Kisi blok " + std::to_string(grid.cols) + " x " + std::to_string(grid.rows) +
                         " terlalu besar");
    }
    const std::int64_t steps = std::min<std::int64_t>(grid.steps(walk), selectedSteps);
    const std::int32_t insideColumns = grid.block > 0 ? grid.width / grid.block : 0;
    const std::int32_t insideBands = grid.block > 0 ? grid.height / grid.block : 0;
    const auto inside = [&](std::int32_t column, std::int32_t band) {
        return column < insideColumns && band < insideBands;
    };
    std::int64_t j = 0;
    // Steps over the grid positions, counted without a division per step.
    if (walk == Walk::ColumnFirst) {
        for (std::int32_t c = 0; c < grid.cols && j < steps; ++c) {
            for (std::int32_t r = 0; r < grid.rows && j < steps; ++r, ++j) {
                if (selected(j) && inside(c, r)) visit(static_cast<std::uint32_t>(std::int64_t{r} * grid.cols + c));
            }
        }
    } else {
        for (std::int32_t r = 0; r < grid.rows && j < steps; ++r) {
            for (std::int32_t c = 0; c < grid.cols && j < steps; ++c, ++j) {
                if (selected(j) && inside(c, r)) visit(static_cast<std::uint32_t>(j));
            }
        }
    }
    // Row-first steps past the grid stay at the bottom-right block.
    const bool lastInside = positions > 0 && inside(grid.cols - 1, grid.rows - 1);
    for (; j < steps; ++j) {
        if (selected(j) && lastInside) visit(static_cast<std::uint32_t>(positions - 1));
    }
}

// Calls visit(pos) for every handled step in walk order: selected by flag j
// (steps beyond the flags count as not selected) and lying wholly inside.
template <class Visit>
void ForEachHandledBlock(const BlockGrid& grid, Walk walk, const larik& flags, Visit&& visit) {
    const std::int64_t steps = grid.steps(walk);
    const std::int64_t flagged = static_cast<std::int64_t>(flags.size());
    for (std::int64_t j = 0; j < steps && j < flagged; ++j) {
        if (flags[j] != 1) continue;
        const BlockPos pos = grid.position(walk, j);
        if (grid.inside(pos)) visit(pos);
    }
}

// True when each of `count` payload bits, selected by `flags` (a selection of
// `count` blocks from the grid's capacity), lands in a block of its own lying
// wholly inside the image.
bool AllBitsPlaced(const BlockGrid& grid, Walk walk, const larik& flags, std::int32_t count);

// The handled grid positions of that walk, as HandledPositions
// gives them, when every bit is placed; nullopt when one
// is not. For a caller that goes on to embed at those positions, so that the
// walk over the flags is made once.
std::optional<std::vector<std::uint32_t>> PlacedPositions(const BlockGrid& grid, Walk walk, const larik& flags,
                                                          std::int32_t count);

// The same for handled positions the caller has walked (HandledPositions of a
// selection of `count` blocks).
std::optional<std::vector<std::uint32_t>> PlacedPositions(const BlockGrid& grid, std::vector<std::uint32_t> handled,
                                                          std::int32_t count);

// The same for the selection of `count` blocks made with `password`; draws
// from the process-wide keyed generator (it reseeds, as every keyed routine
// does).
bool AllBitsPlaced(const BlockGrid& grid, Walk walk, std::string_view password, std::int32_t count);

// The grid positions (row-major indexes, as above) of the steps
// ForEachHandledBlock(grid, walk, flags, ...) visits, in the same order.
// Steps of the row-first walk past the last position repeat the bottom-right
// one. Throws RangeError when the grid has more positions than 32 bits index.
std::vector<std::uint32_t> HandledPositions(const BlockGrid& grid, Walk walk, const larik& flags);

// HandledPositions for a selection of every one of n blocks (a larik of n
// ones), without making one.
std::vector<std::uint32_t> HandledPositionsOfAll(const BlockGrid& grid, Walk walk, std::int32_t n);

// HandledPositions of SelectBlocks's selection of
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
//
// `trace`, when given, receives for each character (the same order) where it
// was read and the block-sum difference it was read from, for callers that
// tie a bit to its block or judge how much it says.
struct ReadTrace {
    std::vector<std::uint32_t> positions;    // grid positions (row-major indexes)
    std::vector<std::int32_t> differences;   // marked minus source; "1" exactly where positive
};
std::string ReadSelectedBits(const Raster& marked, const Raster& source, const BlockGrid& grid, Walk walk,
                             ChannelLayout layout, std::string_view password, std::int32_t count,
                             std::uint32_t& generator, ReadTrace* trace = nullptr);

}  // namespace lumora
