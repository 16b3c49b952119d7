#include "core/selected_bits.h"

#include <vector>

#include "core/block_sums.h"
#include "core/handled_walk.h"
#include "core/keyed_generator.h"

namespace lumora {

namespace {

// At full capacity (0 < count == capacity) every block is selected, which is
// known without drawing.
bool AllSelected(const BlockGrid& grid, std::int32_t count) { return count > 0 && count == grid.capacity; }

// One bit from each position `walk(visit)` visits, in that order; the walk is
// made twice, once to mark the blocks to compare and once to read them.
template <class WalkPositions>
std::string ReadWalkedBits(const Raster& marked, const Raster& source, const BlockGrid& grid, ChannelLayout layout,
                           WalkPositions walk) {
    std::vector<std::uint8_t> handled(static_cast<std::size_t>(grid.positions()), 0);
    std::size_t steps = 0;
    walk([&](std::uint32_t i) {
        handled[i] = 1;
        ++steps;
    });
    const std::vector<std::uint8_t> larger = CompareBlockSums(marked, source, grid, layout, handled);
    std::string bits;
    bits.reserve(steps);
    walk([&](std::uint32_t i) { bits.push_back(larger[i] != 0 ? '1' : '0'); });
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
        // The walk is made twice over instead of being stored, which spares
        // four bytes a block of fresh memory.
        return ReadWalkedBits(marked, source, grid, layout, [&](auto visit) {
            VisitHandledSteps(
                grid, walk, count, [](std::int64_t) { return true; }, visit);
        });
    }
    // No extraction reads the state its selection leaves (the adaptive
    // unscramble reseeds).
    const std::vector<std::uint32_t> walked =
        HandledPositions(grid, walk, SelectBlocks(password, grid.capacity, count, generator));
    return ReadWalkedBits(marked, source, grid, layout, [&](auto visit) {
        for (const std::uint32_t i : walked) visit(i);
    });
}

}  // namespace lumora
