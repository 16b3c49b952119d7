#include "dct/dct_extract.h"

#include <string>
#include <vector>

#include "core/block_grid.h"
#include "core/block_sums.h"
#include "core/errors.h"
#include "core/keyed_generator.h"
#include "dct/block_dct.h"
#include "dct/dct_extract_detail.h"

namespace lumora {

namespace {

std::string Describe(const Raster& image) {
    return std::to_string(image.width()) + " x " + std::to_string(image.height()) + ", " +
           std::to_string(image.bitsPerPixel()) + " bit";
}

// Both images must have the routine's format and the same size: the blocks of
// one are compared with the same blocks of the other.
void RequirePair(const Raster& marked, const Raster& source, PixelFormat format, const char* routine) {
    if (marked.pixelFormat() != format) {
        throw RangeError(std::string(routine) + " hanya menerima citra " +
                         (format == PixelFormat::Bit8 ? "8 bit" : "24 bit") + " (citra ber-watermark: " +
                         Describe(marked) + ")");
    }
    if (source.width() != marked.width() || source.height() != marked.height() ||
        source.pixelFormat() != marked.pixelFormat()) {
        throw RangeError("Citra ber-watermark (" + Describe(marked) + ") dan citra asal (" + Describe(source) +
                         ") harus sama lebar, tinggi, dan format pikselnya");
    }
}

// Calls decide(pos) for every handled block and collects "1" where it is true.
template <class Decide>
std::string ReadBits(const Raster& marked, std::int32_t count, std::string_view password, Decide&& decide) {
    const int b = CheckedBlockSize();
    const BlockGrid grid = BlockGrid::For(marked.width(), marked.height(), b);
    const larik flags = SelectBlocks(password, grid.capacity, count);
    std::string bits;
    if (count > 0) bits.reserve(static_cast<std::size_t>(count));
    ForEachHandledBlock(grid, Walk::ColumnFirst, flags,
                        [&](BlockPos pos) { bits.push_back(decide(pos, b) ? '1' : '0'); });
    return bits;
}

std::string ExtractBySums(const Raster& marked, const Raster& source, std::int32_t count, std::string_view password,
                          ChannelLayout layout) {
    const int b = CheckedBlockSize();
    const BlockGrid grid = BlockGrid::For(marked.width(), marked.height(), b);
    const larik flags = SelectBlocks(password, grid.capacity, count);
    const std::vector<std::uint32_t> walked = HandledPositions(grid, Walk::ColumnFirst, flags);
    std::vector<std::uint8_t> handled(static_cast<std::size_t>(grid.positions()), 0);
    for (const std::uint32_t i : walked) handled[i] = 1;
    const std::vector<std::uint8_t> larger = CompareBlockSums(marked, source, grid, layout, handled);
    std::string bits;
    bits.reserve(walked.size());
    for (const std::uint32_t i : walked) bits.push_back(larger[i] != 0 ? '1' : '0');
    return bits;
}

}  // namespace

std::string ExtractDct8(const Raster& marked, const Raster& source, std::int32_t count, std::string_view password) {
    RequirePair(marked, source, PixelFormat::Bit8, "ExtractDct8");
    return ExtractBySums(marked, source, count, password, LayoutFor(marked, 'b'));
}

std::string ExtractDct24(const Raster& marked, const Raster& source, std::int32_t count, std::string_view password,
                         char channel) {
    RequirePair(marked, source, PixelFormat::Bit24, "ExtractDct24");
    return ExtractBySums(marked, source, count, password, LayoutFor(marked, channel));
}

namespace detail {

namespace {

double MeanCoefficient(const Raster& image, BlockPos pos, int b, ChannelLayout layout) {
    std::vector<std::int32_t> samples(static_cast<std::size_t>(b) * b);
    ReadBlock(image, pos, b, layout, samples.data());
    MatriksF block{};
    for (int r = 0; r < b; ++r) {
        for (int c = 0; c < b; ++c) block[r][c] = samples[r * b + c];
    }
    MatriksF coefficients{};
    Dct2D(block, coefficients);
    double sum = 0;
    for (int r = 0; r < b; ++r) {
        for (int c = 0; c < b; ++c) sum = static_cast<double>(sum + static_cast<long double>(coefficients[r][c]));
    }
    return static_cast<double>(sum / static_cast<long double>(b * b));
}

}  // namespace

std::string ExtractDctByCoefficientMean(const Raster& marked, const Raster& source, std::int32_t count,
                                        std::string_view password, char channel) {
    const PixelFormat format = marked.pixelFormat() == PixelFormat::Bit24 ? PixelFormat::Bit24 : PixelFormat::Bit8;
    RequirePair(marked, source, format, "ExtractDct");
    const ChannelLayout layout = LayoutFor(marked, channel);
    return ReadBits(marked, count, password, [&](BlockPos pos, int b) {
        return MeanCoefficient(marked, pos, b, layout) > MeanCoefficient(source, pos, b, layout);
    });
}

}  // namespace detail

}  // namespace lumora
