#include "dct/dct_extract.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/block_grid.h"
#include "core/errors.h"
#include "core/keyed_generator.h"
#include "dct/block_dct.h"
#include "dct/dct_extract_detail.h"
#include "dct/grid_index.h"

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

// For every handled block, whether its sample sum in `marked` exceeds the one
// in `source`, by grid position. Blocks are visited band by band, which keeps
// both images' rows in the cache; the walk order is restored by the caller.
// B is the block size when it is known at compile time (0: grid.block).
template <int Stride, int B>
void CompareSums(const Raster& marked, const Raster& source, const BlockGrid& grid, int offset,
                 std::vector<std::uint8_t>& larger) {
    const int b = B ? B : grid.block;
    std::vector<std::int32_t> difference(static_cast<std::size_t>(grid.cols));
    for (std::int32_t band = 0; band < grid.rows; ++band) {
        std::uint8_t* marks = &larger[static_cast<std::size_t>(band) * grid.cols];
        bool any = false;
        for (std::int32_t c = 0; c < grid.cols && !any; ++c) any = marks[c] != 0;
        if (!any) continue;
        std::fill(difference.begin(), difference.end(), 0);
        // Handled blocks lie wholly inside the image (and both images have
        // the same size), so these rows and bytes exist.
        for (int r = 0; r < b; ++r) {
            const std::uint8_t* a = marked.row(band * b + r).data() + offset;
            const std::uint8_t* s = source.row(band * b + r).data() + offset;
            for (std::int32_t c = 0; c < grid.cols; ++c) {
                if (marks[c] == 0) continue;
                const std::size_t first = static_cast<std::size_t>(c) * b * Stride;
                std::int32_t sum = 0;
                for (int i = 0; i < b; ++i) sum += a[first + i * Stride] - s[first + i * Stride];
                difference[c] += sum;
            }
        }
        for (std::int32_t c = 0; c < grid.cols; ++c) {
            if (marks[c] != 0) marks[c] = difference[c] > 0 ? 2 : 1;
        }
    }
}

template <int Stride>
void CompareSums(const Raster& marked, const Raster& source, const BlockGrid& grid, int offset,
                 std::vector<std::uint8_t>& larger) {
    switch (grid.block) {
        case 4: CompareSums<Stride, 4>(marked, source, grid, offset, larger); break;
        case 8: CompareSums<Stride, 8>(marked, source, grid, offset, larger); break;
        case 16: CompareSums<Stride, 16>(marked, source, grid, offset, larger); break;
        default: CompareSums<Stride, 0>(marked, source, grid, offset, larger); break;
    }
}

std::string ExtractBySums(const Raster& marked, const Raster& source, std::int32_t count, std::string_view password,
                          ChannelLayout layout) {
    const int b = CheckedBlockSize();
    const BlockGrid grid = BlockGrid::For(marked.width(), marked.height(), b);
    const larik flags = SelectBlocks(password, grid.capacity, count);
    const detail::GridIndex index(grid);

    // 0: not handled; after the comparison 1 reads "0" and 2 reads "1".
    std::vector<std::uint8_t> larger(static_cast<std::size_t>(grid.positions()), 0);
    ForEachHandledBlock(grid, Walk::ColumnFirst, flags, [&](BlockPos pos) { larger[index(pos)] = 1; });
    if (layout.stride == 1) {
        CompareSums<1>(marked, source, grid, layout.offset, larger);
    } else {
        CompareSums<3>(marked, source, grid, layout.offset, larger);
    }
    std::string bits;
    if (count > 0) bits.reserve(static_cast<std::size_t>(count));
    ForEachHandledBlock(grid, Walk::ColumnFirst, flags,
                        [&](BlockPos pos) { bits.push_back(larger[index(pos)] == 2 ? '1' : '0'); });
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
