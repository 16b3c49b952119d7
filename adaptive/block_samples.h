// Direct access to one channel of the blocks of a raster, for the hot loops of
// the adaptive method. The raster's layout is checked once, when the view is
// made; a block is checked once, when it is addressed, to lie wholly inside
// the image, so its rows need no check of their own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#if defined(__SSE2__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include "core/block_grid.h"
#include "core/block_shape.h"
#include "core/errors.h"
#include "core/raster.h"

namespace lumora::adaptive_detail {

template <class Byte>
class BlockSamples {
public:
    // `layout` must come from LayoutFor(raster, ...), which accepts only 8- and 24-bit rasters.
    BlockSamples(std::span<Byte> pixels, const Raster& raster, ChannelLayout layout, int block)
        : pixels_(pixels.data()),
          rowBytes_(raster.rowBytes()),
          width_(raster.width()),
          height_(raster.height()),
          offset_(layout.offset),
          block_(block) {
        if (rowBytes_ < static_cast<std::size_t>(width_) * layout.stride || pixels.size() < rowBytes_ * height_) {
            throw RangeError("Tata letak baris citra tidak sesuai dengan format pikselnya");
        }
    }

    // The first sample of the block whose top-left pixel is at pos.
    Byte* origin(BlockPos pos, int stride) const {
        if (pos.x < 0 || pos.y < 0 || std::int64_t{pos.x} + block_ > width_ ||
            std::int64_t{pos.y} + block_ > height_) {
            throw RangeError("Blok di luar citra");
        }
        return pixels_ + static_cast<std::size_t>(pos.y) * rowBytes_ +
               static_cast<std::size_t>(pos.x) * stride + offset_;
    }

    std::size_t rowBytes() const { return rowBytes_; }

private:
    Byte* pixels_;
    std::size_t rowBytes_;
    std::int32_t width_;
    std::int32_t height_;
    int offset_;
    int block_;
};

// Copies the B x B samples from `origin` (rows rowBytes apart, samples Stride
// apart) into out[r*B + c].
#if defined(__SSE2__) && defined(__x86_64__)
// Byte shuffles between the 48-byte pixel run of a 24-bit row of 16 pixels
// and its 16 samples of channel offset Offset: kFromRun[Offset][part] picks
// the samples held by bytes 16*part.. of the run into their places (0x80,
// which gives 0, for the others); kToRun[Offset][part] puts the samples back
// where those run bytes hold them.
struct RunShuffles {
    std::array<std::array<std::array<std::uint8_t, 16>, 3>, 3> fromRun{};
    std::array<std::array<std::array<std::uint8_t, 16>, 3>, 3> toRun{};
};
constexpr RunShuffles kRunShuffles = [] {
    RunShuffles t;
    for (int offset = 0; offset < 3; ++offset) {
        for (int part = 0; part < 3; ++part) {
            for (int i = 0; i < 16; ++i) {
                t.fromRun[offset][part][i] = 0x80;
                t.toRun[offset][part][i] = 0x80;
            }
        }
        for (int c = 0; c < 16; ++c) {
            const int at = 3 * c + offset;
            t.fromRun[offset][at / 16][c] = static_cast<std::uint8_t>(at % 16);
            t.toRun[offset][at / 16][at % 16] = static_cast<std::uint8_t>(c);
        }
    }
    return t;
}();

inline bool HasSsse3() {
    static const bool ssse3 = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
    return ssse3;
}

inline __m128i LoadBytes(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The 16 x 16 samples of a 24-bit block from its rows' pixel runs (`run`
// is the first byte of the block's first pixel) by byte shuffles.
[[gnu::target("ssse3")]] inline void GatherRuns16(const std::uint8_t* run, std::size_t rowBytes, int offset,
                                                  std::uint8_t* out) {
    const auto& from = kRunShuffles.fromRun[static_cast<std::size_t>(offset)];
    const __m128i pick0 = LoadBytes(from[0].data()), pick1 = LoadBytes(from[1].data()),
                  pick2 = LoadBytes(from[2].data());
    for (int r = 0; r < 16; ++r) {
        const std::uint8_t* row = run + static_cast<std::size_t>(r) * rowBytes;
        const __m128i samples = _mm_or_si128(
            _mm_or_si128(_mm_shuffle_epi8(LoadBytes(row), pick0), _mm_shuffle_epi8(LoadBytes(row + 16), pick1)),
            _mm_shuffle_epi8(LoadBytes(row + 32), pick2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + r * 16), samples);
    }
}

// The inverse: each 16-byte part of a run takes its channel's bytes from the
// samples and keeps the other channels' bytes as they are.
[[gnu::target("ssse3")]] inline void ScatterRuns16(const std::uint8_t* in, int offset, std::uint8_t* run,
                                                   std::size_t rowBytes) {
    const auto& to = kRunShuffles.toRun[static_cast<std::size_t>(offset)];
    const std::uint8_t* mask = offset == 0 ? kChannelMask<0>.data() : offset == 1 ? kChannelMask<1>.data()
                                                                                    : kChannelMask<2>.data();
    for (int r = 0; r < 16; ++r) {
        std::uint8_t* row = run + static_cast<std::size_t>(r) * rowBytes;
        const __m128i samples = LoadBytes(in + r * 16);
        for (int part = 0; part < 3; ++part) {
            const __m128i keep = LoadBytes(mask + 16 * part);
            const __m128i placed = _mm_shuffle_epi8(samples, LoadBytes(to[static_cast<std::size_t>(part)].data()));
            const __m128i bytes = _mm_or_si128(_mm_and_si128(keep, placed),
                                               _mm_andnot_si128(keep, LoadBytes(row + 16 * part)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 16 * part), bytes);
        }
    }
}
#endif

template <int Stride, int FixedB>
inline void GatherBlock(const std::uint8_t* origin, std::size_t rowBytes, int block, std::uint8_t* out) {
    const int b = FixedB ? FixedB : block;
    for (int r = 0; r < b; ++r) {
        const std::uint8_t* row = origin + static_cast<std::size_t>(r) * rowBytes;
        if constexpr (Stride == 1) {
            std::memcpy(out + r * b, row, static_cast<std::size_t>(b));
        } else {
#pragma GCC unroll 16
            for (int c = 0; c < b; ++c) out[r * b + c] = row[c * Stride];
        }
    }
}

template <int Stride, int FixedB>
inline void ScatterBlock(const std::uint8_t* in, int block, std::uint8_t* origin, std::size_t rowBytes) {
    const int b = FixedB ? FixedB : block;
    for (int r = 0; r < b; ++r) {
        std::uint8_t* row = origin + static_cast<std::size_t>(r) * rowBytes;
        if constexpr (Stride == 1) {
            std::memcpy(row, in + r * b, static_cast<std::size_t>(b));
        } else {
#pragma GCC unroll 16
            for (int c = 0; c < b; ++c) row[c * Stride] = in[r * b + c];
        }
    }
}

}  // namespace lumora::adaptive_detail
