/*
 * Maps a mask of lost pixels onto payload bits through the grid position each bit was read from.
 * ErasedBits checks the mask against the grid's image size and erases the unread bits. It then
 * asks BlockLost once per distinct position and copies that answer to every bit read there.
 */
#include "pipeline/erasures.h"

#include <algorithm>

#include "core/errors.h"

namespace lumora {

namespace {

bool BlockLost(const LostPixels& lost, std::int32_t x0, std::int32_t y0, std::int32_t block) {
    // Blocks are clipped to the mask's edge: a block of 8 at x0 = 60 in a 64-wide image scans only
    // x 60 to 63.
    const std::int32_t x1 = std::min(x0 + block, lost.width);
    const std::int32_t y1 = std::min(y0 + block, lost.height);
    for (std::int32_t y = y0; y < y1; ++y) {
        const std::uint8_t* row = lost.mask.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(lost.width);
        if (std::any_of(row + x0, row + x1, [](std::uint8_t m) { return m != 0; })) return true;
    }
    return false;
}

}  // namespace

std::vector<std::uint8_t> ErasedBits(const LostPixels& lost, const BlockGrid& grid,
                                     const std::vector<std::uint32_t>& positions, std::size_t count) {
    if (!lost.none() && (lost.width != grid.width || lost.height != grid.height ||
                         lost.mask.size() != static_cast<std::size_t>(lost.width) * static_cast<std::size_t>(lost.height))) {
        throw RangeError("Masker piksel hilang tidak sesuai dengan ukuran citra");
    }
    // All bits start erased and only the read prefix is cleared: count 10 with 7 positions leaves
    // bits 7 to 9 erased.
    std::vector<std::uint8_t> erased(count, 1);
    const std::size_t read = std::min(count, positions.size());
    std::fill_n(erased.begin(), read, 0);
    if (lost.none() || grid.cols <= 0) return erased;
    // Many bits may share nothing but their block's band; each block is looked at once.
    std::vector<std::int8_t> known(static_cast<std::size_t>(grid.positions()), -1);
    for (std::size_t j = 0; j < read; ++j) {
        std::int8_t& k = known[positions[j]];
        if (k < 0) {
            const BlockPos pos = grid.at(positions[j]);
            k = BlockLost(lost, pos.x, pos.y, grid.block) ? 1 : 0;
        }
        erased[j] = static_cast<std::uint8_t>(k);
    }
    return erased;
}

}  // namespace lumora
