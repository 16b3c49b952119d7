// The samples of one channel of a 24-bit block moved between the block's
// pixel runs (3B bytes per row) and a packed B x B array by byte shuffles, 16
// bytes at a time, for the vector kernel of the adaptive rewrite. Also the
// rows of an 8-bit block, by plain loads. SSSE3; only for x86-64 builds with
// vector code (cpu_features.h).
#pragma once

#include "core/cpu_features.h"

#ifdef LUMORA_X86_SIMD

#include <immintrin.h>
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/blocks/block_shape.h"

namespace lumora::adaptive_detail {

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

[[gnu::always_inline]] inline __m128i LoadBytes(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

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

// The B samples of one 24-bit block row, in the low B bytes.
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

// The B samples of one block row in the low bytes, 8-bit or 24-bit.
template <int Stride, int B>
[[gnu::target("ssse3"), gnu::always_inline]] inline __m128i GatherRowSamples(const std::uint8_t* row, int offset) {
    if constexpr (Stride == 3) return GatherRun<B>(row, offset);
    if constexpr (Stride == 1 && B == 16) return LoadBytes(row);
    if constexpr (Stride == 1 && B == 8) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row));
    if constexpr (Stride == 1 && B == 4) return _mm_loadu_si32(row);
}

// Samples 16*part .. 16*part + 15 of a block of 4, 8 or 16 (`run` is the
// first byte of the block's first pixel): 16 / B rows, or one row of 16.
template <int Stride, int B>
[[gnu::target("ssse3"), gnu::always_inline]] inline __m128i GatherPart(const std::uint8_t* run, std::size_t rowBytes,
                                                                       int offset, int part) {
    static_assert(B == 4 || B == 8 || B == 16);
    const std::uint8_t* at = run + static_cast<std::size_t>(part * 16 / B) * rowBytes;
    const __m128i first = GatherRowSamples<Stride, B>(at, offset);
    if constexpr (B == 16) return first;
    const __m128i second = GatherRowSamples<Stride, B>(at + rowBytes, offset);
    if constexpr (B == 8) return _mm_unpacklo_epi64(first, second);
    const __m128i third = GatherRowSamples<Stride, B>(at + 2 * rowBytes, offset);
    const __m128i fourth = GatherRowSamples<Stride, B>(at + 3 * rowBytes, offset);
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(first, second), _mm_unpacklo_epi32(third, fourth));
}

// The inverse for a 24-bit block: each part of a run takes its channel's
// bytes from the samples and keeps the other channels' bytes as they are.
template <int B>
[[gnu::target("ssse3"), gnu::always_inline]] inline void ScatterRuns(const std::uint8_t* in, int offset,
                                                                     std::uint8_t* run, std::size_t rowBytes) {
    const auto& to = kRunShuffles<B>.toRun[static_cast<std::size_t>(offset)];
    const std::uint8_t* mask = offset == 0   ? kChannelMask<0>.data()
                               : offset == 1 ? kChannelMask<1>.data()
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
            const __m128i bytes =
                _mm_or_si128(_mm_and_si128(keep, placed), _mm_andnot_si128(keep, LoadRunPart<B>(row, part)));
            StoreRunPart<B>(row, part, bytes);
        }
    }
}

}  // namespace lumora::adaptive_detail

#endif
