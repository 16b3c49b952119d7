#include "adaptive/adaptive_embed.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "adaptive/block_rewrite.h"
#include "adaptive/block_samples.h"
#include "core/block_grid.h"
#include "core/errors.h"
#include "core/keyed_generator.h"

namespace lumora {

namespace {

using adaptive_detail::BlockSamples;

void RequireFormat(const Raster& image, PixelFormat format) {
    if (image.pixelFormat() != format) {
        const std::string bits = std::to_string(BitsPerPixel(format));
        throw RangeError("Penyisipan adaptif " + bits + " bit hanya untuk citra " + bits + " bit (citra ini " +
                         std::to_string(image.bitsPerPixel()) + " bit)");
    }
}

// Walks the grid row by row (no division per step) and hands the selected
// blocks that lie inside the image to RewriteBlocks a batch at a time, in walk
// order; steps past the last grid position stay at the bottom-right block.
void RewriteSelectedBlocks(Raster& image, const BlockGrid& grid, const larik& flags, ChannelLayout layout,
                           std::string_view bits) {
    const int block = grid.block;
    // A block wider or higher than the image is never inside it: nothing to do.
    if (block > image.width() || block > image.height()) return;
    if (std::int64_t{block} * block > std::numeric_limits<int>::max()) {
        throw RangeError("Ukuran blok " + std::to_string(block) + " terlalu besar");
    }
    const BlockSamples<std::uint8_t> samples(image.pixels(), image, layout, block);
    const std::size_t rowBytes = samples.rowBytes();

    constexpr std::size_t kBatch = 256;
    std::array<adaptive_detail::BlockJob, kBatch> batch;
    std::size_t queued = 0;
    std::size_t k = 0;
    const auto handle = [&](std::int32_t column, std::int32_t band) {
        const BlockPos pos{column * block, band * block};
        batch[queued++] = {samples.origin(pos, layout.stride) - layout.offset, bits[k++] == '1'};
        if (queued == kBatch) {
            adaptive_detail::RewriteBlocks({batch.data(), queued}, layout, block, rowBytes);
            queued = 0;
        }
    };

    const std::int64_t steps = std::min<std::int64_t>(grid.steps(Walk::RowFirst), std::ssize(flags));
    const std::int32_t insideColumns = std::min(grid.cols, image.width() / block);
    const std::int32_t insideBands = std::min(grid.rows, image.height() / block);
    std::int64_t j = 0;
    for (std::int32_t band = 0; band < grid.rows && j < steps; ++band) {
        for (std::int32_t column = 0; column < grid.cols && j < steps; ++column, ++j) {
            if (flags[static_cast<std::size_t>(j)] == 1 && column < insideColumns && band < insideBands) {
                handle(column, band);
            }
        }
    }
    const bool lastInside = grid.cols == insideColumns && grid.rows == insideBands;
    for (; j < steps; ++j) {
        if (flags[static_cast<std::size_t>(j)] == 1 && lastInside) handle(grid.cols - 1, grid.rows - 1);
    }
    adaptive_detail::RewriteBlocks({batch.data(), queued}, layout, block, rowBytes);
}

void EmbedAdaptive(Raster& image, std::string_view blockPassword, std::string_view bits, ChannelLayout layout) {
    const BlockGrid grid = BlockGrid::For(image.width(), image.height(), BlockSize);
    if (bits.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw RangeError("Watermark terlalu panjang: " + std::to_string(bits.size()) + " bit");
    }
    const auto count = static_cast<std::int32_t>(bits.size());
    const larik flags = SelectBlocks(blockPassword, grid.capacity, count);
    RewriteSelectedBlocks(image, grid, flags, layout, bits);
}

}  // namespace

void EmbedAdaptive8(Raster& image, std::string_view blockPassword, std::string_view bits) {
    RequireFormat(image, PixelFormat::Bit8);
    EmbedAdaptive(image, blockPassword, bits, LayoutFor(image, 'b' /* ignored for 8-bit */));
}

void EmbedAdaptive24(Raster& image, std::string_view blockPassword, std::string_view bits, char channel) {
    RequireFormat(image, PixelFormat::Bit24);
    EmbedAdaptive(image, blockPassword, bits, LayoutFor(image, channel));
}

}  // namespace lumora
