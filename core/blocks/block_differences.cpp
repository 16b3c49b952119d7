/*
 * Computes, for each requested row-major grid index, the marked image's block sum minus the
 * source's block sum over one channel. It adds the samples one at a time. Every index is checked
 * against the grid and the image before its rows are read, so a single bad index throws RangeError
 * and no partial result is returned.
 */
#include "core/blocks/block_differences.h"

#include "core/blocks/raster_checks.h"
#include "core/errors.h"

namespace lumora {

std::vector<std::int32_t> BlockSumDifferences(const Raster& marked, const Raster& source, const BlockGrid& grid,
                                              ChannelLayout layout, const std::vector<std::uint32_t>& positions) {
    RequirePair(marked, source, marked.pixelFormat(), "Selisih blok");
    RequireGridOf(marked, grid);
    std::vector<std::int32_t> differences;
    differences.reserve(positions.size());
    const std::size_t stride = static_cast<std::size_t>(layout.stride);
    for (const std::uint32_t i : positions) {
        // cols <= 0 is rejected first because the index is then split by cols; an index at or past
        // cols*rows also throws.
        if (grid.cols <= 0 || i >= static_cast<std::uint64_t>(grid.positions())) throw RangeError("Blok di luar kisi");
        const BlockPos pos{static_cast<std::int32_t>(i % static_cast<std::uint32_t>(grid.cols)) * grid.block,
                           static_cast<std::int32_t>(i / static_cast<std::uint32_t>(grid.cols)) * grid.block};
        if (!grid.inside(pos)) throw RangeError("Blok di luar citra");
        // At most 256 samples of 255 each: the sums fit easily.
        std::int32_t difference = 0;
        // This is the block's first sample in each row: pixel column times stride plus channel
        // offset. For example, x=16, stride 3 and offset 2 give byte 50.
        const std::size_t first = static_cast<std::size_t>(pos.x) * stride + static_cast<std::size_t>(layout.offset);
        for (std::int32_t r = 0; r < grid.block; ++r) {
            const std::uint8_t* m = marked.row(pos.y + r).data() + first;
            const std::uint8_t* s = source.row(pos.y + r).data() + first;
            for (std::int32_t c = 0; c < grid.block; ++c) {
                difference += static_cast<std::int32_t>(m[static_cast<std::size_t>(c) * stride]) -
                              static_cast<std::int32_t>(s[static_cast<std::size_t>(c) * stride]);
            }
        }
        differences.push_back(difference);
    }
    return differences;
}

}  // namespace lumora
