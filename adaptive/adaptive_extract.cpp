#include "adaptive/adaptive_extract.h"

#include "adaptive/block_samples.h"
#include "core/block_grid.h"
#include "core/errors.h"
#include "core/keyed_generator.h"

namespace lumora {

namespace {

using adaptive_detail::BlockSamples;

std::string Describe(const Raster& image) {
    return std::to_string(image.width()) + " x " + std::to_string(image.height()) + ", " +
           std::to_string(image.bitsPerPixel()) + " bit";
}

// Both images must have the routine's pixel format and the same shape: the
// blocks are read at the same rows and bytes of both.
void RequirePair(const Raster& source, const Raster& marked, PixelFormat format, const char* routine) {
    if (source.pixelFormat() != format || marked.pixelFormat() != format) {
        throw RangeError(std::string(routine) + " hanya untuk citra " + std::to_string(BitsPerPixel(format)) +
                         " bit (citra sumber " + Describe(source) + ", citra ber-watermark " + Describe(marked) +
                         ")");
    }
    if (source.width() != marked.width() || source.height() != marked.height()) {
        throw RangeError("Citra sumber (" + Describe(source) + ") dan citra ber-watermark (" + Describe(marked) +
                         ") harus berukuran sama");
    }
}

template <int Stride, int FixedB>
void ReadSelectedBlocks(const Raster& source, const Raster& marked, const BlockGrid& grid, const larik& flags,
                        ChannelLayout layout, std::string& raw) {
    const int block = FixedB ? FixedB : grid.block;
    if (block > source.width() || block > source.height()) return;
    const BlockSamples<const std::uint8_t> sourceSamples(source.pixels(), source, layout, block);
    const BlockSamples<const std::uint8_t> markedSamples(marked.pixels(), marked, layout, block);
    const std::size_t rowBytes = sourceSamples.rowBytes();

    const auto sum = [&](const BlockSamples<const std::uint8_t>& samples, BlockPos pos) {
        return adaptive_detail::SumBlock<Stride, FixedB>(samples.origin(pos, Stride), rowBytes, block,
                                                         layout.offset);
    };
    ForEachHandledBlock(grid, Walk::RowFirst, flags, [&](BlockPos pos) {
        // Both means divide their sum by the same B^2: comparing the sums compares them exactly.
        raw.push_back(sum(markedSamples, pos) > sum(sourceSamples, pos) ? '1' : '0');
    });
}

std::string ExtractAdaptive(const Raster& source, const Raster& marked, std::string_view watermarkPassword,
                            std::string_view blockPassword, std::int32_t count, ChannelLayout layout) {
    const BlockGrid grid = BlockGrid::For(source.width(), source.height(), BlockSize);
    const larik flags = SelectBlocks(blockPassword, grid.capacity, count);
    std::string raw;
    if (count > 0) raw.reserve(static_cast<std::size_t>(count));
    adaptive_detail::WithBlockShape(layout.stride, grid.block, [&](auto stride, auto fixedBlock) {
        ReadSelectedBlocks<decltype(stride)::value, decltype(fixedBlock)::value>(source, marked, grid, flags,
                                                                                 layout, raw);
    });
    return UnscrambleBits(raw, watermarkPassword);
}

}  // namespace

std::string ExtractAdaptive8(const Raster& source, const Raster& marked, std::string_view watermarkPassword,
                             std::string_view blockPassword, std::int32_t count) {
    RequirePair(source, marked, PixelFormat::Bit8, "Ekstraksi adaptif 8 bit");
    return ExtractAdaptive(source, marked, watermarkPassword, blockPassword, count,
                           LayoutFor(source, 'b' /* ignored for 8-bit */));
}

std::string ExtractAdaptive24(const Raster& source, const Raster& marked, std::string_view watermarkPassword,
                              std::string_view blockPassword, std::int32_t count, char channel) {
    RequirePair(source, marked, PixelFormat::Bit24, "Ekstraksi adaptif 24 bit");
    return ExtractAdaptive(source, marked, watermarkPassword, blockPassword, count, LayoutFor(source, channel));
}

}  // namespace lumora
