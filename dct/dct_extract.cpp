/*
 * Reads hidden bits back by comparing a watermarked image with its unmarked source. ExtractDct8
 * and ExtractDct24 check the pair's format, build the grid from BlockSize and the marked image's
 * size, and pass the process-wide KeyedGenerator to ExtractDctBits. ExtractDctBits reads through
 * ReadSelectedBits over the column-first walk. The detail routine keeps the literal rule, which
 * compares coefficient means after a full Dct2D of each block.
 */
#include "dct/dct_extract.h"

#include <string>
#include <vector>

#include "core/blocks/block_grid.h"
#include "core/errors.h"
#include "core/blocks/keyed_generator.h"
#include "core/blocks/raster_checks.h"
#include "core/blocks/block_walk.h"
#include "dct/block_dct.h"
#include "dct/dct_extract_detail.h"

namespace lumora {

std::string ExtractDct8(const Raster& marked, const Raster& source, std::int32_t count, std::string_view password) {
    RequirePair(marked, source, PixelFormat::Bit8, "ExtractDct8");
    return ExtractDctBits(marked, source, BlockGrid::For(marked.width(), marked.height(), CheckedBlockSize()), 'b',
                          password, count, KeyedGenerator);
}

std::string ExtractDct24(const Raster& marked, const Raster& source, std::int32_t count, std::string_view password,
                         char channel) {
    RequirePair(marked, source, PixelFormat::Bit24, "ExtractDct24");
    return ExtractDctBits(marked, source, BlockGrid::For(marked.width(), marked.height(), CheckedBlockSize()), channel,
                          password, count, KeyedGenerator);
}

std::string ExtractDctBits(const Raster& marked, const Raster& source, const BlockGrid& grid, char channel,
                           std::string_view password, std::int32_t count, std::uint32_t& generator,
                           ReadTrace* trace) {
    // The layout is taken from the marked image before the pair is checked, so an unknown channel
    // letter is reported first.
    const ChannelLayout layout = ReadLayoutFor(marked, channel);
    // Passing marked's own format means this only requires the source to match the marked image.
    RequirePair(marked, source, marked.pixelFormat(), "Ekstraksi DCT");
    CheckedBlockSize(grid.block);
    RequireGridOf(marked, grid);
    return ReadSelectedBits(marked, source, grid, Walk::ColumnFirst, layout, password, count, generator, trace);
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
    Dct2D(block, coefficients, b);
    double sum = 0;
    for (int r = 0; r < b; ++r) {
        // Each step adds in long double and rounds back to double, so the running sum stays a
        // double.
        for (int c = 0; c < b; ++c) sum = static_cast<double>(sum + static_cast<long double>(coefficients[r][c]));
    }
    return static_cast<double>(sum / static_cast<long double>(b * b));
}

}  // namespace

std::string ExtractDctByCoefficientMean(const Raster& marked, const Raster& source, std::int32_t count,
                                        std::string_view password, char channel) {
    // Any format other than Bit24 is checked as Bit8, so RequirePair rejects it under that name.
    const PixelFormat format = marked.pixelFormat() == PixelFormat::Bit24 ? PixelFormat::Bit24 : PixelFormat::Bit8;
    RequirePair(marked, source, format, "ExtractDct");
    const ChannelLayout layout = LayoutFor(marked, channel);
    const int b = CheckedBlockSize();
    const BlockGrid grid = BlockGrid::For(marked.width(), marked.height(), b);
    const larik flags = SelectBlocks(password, grid.capacity, count);
    std::string bits;
    // A zero or negative count reserves nothing.
    if (count > 0) bits.reserve(static_cast<std::size_t>(count));
    ForEachHandledBlock(grid, Walk::ColumnFirst, flags, [&](BlockPos pos) {
        // Equal means read "0". Each block is read and transformed once per image.
        const bool larger = MeanCoefficient(marked, pos, b, layout) > MeanCoefficient(source, pos, b, layout);
        bits.push_back(larger ? '1' : '0');
    });
    return bits;
}

}  // namespace detail

}  // namespace lumora
