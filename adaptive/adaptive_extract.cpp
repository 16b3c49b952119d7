#include "adaptive/adaptive_extract.h"

#include <algorithm>
#include <vector>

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

#if defined(__SSE2__) && defined(__x86_64__)
// Two 64-bit partial sums of one block.
struct BlockSum {
    __m128i lanes;
};

// Sums of every block wholly inside the band of block rows whose top is y,
// read row after row (each row once, front to back) rather than block after
// block, which strides down B rows at a time.
template <int Stride, int FixedB>
void SumBand(const BlockSamples<const std::uint8_t>& samples, std::int32_t y, int offset,
             std::vector<BlockSum>& sums) {
    const std::uint8_t* origin = samples.origin(BlockPos{0, y}, Stride);
    const std::size_t rowBytes = samples.rowBytes();
    const std::uint8_t* mask = nullptr;
    if constexpr (Stride == 3) {
        mask = offset == 0   ? adaptive_detail::kChannelMask<0>.data()
               : offset == 1 ? adaptive_detail::kChannelMask<1>.data()
                             : adaptive_detail::kChannelMask<2>.data();
        origin -= offset;
    }
    std::fill(sums.begin(), sums.end(), BlockSum{_mm_setzero_si128()});
    for (int r = 0; r < FixedB; ++r) {
        const std::uint8_t* row = origin + static_cast<std::size_t>(r) * rowBytes;
        for (std::size_t c = 0; c < sums.size(); ++c) {
            sums[c].lanes =
                adaptive_detail::AddRowBytes<Stride * FixedB>(sums[c].lanes, row + c * (Stride * FixedB), mask);
        }
    }
}

std::int64_t Total(BlockSum sum) {
    return _mm_cvtsi128_si64(sum.lanes) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sum.lanes, sum.lanes));
}

// Where at least one block in kBandShare of a band is selected, the whole band
// is summed row by row; sparser bands are read block by block.
constexpr std::int32_t kBandShare = 8;
#endif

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
    // Both means divide their sum by the same B^2: comparing the sums compares them exactly.
#if defined(__SSE2__) && defined(__x86_64__)
    if constexpr (FixedB == 4 || FixedB == 8 || FixedB == 16) {
        const auto insideColumns = static_cast<std::size_t>(source.width() / block);
        std::vector<BlockSum> sourceBand(insideColumns);
        std::vector<BlockSum> markedBand(insideColumns);
        std::int32_t bandTop = -1;
        bool byBand = false;
        ForEachHandledBlock(grid, Walk::RowFirst, flags, [&](BlockPos pos) {
            if (pos.y != bandTop) {
                bandTop = pos.y;
                // Row-first steps of this band: band * cols up to the next band.
                const std::size_t first =
                    static_cast<std::size_t>(pos.y / block) * static_cast<std::size_t>(grid.cols);
                const std::size_t last = std::min(flags.size(), first + static_cast<std::size_t>(grid.cols));
                std::int64_t selected = 0;
                for (std::size_t j = first; j < last; ++j) selected += flags[j] == 1;
                byBand = selected * kBandShare >= grid.cols;
                if (byBand) {
                    SumBand<Stride, FixedB>(sourceSamples, pos.y, layout.offset, sourceBand);
                    SumBand<Stride, FixedB>(markedSamples, pos.y, layout.offset, markedBand);
                }
            }
            bool one;
            if (byBand) {
                const auto column = static_cast<std::size_t>(pos.x / block);
                one = Total(markedBand[column]) > Total(sourceBand[column]);
            } else {
                one = sum(markedSamples, pos) > sum(sourceSamples, pos);
            }
            raw.push_back(one ? '1' : '0');
        });
        return;
    }
#endif
    ForEachHandledBlock(grid, Walk::RowFirst, flags, [&](BlockPos pos) {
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
