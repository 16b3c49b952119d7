#include "core/selected_bits.h"

#include <algorithm>
#include <vector>

#include "core/block_sums.h"
#include "core/handled_walk.h"
#include "core/keyed_generator.h"

namespace lumora {

namespace {

// At full capacity (0 < count == capacity) every block is selected, which is
// known without drawing.
bool AllSelected(const BlockGrid& grid, std::int32_t count) { return count > 0 && count == grid.capacity; }

// One bit from each of the walked positions, in that order.
std::string ReadWalkedBits(const Raster& marked, const Raster& source, const BlockGrid& grid, ChannelLayout layout,
                           const std::vector<std::uint32_t>& walked) {
    std::vector<std::uint8_t> handled(static_cast<std::size_t>(grid.positions()), 0);
    for (const std::uint32_t i : walked) handled[i] = 1;
    const std::vector<std::uint8_t> larger = CompareBlockSums(marked, source, grid, layout, handled);
    std::string bits;
    bits.reserve(walked.size());
    for (const std::uint32_t i : walked) bits.push_back(larger[i] != 0 ? '1' : '0');
    return bits;
}

}  // namespace

std::vector<std::uint32_t> SelectedPositions(std::string_view password, const BlockGrid& grid, Walk walk,
                                             std::int32_t count, std::uint32_t& generator) {
    if (AllSelected(grid, count)) return HandledPositionsOfAll(grid, walk, count);
    return HandledPositions(grid, walk, SelectBlocks(password, grid.capacity, count, generator));
}

std::string ReadSelectedBits(const Raster& marked, const Raster& source, const BlockGrid& grid, Walk walk,
                             ChannelLayout layout, std::string_view password, std::int32_t count,
                             std::uint32_t& generator) {
    if (AllSelected(grid, count)) {
        // Every step is handled when its block lies inside: the blocks are
        // compared without marking them, and the walk is made once, without
        // being stored.
        const std::vector<std::uint8_t> larger = CompareInsideBlockSums(marked, source, grid, layout);
        std::string bits;
        bits.reserve(static_cast<std::size_t>(std::min<std::int64_t>(grid.steps(walk), count)));
        VisitHandledSteps(
            grid, walk, count, [](std::int64_t) { return true; },
            [&](std::uint32_t i) { bits.push_back(larger[i] != 0 ? '1' : '0'); });
        return bits;
    }
    // No extraction reads the state its selection leaves (the adaptive
    // unscramble reseeds).
    return ReadWalkedBits(marked, source, grid, layout,
                          HandledPositions(grid, walk, SelectBlocks(password, grid.capacity, count, generator)));
}

}  // namespace lumora
