// The walk over a block selection, step by step: which grid positions a walk
// handles, for the routines that store them (HandledPositions) and those that
// only need to visit them once or twice.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/block_grid.h"
#include "core/errors.h"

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

}  // namespace lumora
