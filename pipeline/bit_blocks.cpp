/*
 * Rebuilds where an extraction reads each bit. Blocks are chosen by password up to the grid's
 * capacity and walked column-first for DCT or row-first for the adaptive method. The adaptive
 * method then applies a keyed permutation. Each grid index is finally turned into the pixel corner
 * of its block.
 */
#include "pipeline/bit_blocks.h"

#include "core/blocks/block_sums.h"
#include "core/blocks/block_walk.h"
#include "core/blocks/keyed_generator.h"

namespace lumora {

std::vector<BlockPos> PayloadBitBlocks(const Raster& source, std::int32_t count, const MethodSettings& settings) {
    std::uint32_t generator = 0;  // every keyed step reseeds: no shared state is read or written
    const BlockGrid grid = BlockGrid::For(source.width(), source.height(), settings.block);
    const bool dct = settings.method == Method::Dct;
    const larik flags =
        SelectBlocks(dct ? settings.dct.password : settings.adaptive.blockPassword, grid.capacity, count, generator);
    const std::vector<std::uint32_t> walked = HandledPositions(grid, dct ? Walk::ColumnFirst : Walk::RowFirst, flags);
    std::vector<std::uint32_t> positions = walked;
    if (!dct) {
        // Decoded bit j is the raw bit read from walk step order[j].
        const std::vector<std::uint32_t> order =
            ScrambleOrder(settings.adaptive.watermarkPassword, static_cast<std::uint32_t>(walked.size()), generator);
        // For example, with order = {2, 0, 1} the positions become walked[2], walked[0],
        // walked[1].
        for (std::size_t j = 0; j < walked.size(); ++j) positions[j] = walked[order[j]];
    }
    std::vector<BlockPos> blocks;
    blocks.reserve(positions.size());
    for (const std::uint32_t i : positions) {
        // Grid indices are row-major: with 10 columns and block 8, i = 23 gives x = 24 and y = 16.
        blocks.push_back({static_cast<std::int32_t>(i % grid.cols) * grid.block,
                          static_cast<std::int32_t>(i / grid.cols) * grid.block});
    }
    return blocks;
}

}  // namespace lumora
