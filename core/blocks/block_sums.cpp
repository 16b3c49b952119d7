#include "core/blocks/block_sums.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

#include "core/blocks/block_shape.h"

#include "core/cpu_features.h"
#include "core/errors.h"
#include "core/simd/vector_bytes.h"

namespace lumora {

namespace {

// Where the images' blocks start and how far apart their rows are.
struct ImagePair {
    const std::uint8_t* marked;
    const std::uint8_t* source;
    std::size_t rowBytes;
};

// The first byte of the pixel at column x of row y (for 24-bit: its blue byte).
std::size_t PixelOffset(std::size_t rowBytes, std::int64_t x, std::int64_t y, int stride) {
    return static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) * static_cast<std::size_t>(stride);
}

// Sum of channel `offset` of the B x B block whose first pixel byte is at
// `first`, one sample at a time.
template <int Stride, int FixedB>
std::int64_t SumBlockPortable(const std::uint8_t* first, std::size_t rowBytes, int block, int offset) {
    const int b = FixedB ? FixedB : block;
    const std::uint8_t* samples = first + offset;
    std::int64_t sum = 0;
    for (int r = 0; r < b; ++r) {
        const std::uint8_t* row = samples + static_cast<std::size_t>(r) * rowBytes;
        std::uint32_t rowSum = 0;
#pragma GCC unroll 16
        for (int c = 0; c < b; ++c) rowSum += row[c * Stride];
        sum += rowSum;
    }
    return sum;
}

// A block holds at most 256 samples of 255: its sum, and a difference of two, fit 32 bits.
template <int Stride, int FixedB>
void DifferenceBandPortable(const ImagePair& images, std::int32_t band, const BlockGrid& grid, int offset,
                            const std::uint8_t* handled, std::int32_t* difference) {
    const int b = FixedB ? FixedB : grid.block;
    for (std::int32_t c = 0; c < grid.cols; ++c) {
        if (handled[c] == 0) continue;
        const std::size_t at = PixelOffset(images.rowBytes, std::int64_t{c} * b, std::int64_t{band} * b, Stride);
        difference[c] =
            static_cast<std::int32_t>(SumBlockPortable<Stride, FixedB>(images.marked + at, images.rowBytes, b, offset) -
                                      SumBlockPortable<Stride, FixedB>(images.source + at, images.rowBytes, b, offset));
    }
}

#ifdef LUMORA_X86_SIMD
// The vector path needs SSE2 alone, the baseline of every build that has one.
using V = simd::Bytes16Sse2;

// Adds the byte sums of the N bytes at p (under the mask, if one is given) to
// two 64-bit lanes of acc. N is 4, 8, 12, 16, 24 or 48: one row of a block of
// 4, 8 or 16 samples, 8-bit or as the pixel run of a 24-bit block, which lies
// inside the block's own pixels.
template <int N>
V::Reg AddRowBytes(V::Reg acc, const std::uint8_t* p, const std::uint8_t* mask) {
    if constexpr (N >= 16) {
        V::Reg v = V::Load(p);
        if (mask) v = V::And(v, V::Load(mask));
        acc = V::Add64(acc, V::SumBytes(v));
        if constexpr (N > 16) acc = AddRowBytes<N - 16>(acc, p + 16, mask ? mask + 16 : nullptr);
        return acc;
    } else if constexpr (N >= 8) {
        V::Reg v = V::LoadLow64(p);
        if (mask) v = V::And(v, V::LoadLow64(mask));
        acc = V::Add64(acc, V::SumBytes(v));
        if constexpr (N > 8) acc = AddRowBytes<N - 8>(acc, p + 8, mask ? mask + 8 : nullptr);
        return acc;
    } else {
        static_assert(N == 4);
        // Masked as a word: quicker than two vector loads and a vector and.
        std::uint32_t word;
        std::memcpy(&word, p, sizeof word);
        if (mask) {
            std::uint32_t m;
            std::memcpy(&m, mask, sizeof m);
            word &= m;
        }
        return V::Add64(acc, V::SumBytes(V::LoadLow32(&word)));
    }
}

// The two lanes' sum, signed: a lane may hold a difference of sums.
std::int64_t Total(V::Reg lanes) { return static_cast<std::int64_t>(V::SumLanes64(lanes)); }
template <int I>
std::int64_t Lane(V::Reg lanes) {
    return static_cast<std::int64_t>(V::Lane64<I>(lanes));
}

// Two 64-bit partial sums of one block (wrapped: a vector of bare __m128i
// would drop the type's attributes).
struct BlockSum {
    V::Reg lanes;
};

// 8-bit rows need no mask; 24-bit rows are summed as whole pixel runs under
// the channel's mask.
template <int Stride>
const std::uint8_t* MaskFor(int offset) {
    if constexpr (Stride == 1) {
        return nullptr;
    } else {
        return offset == 0 ? kChannelMask<0>.data() : offset == 1 ? kChannelMask<1>.data() : kChannelMask<2>.data();
    }
}

template <int Stride, int B>
std::int64_t SumBlockVector(const std::uint8_t* first, std::size_t rowBytes, const std::uint8_t* mask) {
    V::Reg acc = V::Zero();
    for (int r = 0; r < B; ++r)
        acc = AddRowBytes<Stride * B>(acc, first + static_cast<std::size_t>(r) * rowBytes, mask);
    return Total(acc);
}

// Differences (marked minus source) of the sums of the first
// difference.size() blocks of a band, read row after row (each row of both
// images once, front to back) rather than block after block, which strides
// down B rows at a time. An 8-bit row of blocks of 8 or 4 is read 16 bytes at
// a time: the two 64-bit byte sums of a load are the row sums of two blocks of
// 8, or (the 4-byte halves taken apart) of four blocks of 4.
template <int Stride, int B>
void BandDifferences(const ImagePair& images, std::size_t bandStart, const std::uint8_t* mask,
                     std::vector<BlockSum>& acc, std::vector<std::int64_t>& difference) {
    constexpr std::size_t kPerLoad = Stride == 1 && B < 16 ? 16 / B : 1;
    constexpr std::size_t kAccPerLoad = kPerLoad == 4 ? 2 : 1;
    const std::size_t blocks = difference.size();
    const std::size_t loads = kPerLoad > 1 ? blocks / kPerLoad : 0;
    const std::size_t tail = loads * kPerLoad;  // blocks from here on are summed one by one
    acc.assign(loads * kAccPerLoad + (blocks - tail), BlockSum{V::Zero()});
    const V::Reg lowHalves = V::Splat64(0xFFFFFFFFu);
    for (int r = 0; r < B; ++r) {
        const std::size_t rowStart = bandStart + static_cast<std::size_t>(r) * images.rowBytes;
        const std::uint8_t* m = images.marked + rowStart;
        const std::uint8_t* s = images.source + rowStart;
        BlockSum* a = acc.data();
        if constexpr (kPerLoad > 1) {
            for (std::size_t i = 0; i < loads; ++i) {
                const V::Reg vm = V::Load(m + 16 * i);
                const V::Reg vs = V::Load(s + 16 * i);
                if constexpr (kPerLoad == 2) {
                    a[i].lanes = V::Add64(a[i].lanes, V::Sub64(V::SumBytes(vm), V::SumBytes(vs)));
                } else {
                    const V::Reg even =
                        V::Sub64(V::SumBytes(V::And(vm, lowHalves)), V::SumBytes(V::And(vs, lowHalves)));
                    const V::Reg odd =
                        V::Sub64(V::SumBytes(V::ShiftRight64(vm, 32)), V::SumBytes(V::ShiftRight64(vs, 32)));
                    a[2 * i].lanes = V::Add64(a[2 * i].lanes, even);
                    a[2 * i + 1].lanes = V::Add64(a[2 * i + 1].lanes, odd);
                }
            }
            a += loads * kAccPerLoad;
        }
        for (std::size_t c = tail; c < blocks; ++c, ++a) {
            const std::size_t at = c * (Stride * B);
            a->lanes = V::Sub64(AddRowBytes<Stride * B>(a->lanes, m + at, mask),
                                AddRowBytes<Stride * B>(V::Zero(), s + at, mask));
        }
    }
    const BlockSum* a = acc.data();
    for (std::size_t i = 0; i < loads; ++i) {
        if constexpr (kPerLoad == 2) {
            difference[2 * i] = Lane<0>(a[i].lanes);
            difference[2 * i + 1] = Lane<1>(a[i].lanes);
        } else if constexpr (kPerLoad == 4) {
            difference[4 * i] = Lane<0>(a[2 * i].lanes);
            difference[4 * i + 1] = Lane<0>(a[2 * i + 1].lanes);
            difference[4 * i + 2] = Lane<1>(a[2 * i].lanes);
            difference[4 * i + 3] = Lane<1>(a[2 * i + 1].lanes);
        }
    }
    a += loads * kAccPerLoad;
    for (std::size_t c = tail; c < blocks; ++c, ++a) difference[c] = Total(a->lanes);
}

// Where at least one block in kBandShare of a band is handled, the whole band
// is summed row by row; sparser bands are read block by block.
constexpr std::int64_t kBandShare = 8;

template <int Stride, int B>
class VectorBands {
public:
    VectorBands(const ImagePair& images, std::int32_t insideColumns, int offset)
        : images_(images), mask_(MaskFor<Stride>(offset)), difference_(static_cast<std::size_t>(insideColumns)) {}

    void differences(std::int32_t band, std::int32_t cols, std::int64_t handledCount, const std::uint8_t* handled,
                     std::int32_t* difference) {
        const std::size_t bandStart = PixelOffset(images_.rowBytes, 0, std::int64_t{band} * B, Stride);
        if (handledCount * kBandShare >= cols) {
            BandDifferences<Stride, B>(images_, bandStart, mask_, acc_, difference_);
            for (std::size_t c = 0; c < difference_.size(); ++c) {
                if (handled[c] != 0) difference[c] = static_cast<std::int32_t>(difference_[c]);
            }
            return;
        }
        for (std::int32_t c = 0; c < cols; ++c) {
            if (handled[c] == 0) continue;
            const std::size_t at = bandStart + static_cast<std::size_t>(c) * (Stride * B);
            difference[c] =
                static_cast<std::int32_t>(SumBlockVector<Stride, B>(images_.marked + at, images_.rowBytes, mask_) -
                                          SumBlockVector<Stride, B>(images_.source + at, images_.rowBytes, mask_));
        }
    }

private:
    ImagePair images_;
    const std::uint8_t* mask_;
    std::vector<BlockSum> acc_;
    std::vector<std::int64_t> difference_;
};
#endif

std::string Describe(const Raster& image) {
    return std::to_string(image.width()) + " x " + std::to_string(image.height()) + ", " +
           std::to_string(image.bitsPerPixel()) + " bit";
}

void RequireComparable(const Raster& marked, const Raster& source, const BlockGrid& grid, ChannelLayout layout,
                       std::size_t handledSize) {
    if (marked.width() != source.width() || marked.height() != source.height() ||
        marked.pixelFormat() != source.pixelFormat() || marked.rowBytes() != source.rowBytes()) {
        throw RangeError("Jumlah sampel blok: citra ber-watermark (" + Describe(marked) + ") dan citra asal (" +
                         Describe(source) + ") harus sama lebar, tinggi, dan format pikselnya");
    }
    if (grid.width != marked.width() || grid.height != marked.height() || grid.block <= 0 ||
        handledSize != static_cast<std::size_t>(grid.positions())) {
        throw RangeError("Jumlah sampel blok: kisi blok tidak sesuai dengan citra (" + Describe(marked) + ")");
    }
    const bool layoutFits = (layout.stride == 1 && marked.pixelFormat() == PixelFormat::Bit8) ||
                            (layout.stride == 3 && marked.pixelFormat() == PixelFormat::Bit24);
    if (!layoutFits || layout.offset < 0 || layout.offset >= layout.stride ||
        marked.rowBytes() < static_cast<std::size_t>(marked.width()) * static_cast<std::size_t>(layout.stride) ||
        marked.pixels().size() < marked.rowBytes() * static_cast<std::size_t>(marked.height()) ||
        source.pixels().size() < source.rowBytes() * static_cast<std::size_t>(source.height())) {
        throw RangeError("Jumlah sampel blok: tata letak kanal tidak sesuai dengan citra (" + Describe(marked) + ")");
    }
}

// The differences themselves; handledRow(band) gives the band's grid.cols
// flags, or nullptr when none of its blocks is handled.
template <class HandledRow>
std::vector<std::int32_t> DifferenceBands(const Raster& marked, const Raster& source, const BlockGrid& grid,
                                          ChannelLayout layout, BlockSumPath path, HandledRow handledRow) {
    std::vector<std::int32_t> difference(static_cast<std::size_t>(grid.positions()), 0);
    const int b = grid.block;
    const std::int32_t insideColumns = marked.width() / b;
    const std::int32_t insideBands = marked.height() / b;
    const ImagePair images{marked.pixels().data(), source.pixels().data(), marked.rowBytes()};

    WithBlockShape(layout.stride, b, [&](auto strideConstant, auto blockConstant) {
        constexpr int Stride = decltype(strideConstant)::value;
        constexpr int FixedB = decltype(blockConstant)::value;
#ifdef LUMORA_X86_SIMD
        std::optional<VectorBands<Stride, FixedB ? FixedB : 4>> vector;
        if constexpr (FixedB != 0) {
            if (path == BlockSumPath::Fastest && HasSse2()) vector.emplace(images, insideColumns, layout.offset);
        }
#else
        (void)path;
#endif
        for (std::int32_t band = 0; band < grid.rows; ++band) {
            const std::size_t first = static_cast<std::size_t>(band) * static_cast<std::size_t>(grid.cols);
            const std::uint8_t* bandHandled = handledRow(band);
            if (bandHandled == nullptr) continue;
            std::int64_t handledCount = 0;
            std::int32_t lastHandled = -1;
            for (std::int32_t c = 0; c < grid.cols; ++c) {
                if (bandHandled[c] == 0) continue;
                ++handledCount;
                lastHandled = c;
            }
            if (handledCount == 0) continue;
            // Every handled block must lie wholly inside: its rows and bytes exist in both images.
            if (band >= insideBands || lastHandled >= insideColumns) {
                throw RangeError("Jumlah sampel blok: blok baris " + std::to_string(band) + " melewati tepi citra (" +
                                 Describe(marked) + ")");
            }
#ifdef LUMORA_X86_SIMD
            if (vector) {
                vector->differences(band, insideColumns, handledCount, bandHandled, difference.data() + first);
                continue;
            }
#endif
            DifferenceBandPortable<Stride, FixedB>(images, band, grid, layout.offset, bandHandled,
                                                   difference.data() + first);
        }
    });
    return difference;
}

// The differences of a summed layout: those of its three channels added up.
// A block's sum of three channels of 16 x 16 samples stays far inside 32 bits.
template <class OneChannel>
std::vector<std::int32_t> SumOverChannels(OneChannel oneChannel) {
    std::vector<std::int32_t> total = oneChannel(ChannelLayout{3, 0});
    for (int offset = 1; offset < 3; ++offset) {
        const std::vector<std::int32_t> part = oneChannel(ChannelLayout{3, offset});
        for (std::size_t i = 0; i < total.size(); ++i) total[i] += part[i];
    }
    return total;
}

std::vector<std::uint8_t> Larger(const std::vector<std::int32_t>& difference) {
    std::vector<std::uint8_t> larger(difference.size());
    for (std::size_t i = 0; i < difference.size(); ++i) larger[i] = difference[i] > 0;
    return larger;
}

}  // namespace

std::vector<std::int32_t> BlockSumDifferences(const Raster& marked, const Raster& source, const BlockGrid& grid,
                                              ChannelLayout layout, std::span<const std::uint8_t> handled,
                                              BlockSumPath path) {
    if (layout.summed) {
        return SumOverChannels(
            [&](ChannelLayout one) { return BlockSumDifferences(marked, source, grid, one, handled, path); });
    }
    RequireComparable(marked, source, grid, layout, handled.size());
    return DifferenceBands(marked, source, grid, layout, path, [&](std::int32_t band) {
        return handled.data() + static_cast<std::size_t>(band) * static_cast<std::size_t>(grid.cols);
    });
}

std::vector<std::int32_t> InsideBlockSumDifferences(const Raster& marked, const Raster& source, const BlockGrid& grid,
                                                    ChannelLayout layout, BlockSumPath path) {
    if (layout.summed) {
        return SumOverChannels(
            [&](ChannelLayout one) { return InsideBlockSumDifferences(marked, source, grid, one, path); });
    }
    RequireComparable(marked, source, grid, layout, static_cast<std::size_t>(grid.positions()));
    // One band's flags serve every band that lies inside.
    std::vector<std::uint8_t> insideRow(static_cast<std::size_t>(std::max(grid.cols, 0)), 0);
    const std::int32_t insideColumns = std::min(grid.cols, marked.width() / grid.block);
    const std::int32_t insideBands = marked.height() / grid.block;
    std::fill(insideRow.begin(), insideRow.begin() + std::max(insideColumns, 0), 1);
    return DifferenceBands(marked, source, grid, layout, path,
                           [&](std::int32_t band) { return band < insideBands ? insideRow.data() : nullptr; });
}

std::vector<std::uint8_t> CompareBlockSums(const Raster& marked, const Raster& source, const BlockGrid& grid,
                                           ChannelLayout layout, std::span<const std::uint8_t> handled,
                                           BlockSumPath path) {
    return Larger(BlockSumDifferences(marked, source, grid, layout, handled, path));
}

}  // namespace lumora
