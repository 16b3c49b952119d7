/*
 * Embeds a bit string into an 8-bit raster or one channel of a 24-bit raster by rewriting selected
 * blocks in place. The two format entry points check the pixel format, build the grid from
 * BlockSize and the selection from the block password with the process-wide KeyedGenerator, then
 * hand over to EmbedAdaptiveBlocks. That function turns a selection into row-first walk positions
 * and checks that there are enough bits. RewriteSelectedBlocks then converts each position to the
 * byte address of its block and queues BlockJobs, which adaptive_detail::RewriteBlocks rewrites in
 * batches. The generator state is passed by reference through every batch, so the block order
 * fixes which noise each sample receives.
 */
#include "adaptive/adaptive_embed.h"

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "adaptive/block_rewrite.h"
#include "adaptive/block_samples.h"
#include "core/blocks/block_grid.h"
#include "core/blocks/block_sums.h"
#include "core/blocks/block_walk.h"
#include "core/errors.h"
#include "core/blocks/keyed_generator.h"
#include "core/blocks/raster_checks.h"

namespace lumora {

namespace {

using adaptive_detail::BlockSamples;

// Narrows the length to the int32 count that SelectBlocks takes, throwing instead of truncating
// when the length exceeds the int32 maximum.
std::int32_t BitCount(std::string_view bits) {
    if (bits.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw RangeError("Watermark terlalu panjang: " + std::to_string(bits.size()) + " bit");
    }
    return static_cast<std::int32_t>(bits.size());
}

// Hands the handled blocks of the row-first walk to RewriteBlocks a batch at
// a time, in walk order.
void RewriteSelectedBlocks(Raster& image, const BlockGrid& grid, std::span<const std::uint32_t> positions,
                           ChannelLayout layout, std::string_view bits, std::uint32_t& generator, StoreMode store) {
    const int block = grid.block;
    // A block wider or higher than the image is never inside it: nothing to do.
    if (block > image.width() || block > image.height()) {
        // No block fits inside the image, so any position at all would address bytes outside the
        // raster.
        if (!positions.empty()) throw RangeError("Blok di luar citra");
        return;
    }
    // The sample count block * block is formed in 64 bits so the check itself cannot overflow; for
    // example, block 46341 gives 2147488281, which is above the int maximum.
    if (std::int64_t{block} * block > std::numeric_limits<int>::max()) {
        throw RangeError("Ukuran blok " + std::to_string(block) + " terlalu besar");
    }
    // Used only for each block's start address and the row pitch that the kernels step by.
    const BlockSamples<std::uint8_t> samples(image.pixels(), image, layout, block);
    const std::size_t rowBytes = samples.rowBytes();

    // Jobs are queued in a fixed array and flushed every 256, so memory stays constant for any
    // number of positions. The generator carries over between flushes, so batching does not change
    // the bytes written.
    constexpr std::size_t kBatch = 256;
    std::array<adaptive_detail::BlockJob, kBatch> batch;
    std::size_t queued = 0;
    // Row-first positions never decrease, so the band is found by stepping,
    // not by a division per block.
    std::int32_t band = 0;
    std::uint32_t bandStart = 0;
    const std::int64_t gridPositions = grid.positions();
    for (std::size_t k = 0; k < positions.size(); ++k) {
        // The lower bound rejects only a step back into an earlier block row; a repeat or earlier
        // column in the same row passes. Batches already flushed before a throw stay rewritten.
        if (positions[k] < bandStart || positions[k] >= gridPositions) {
            throw RangeError("Posisi blok " + std::to_string(positions[k]) +
                             " di luar kisi atau mundur ke baris blok sebelumnya");
        }
        // Example with cols 10 and position 23: bandStart steps 0, 10, 20 and stops with band 2,
        // leaving column 3.
        while (positions[k] - bandStart >= static_cast<std::uint32_t>(grid.cols)) {
            ++band;
            bandStart += static_cast<std::uint32_t>(grid.cols);
        }
        // For that example with block 8, the top-left pixel is x = 3 * 8 = 24, y = 2 * 8 = 16.
        const BlockPos pos{static_cast<std::int32_t>(positions[k] - bandStart) * block, band * block};
        // Subtracting layout.offset turns the channel byte's address into the pixel's first byte,
        // which BlockJob expects. Any character other than '1' is a zero bit, and the caller has
        // already ensured bits covers every k.
        batch[queued++] = {samples.origin(pos, layout.stride) - layout.offset, bits[k] == '1'};
        if (queued == kBatch) {
            adaptive_detail::RewriteBlocks({batch.data(), queued}, layout, block, rowBytes, generator, store);
            queued = 0;
        }
    }
    // Flushes the final partial batch, which may hold no jobs.
    adaptive_detail::RewriteBlocks({batch.data(), queued}, layout, block, rowBytes, generator, store);
}

// What the two entry functions share once the format is checked: the block
// size from BlockSize, the selection and the noise from the process-wide
// generator.
void EmbedAdaptiveWithSharedState(Raster& image, std::string_view blockPassword, std::string_view bits, char channel,
                                  StoreMode store) {
    // Called only for its channel check, so a bad letter throws before SelectBlocks draws from the
    // generator.
    LayoutFor(image, channel);
    const BlockGrid grid = BlockGrid::For(image.width(), image.height(), BlockSize);
    // The noise draws of the rewrite continue from the generator state that SelectBlocks leaves.
    const larik flags = SelectBlocks(blockPassword, grid.capacity, BitCount(bits), KeyedGenerator);
    EmbedAdaptiveBlocks(image, grid, channel, flags, bits, KeyedGenerator, store);
}

}  // namespace

// The format is checked before any generator draw, so a rejected raster leaves the process-wide
// state as it was.
void EmbedAdaptive8(Raster& image, std::string_view blockPassword, std::string_view bits, StoreMode store) {
    RequireFormat(image, PixelFormat::Bit8, "Penyisipan adaptif 8 bit");
    EmbedAdaptiveWithSharedState(image, blockPassword, bits, 'b' /* ignored for 8-bit */, store);
}

void EmbedAdaptive24(Raster& image, std::string_view blockPassword, std::string_view bits, char channel,
                     StoreMode store) {
    RequireFormat(image, PixelFormat::Bit24, "Penyisipan adaptif 24 bit");
    EmbedAdaptiveWithSharedState(image, blockPassword, bits, channel, store);
}

void EmbedAdaptiveBlocks(Raster& image, const BlockGrid& grid, char channel, const larik& flags, std::string_view bits,
                         std::uint32_t& generator, StoreMode store) {
    LayoutFor(image, channel);
    RequireGridOf(image, grid);
    // The grid and channel are checked first; HandledPositions draws nothing from the generator.
    const std::vector<std::uint32_t> positions = HandledPositions(grid, Walk::RowFirst, flags);
    EmbedAdaptiveBlocks(image, grid, channel, positions, bits, generator, store);
}

void EmbedAdaptiveBlocks(Raster& image, const BlockGrid& grid, char channel, std::span<const std::uint32_t> positions,
                         std::string_view bits, std::uint32_t& generator, StoreMode store) {
    const ChannelLayout layout = LayoutFor(image, channel);
    RequireGridOf(image, grid);
    // Only a shortfall throws; bits beyond the number of positions are never read.
    if (bits.size() < positions.size()) {
        throw RangeError("Bit watermark (" + std::to_string(bits.size()) + ") lebih sedikit dari blok terpilih (" +
                         std::to_string(positions.size()) + ")");
    }
    RewriteSelectedBlocks(image, grid, positions, layout, bits, generator, store);
}

}  // namespace lumora
