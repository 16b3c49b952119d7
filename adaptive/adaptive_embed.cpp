#include "adaptive/adaptive_embed.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "adaptive/block_rewrite.h"
#include "adaptive/block_samples.h"
#include "core/block_grid.h"
#include "core/block_sums.h"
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

// Hands the handled blocks of the row-first walk to RewriteBlocks a batch at
// a time, in walk order.
void RewriteSelectedBlocks(Raster& image, const BlockGrid& grid, const larik& flags, ChannelLayout layout,
                           std::string_view bits, StoreMode store) {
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
    const std::vector<std::uint32_t> positions = HandledPositions(grid, Walk::RowFirst, flags);
    // Row-first positions never decrease, so the band is found by stepping,
    // not by a division per block.
    std::int32_t band = 0;
    std::uint32_t bandStart = 0;
    for (std::size_t k = 0; k < positions.size(); ++k) {
        while (positions[k] - bandStart >= static_cast<std::uint32_t>(grid.cols)) {
            ++band;
            bandStart += static_cast<std::uint32_t>(grid.cols);
        }
        const BlockPos pos{static_cast<std::int32_t>(positions[k] - bandStart) * block, band * block};
        batch[queued++] = {samples.origin(pos, layout.stride) - layout.offset, bits[k] == '1'};
        if (queued == kBatch) {
            adaptive_detail::RewriteBlocks({batch.data(), queued}, layout, block, rowBytes, KeyedGenerator, store);
            queued = 0;
        }
    }
    adaptive_detail::RewriteBlocks({batch.data(), queued}, layout, block, rowBytes, KeyedGenerator, store);
}

void EmbedAdaptive(Raster& image, std::string_view blockPassword, std::string_view bits, ChannelLayout layout,
                   StoreMode store) {
    const BlockGrid grid = BlockGrid::For(image.width(), image.height(), BlockSize);
    if (bits.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw RangeError("Watermark terlalu panjang: " + std::to_string(bits.size()) + " bit");
    }
    const auto count = static_cast<std::int32_t>(bits.size());
    const larik flags = SelectBlocks(blockPassword, grid.capacity, count);
    RewriteSelectedBlocks(image, grid, flags, layout, bits, store);
}

}  // namespace

void EmbedAdaptive8(Raster& image, std::string_view blockPassword, std::string_view bits, StoreMode store) {
    RequireFormat(image, PixelFormat::Bit8);
    EmbedAdaptive(image, blockPassword, bits, LayoutFor(image, 'b' /* ignored for 8-bit */), store);
}

void EmbedAdaptive24(Raster& image, std::string_view blockPassword, std::string_view bits, char channel,
                     StoreMode store) {
    RequireFormat(image, PixelFormat::Bit24);
    EmbedAdaptive(image, blockPassword, bits, LayoutFor(image, channel), store);
}

}  // namespace lumora
