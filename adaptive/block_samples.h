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

#if defined(__SSE2__) && defined(__x86_64__)
// Byte shuffles between the pixel run of a 24-bit block row (B pixels, 3B
// bytes, taken as 16-byte parts) and its B samples of channel offset Offset:
// fromRun[Offset][part] picks the samples held by bytes 16*part.. of the run
// into their places (0x80, which gives 0, for the others); toRun[Offset][part]
// puts the samples back where those run bytes hold them.
template <int B>
struct RunShuffles {
    static constexpr int kParts = (3 * B + 15) / 16;
    std::array<std::array<std::array<std::uint8_t, 16>, kParts>, 3> fromRun{};
    std::array<std::array<std::array<std::uint8_t, 16>, kParts>, 3> toRun{};
};
template <int B>
constexpr RunShuffles<B> kRunShuffles = [] {
    RunShuffles<B> t;
    for (auto* table : {&t.fromRun, &t.toRun}) {
        for (auto& parts : *table) {
            for (auto& part : parts) part.fill(0x80);
        }
    }
    for (int offset = 0; offset < 3; ++offset) {
        for (int c = 0; c < B; ++c) {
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

// Part `part` of a run of 3B bytes. A row may end with the run, so no load
// reaches past it: the 24 bytes of B = 8 are a 16- and an 8-byte load, the
// 12 bytes of B = 4 an 8- and a 4-byte load (bytes 12..15 read as 0).
template <int B>
[[gnu::always_inline]] inline __m128i LoadRunPart(const std::uint8_t* run, int part) {
    if constexpr (B == 16) return LoadBytes(run + 16 * part);
    if constexpr (B == 8) {
        return part == 0 ? LoadBytes(run) : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(run + 16));
    }
    if constexpr (B == 4) {
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(run)), _mm_loadu_si32(run + 8));
    }
}

// Stores the run bytes of part `part` that LoadRunPart read.
template <int B>
[[gnu::always_inline]] inline void StoreRunPart(std::uint8_t* run, int part, __m128i bytes) {
    if constexpr (B == 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(run + 16 * part), bytes);
    } else if constexpr (B == 8) {
        if (part == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(run), bytes);
        } else {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(run + 16), bytes);
        }
    } else {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(run), bytes);
        _mm_storeu_si32(run + 8, _mm_srli_si128(bytes, 8));
    }
}

// The B samples of one block row, in the low B bytes.
template <int B>
[[gnu::target("ssse3"), gnu::always_inline]] inline __m128i GatherRun(const std::uint8_t* row, int offset) {
    const auto& from = kRunShuffles<B>.fromRun[static_cast<std::size_t>(offset)];
    __m128i samples = _mm_shuffle_epi8(LoadRunPart<B>(row, 0), LoadBytes(from[0].data()));
    for (int part = 1; part < RunShuffles<B>::kParts; ++part) {
        samples = _mm_or_si128(samples, _mm_shuffle_epi8(LoadRunPart<B>(row, part),
                                                         LoadBytes(from[static_cast<std::size_t>(part)].data())));
    }
    return samples;
}

// The B x B samples of a 24-bit block of 4, 8 or 16 from its rows' pixel runs
// (`run` is the first byte of the block's first pixel) by byte shuffles. Rows
// narrower than 16 samples are packed two or four to a 16-byte store.
template <int B>
[[gnu::target("ssse3"), gnu::always_inline]] inline void GatherRuns(const std::uint8_t* run, std::size_t rowBytes,
                                                                     int offset, std::uint8_t* out) {
    constexpr int rowsPerStore = 16 / B;
    for (int r = 0; r < B; r += rowsPerStore) {
        const std::uint8_t* row = run + static_cast<std::size_t>(r) * rowBytes;
        __m128i samples = GatherRun<B>(row, offset);
        if constexpr (B == 8) {
            samples = _mm_unpacklo_epi64(samples, GatherRun<B>(row + rowBytes, offset));
        } else if constexpr (B == 4) {
            const __m128i first = _mm_unpacklo_epi32(samples, GatherRun<B>(row + rowBytes, offset));
            const __m128i second =
                _mm_unpacklo_epi32(GatherRun<B>(row + 2 * rowBytes, offset), GatherRun<B>(row + 3 * rowBytes, offset));
            samples = _mm_unpacklo_epi64(first, second);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + r * B), samples);
    }
}

// The B samples of one block row in the low bytes, 8-bit or 24-bit.
template <int Stride, int B>
[[gnu::target("avx2"), gnu::always_inline]] inline __m128i GatherRowSamples(const std::uint8_t* row, int offset) {
    if constexpr (Stride == 3) return GatherRun<B>(row, offset);
    if constexpr (Stride == 1 && B == 16) return LoadBytes(row);
    if constexpr (Stride == 1 && B == 8) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row));
    if constexpr (Stride == 1 && B == 4) return _mm_loadu_si32(row);
}

// The B x B samples of a block of 4, 8 or 16 (8-bit, or a 24-bit channel by
// byte shuffles) packed 32 bytes to a store (16 for B = 4), so that the wide
// loads of them are each served from one store.
template <int Stride, int B>
[[gnu::target("avx2"), gnu::always_inline]] inline void GatherPacked(const std::uint8_t* run, std::size_t rowBytes,
                                                                      int offset, std::uint8_t* out) {
    static_assert(B == 4 || B == 8 || B == 16);
    for (int r = 0; r < B; r += B == 4 ? 4 : 32 / B) {
        const std::uint8_t* at = run + static_cast<std::size_t>(r) * rowBytes;
        __m128i first = GatherRowSamples<Stride, B>(at, offset);
        __m128i second = GatherRowSamples<Stride, B>(at + rowBytes, offset);
        if constexpr (B == 4) {
            const __m128i third = GatherRowSamples<Stride, B>(at + 2 * rowBytes, offset);
            const __m128i fourth = GatherRowSamples<Stride, B>(at + 3 * rowBytes, offset);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                             _mm_unpacklo_epi64(_mm_unpacklo_epi32(first, second), _mm_unpacklo_epi32(third, fourth)));
        } else {
            if constexpr (B == 8) {
                first = _mm_unpacklo_epi64(first, second);
                second = _mm_unpacklo_epi64(GatherRowSamples<Stride, B>(at + 2 * rowBytes, offset),
                                            GatherRowSamples<Stride, B>(at + 3 * rowBytes, offset));
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + r * B),
                                _mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1));
        }
    }
}

// The inverse: each part of a run takes its channel's bytes from the samples
// and keeps the other channels' bytes as they are.
template <int B>
[[gnu::target("ssse3"), gnu::always_inline]] inline void ScatterRuns(const std::uint8_t* in, int offset,
                                                                      std::uint8_t* run, std::size_t rowBytes) {
    const auto& to = kRunShuffles<B>.toRun[static_cast<std::size_t>(offset)];
    const std::uint8_t* mask = offset == 0 ? kChannelMask<0>.data() : offset == 1 ? kChannelMask<1>.data()
                                                                                    : kChannelMask<2>.data();
    for (int r = 0; r < B; ++r) {
        std::uint8_t* row = run + static_cast<std::size_t>(r) * rowBytes;
        __m128i samples;
        if constexpr (B == 16) samples = LoadBytes(in + r * B);
        if constexpr (B == 8) samples = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + r * B));
        if constexpr (B == 4) samples = _mm_loadu_si32(in + r * B);
        for (int part = 0; part < RunShuffles<B>::kParts; ++part) {
            const __m128i keep = LoadBytes(mask + 16 * part);
            const __m128i placed = _mm_shuffle_epi8(samples, LoadBytes(to[static_cast<std::size_t>(part)].data()));
            const __m128i bytes = _mm_or_si128(_mm_and_si128(keep, placed),
                                               _mm_andnot_si128(keep, LoadRunPart<B>(row, part)));
            StoreRunPart<B>(row, part, bytes);
        }
    }
}
#endif

// Copies the B x B samples from `origin` (rows rowBytes apart, samples Stride
// apart) into out[r*B + c].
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
