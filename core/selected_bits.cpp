#include "core/selected_bits.h"

#include <vector>

#include "core/block_sums.h"
#include "core/keyed_generator.h"

namespace lumora {

larik SelectBlocksUnlessAll(std::string_view password, std::int32_t n, std::int32_t count, std::uint32_t& generator) {
    if (count > 0 && count == n) return larik(static_cast<std::size_t>(n), 1);
    return SelectBlocks(password, n, count, generator);
}

std::string ReadSelectedBits(const Raster& marked, const Raster& source, const BlockGrid& grid, Walk walk,
                             ChannelLayout layout, std::string_view password, std::int32_t count,
                             std::uint32_t& generator) {
    // No extraction reads the state its selection leaves (the adaptive
    // unscramble reseeds).
    const larik flags = SelectBlocksUnlessAll(password, grid.capacity, count, generator);
    const std::vector<std::uint32_t> walked = HandledPositions(grid, walk, flags);
    std::vector<std::uint8_t> handled(static_cast<std::size_t>(grid.positions()), 0);
    for (const std::uint32_t i : walked) handled[i] = 1;
    const std::vector<std::uint8_t> larger = CompareBlockSums(marked, source, grid, layout, handled);
    std::string bits;
    bits.reserve(walked.size());
    for (const std::uint32_t i : walked) bits.push_back(larger[i] != 0 ? '1' : '0');
    return bits;
}

}  // namespace lumora
