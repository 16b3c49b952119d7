#include "core/selected_bits.h"

#include <vector>

#include "core/block_sums.h"
#include "core/handled_walk.h"
#include "core/keyed_generator.h"

namespace lumora {

std::vector<std::uint32_t> SelectedPositions(std::string_view password, const BlockGrid& grid, Walk walk,
                                             std::int32_t count, std::uint32_t& generator) {
    if (count > 0 && count == grid.capacity) return HandledPositionsOfAll(grid, walk, count);
    return HandledPositions(grid, walk, SelectBlocks(password, grid.capacity, count, generator));
}

std::string ReadSelectedBits(const Raster& marked, const Raster& source, const BlockGrid& grid, Walk walk,
                             ChannelLayout layout, std::string_view password, std::int32_t count,
                             std::uint32_t& generator) {
    if (count > 0 && count == grid.capacity) {
        // Every block selected: the walk is made twice over instead of being
        // stored, which spares four bytes a block of fresh memory.
        const auto all = [](std::int64_t) { return true; };
        std::vector<std::uint8_t> handled(static_cast<std::size_t>(grid.positions()), 0);
        std::size_t steps = 0;
        VisitHandledSteps(grid, walk, count, all, [&](std::uint32_t i) {
            handled[i] = 1;
            ++steps;
        });
        const std::vector<std::uint8_t> larger = CompareBlockSums(marked, source, grid, layout, handled);
        std::string bits;
        bits.reserve(steps);
        VisitHandledSteps(grid, walk, count, all, [&](std::uint32_t i) { bits.push_back(larger[i] != 0 ? '1' : '0'); });
        return bits;
    }
    // No extraction reads the state its selection leaves (the adaptive
    // unscramble reseeds).
    const std::vector<std::uint32_t> walked = SelectedPositions(password, grid, walk, count, generator);
    std::vector<std::uint8_t> handled(static_cast<std::size_t>(grid.positions()), 0);
    for (const std::uint32_t i : walked) handled[i] = 1;
    const std::vector<std::uint8_t> larger = CompareBlockSums(marked, source, grid, layout, handled);
    std::string bits;
    bits.reserve(walked.size());
    for (const std::uint32_t i : walked) bits.push_back(larger[i] != 0 ? '1' : '0');
    return bits;
}

}  // namespace lumora
