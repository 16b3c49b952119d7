#include "adaptive/adaptive_embed.h"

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

template <int Stride, int FixedB>
void RewriteSelectedBlocks(Raster& image, const BlockGrid& grid, const larik& flags, ChannelLayout layout,
                           std::string_view bits) {
    const int block = FixedB ? FixedB : grid.block;
    // A block wider or higher than the image is never inside it: nothing to do.
    if (block > image.width() || block > image.height()) return;
    if (std::int64_t{block} * block > std::numeric_limits<int>::max()) {
        throw RangeError("Ukuran blok " + std::to_string(block) + " terlalu besar");
    }
    const int area = block * block;
    const BlockSamples<std::uint8_t> samples(image.pixels(), image, layout, block);
    const std::size_t rowBytes = samples.rowBytes();
    std::vector<std::uint8_t> work(static_cast<std::size_t>(area));

#if defined(__SSE2__) && defined(__x86_64__)
    const bool shuffleRuns = adaptive_detail::HasSsse3();
#endif
    std::size_t k = 0;
    ForEachHandledBlock(grid, Walk::RowFirst, flags, [&](BlockPos pos) {
        std::uint8_t* origin = samples.origin(pos, Stride);
#if defined(__SSE2__) && defined(__x86_64__)
        // A 24-bit row of 16 pixels is moved as three 16-byte parts by byte shuffles.
        if constexpr (Stride == 3 && FixedB == 16) {
            if (shuffleRuns) {
                adaptive_detail::GatherRuns16(origin - layout.offset, rowBytes, layout.offset, work.data());
                const BlockStatistics stats = MeasureBlock(work.data(), area);
                RewriteBlock(work.data(), area, stats, bits[k++] == '1', work.data());
                adaptive_detail::ScatterRuns16(work.data(), layout.offset, origin - layout.offset, rowBytes);
                return;
            }
        }
#endif
        adaptive_detail::GatherBlock<Stride, FixedB>(origin, rowBytes, block, work.data());
        const BlockStatistics stats = MeasureBlock(work.data(), area);
        RewriteBlock(work.data(), area, stats, bits[k++] == '1', work.data());
        adaptive_detail::ScatterBlock<Stride, FixedB>(work.data(), block, origin, rowBytes);
    });
}

void EmbedAdaptive(Raster& image, std::string_view blockPassword, std::string_view bits, ChannelLayout layout) {
    const BlockGrid grid = BlockGrid::For(image.width(), image.height(), BlockSize);
    if (bits.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw RangeError("Watermark terlalu panjang: " + std::to_string(bits.size()) + " bit");
    }
    const auto count = static_cast<std::int32_t>(bits.size());
    const larik flags = SelectBlocks(blockPassword, grid.capacity, count);
    WithBlockShape(layout.stride, grid.block, [&](auto stride, auto fixedBlock) {
        RewriteSelectedBlocks<decltype(stride)::value, decltype(fixedBlock)::value>(image, grid, flags, layout,
                                                                                    bits);
    });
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
