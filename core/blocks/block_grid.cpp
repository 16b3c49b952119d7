/*
 * Derives the grid from the image size with half-to-even rounding, maps walk steps to block
 * corners, and copies one channel of a block between a raster and an integer buffer.
 */
#include "core/blocks/block_grid.h"

#include "core/errors.h"

namespace lumora {

std::int32_t BlockSize = 8;

std::int64_t RoundQuotient(std::int64_t numerator, std::int64_t denominator) {
    std::int64_t q = numerator / denominator;
    const std::int64_t twiceRemainder = 2 * (numerator % denominator);
    // Ties go to the even quotient. 20/8 gives q=2 with twice the remainder equal to 8, a tie, so
    // it stays 2. 12/8 gives q=1, also a tie but odd, so it becomes 2. 13/8 rounds up because 10 >
    // 8.
    if (twiceRemainder > denominator || (twiceRemainder == denominator && (q & 1) != 0)) ++q;
    return q;
}

std::int32_t Capacity(std::int32_t width, std::int32_t height, std::int32_t block) {
    return static_cast<std::int32_t>(RoundQuotient(std::int64_t{width} * height, std::int64_t{block} * block));
}

BlockGrid BlockGrid::For(std::int32_t width, std::int32_t height, std::int32_t block) {
    if (width < 0 || height < 0 || block <= 0) throw RangeError("Ukuran citra atau blok tidak sah");
    BlockGrid g;
    g.width = width;
    g.height = height;
    g.block = block;
    // Rounding can add a partial column: width 12 with block 8 gives cols 2, and that second
    // column's blocks fail inside().
    g.cols = static_cast<std::int32_t>(RoundQuotient(width, block));
    g.rows = static_cast<std::int32_t>(RoundQuotient(height, block));
    g.capacity = Capacity(width, height, block);
    return g;
}

BlockPos BlockGrid::position(Walk walk, std::int64_t j) const {
    if (cols == 0 || rows == 0) return {0, 0};
    // Row-first steps beyond the grid stay at the bottom-right block. For example, 20 x 20 with
    // block 8 has 4 positions but capacity Round(6.25)=6.
    if (j >= positions()) return {(cols - 1) * block, (rows - 1) * block};
    if (walk == Walk::ColumnFirst) {
        // Column-first goes down each column before moving right: with rows=2, j=3 gives column 1,
        // row 1.
        return {static_cast<std::int32_t>(j / rows) * block, static_cast<std::int32_t>(j % rows) * block};
    }
    return {static_cast<std::int32_t>(j % cols) * block, static_cast<std::int32_t>(j / cols) * block};
}

ChannelLayout LayoutFor(const Raster& raster, char channel) {
    switch (raster.pixelFormat()) {
        case PixelFormat::Bit8: return {1, 0};
        case PixelFormat::Bit24: return {3, ChannelOffset(channel)};
        default: break;
    }
    throw RangeError("Hanya untuk citra 8 dan 24 bit");
}

ChannelLayout ReadLayoutFor(const Raster& raster, char channel) {
    if (channel == kLumaChannel && raster.pixelFormat() == PixelFormat::Bit24) return {3, 0, true};
    return LayoutFor(raster, channel);
}

void ReadBlock(const Raster& raster, BlockPos pos, int block, ChannelLayout layout, std::int32_t* out) {
    for (int r = 0; r < block; ++r) {
        const auto row = raster.row(pos.y + r);
        const std::size_t first = static_cast<std::size_t>(pos.x) * layout.stride + layout.offset;
        const std::size_t last = first + static_cast<std::size_t>(block - 1) * layout.stride;
        // Only each row's last sample is checked, and only when that row is reached, so rows
        // handled before a throw are already copied.
        if (last >= row.size()) throw RangeError("Blok di luar citra");
        for (int c = 0; c < block; ++c) out[r * block + c] = row[first + static_cast<std::size_t>(c) * layout.stride];
    }
}

void WriteBlock(Raster& raster, BlockPos pos, int block, ChannelLayout layout, const std::int64_t* in) {
    for (int r = 0; r < block; ++r) {
        const auto row = raster.row(pos.y + r);
        const std::size_t first = static_cast<std::size_t>(pos.x) * layout.stride + layout.offset;
        const std::size_t last = first + static_cast<std::size_t>(block - 1) * layout.stride;
        if (last >= row.size()) throw RangeError("Blok di luar citra");
        for (int c = 0; c < block; ++c) {
            // Values wrap rather than clamp: 256 is written as 0 and -1 as 255.
            row[first + static_cast<std::size_t>(c) * layout.stride] =
                static_cast<std::uint8_t>(static_cast<std::uint64_t>(in[r * block + c]) & 0xFFu);
        }
    }
}

}  // namespace lumora
