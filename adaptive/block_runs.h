// The samples of one channel of a 24-bit block moved between the block's
// pixel runs (3B bytes per row) and a packed B x B array by byte shuffles, 16
// bytes at a time, for the vector kernel of the adaptive rewrite. Also the
// rows of an 8-bit block, by plain loads. SSSE3 (simd::Bytes16); only for
// x86-64 builds with vector code (cpu_features.h).
#pragma once

#include "core/cpu_features.h"

#ifdef LUMORA_X86_SIMD

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/blocks/block_shape.h"
#include "core/simd/vector_bytes.h"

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

using Run16 = simd::Bytes16;

// Part `part` of a run of 3B bytes. A row may end with the run, so no load
// reaches past it: the 24 bytes of B = 8 are a 16- and an 8-byte load, the
// 12 bytes of B = 4 an 8- and a 4-byte load (bytes 12..15 read as 0).
template <int B>
[[gnu::always_inline]] inline Run16::Reg LoadRunPart(const std::uint8_t* run, int part) {
    if constexpr (B == 16) return Run16::Load(run + 16 * part);
    if constexpr (B == 8) return part == 0 ? Run16::Load(run) : Run16::LoadLow64(run + 16);
    if constexpr (B == 4) return Run16::InterleaveLow64(Run16::LoadLow64(run), Run16::LoadLow32(run + 8));
}

// Stores the run bytes of part `part` that LoadRunPart read.
template <int B>
[[gnu::always_inline]] inline void StoreRunPart(std::uint8_t* run, int part, Run16::Reg bytes) {
    if constexpr (B == 16) {
        Run16::Store(run + 16 * part, bytes);
    } else if constexpr (B == 8) {
        if (part == 0) {
            Run16::Store(run, bytes);
        } else {
            Run16::StoreLow64(run + 16, bytes);
        }
    } else {
        Run16::StoreLow64(run, bytes);
        Run16::StoreLow32(run + 8, Run16::ShiftBytesRight<8>(bytes));
    }
}

// The B samples of one 24-bit block row, in the low B bytes.
template <int B>
[[gnu::target("ssse3"), gnu::always_inline]] inline Run16::Reg GatherRun(const std::uint8_t* row, int offset) {
    const auto& from = kRunShuffles<B>.fromRun[static_cast<std::size_t>(offset)];
    Run16::Reg samples = Run16::Shuffle8(LoadRunPart<B>(row, 0), Run16::Load(from[0].data()));
    for (int part = 1; part < RunShuffles<B>::kParts; ++part) {
        samples = Run16::Or(samples, Run16::Shuffle8(LoadRunPart<B>(row, part),
                                                     Run16::Load(from[static_cast<std::size_t>(part)].data())));
    }
    return samples;
}

// The B samples of one block row in the low bytes, 8-bit or 24-bit.
template <int Stride, int B>
[[gnu::target("ssse3"), gnu::always_inline]] inline Run16::Reg GatherRowSamples(const std::uint8_t* row, int offset) {
    if constexpr (Stride == 3) return GatherRun<B>(row, offset);
    if constexpr (Stride == 1 && B == 16) return Run16::Load(row);
    if constexpr (Stride == 1 && B == 8) return Run16::LoadLow64(row);
    if constexpr (Stride == 1 && B == 4) return Run16::LoadLow32(row);
}

// Samples 16*part .. 16*part + 15 of a block of 4, 8 or 16 (`run` is the
// first byte of the block's first pixel): 16 / B rows, or one row of 16.
template <int Stride, int B>
[[gnu::target("ssse3"), gnu::always_inline]] inline Run16::Reg GatherPart(const std::uint8_t* run, std::size_t rowBytes,
                                                                          int offset, int part) {
    static_assert(B == 4 || B == 8 || B == 16);
    const std::uint8_t* at = run + static_cast<std::size_t>(part * 16 / B) * rowBytes;
    const Run16::Reg first = GatherRowSamples<Stride, B>(at, offset);
    if constexpr (B == 16) return first;
    const Run16::Reg second = GatherRowSamples<Stride, B>(at + rowBytes, offset);
    if constexpr (B == 8) return Run16::InterleaveLow64(first, second);
    const Run16::Reg third = GatherRowSamples<Stride, B>(at + 2 * rowBytes, offset);
    const Run16::Reg fourth = GatherRowSamples<Stride, B>(at + 3 * rowBytes, offset);
    return Run16::InterleaveLow64(Run16::InterleaveLow32(first, second), Run16::InterleaveLow32(third, fourth));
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
        const Run16::Reg samples = GatherRowSamples<1, B>(in + r * B, 0);
        for (int part = 0; part < RunShuffles<B>::kParts; ++part) {
            const Run16::Reg keep = Run16::Load(mask + 16 * part);
            const Run16::Reg placed = Run16::Shuffle8(samples, Run16::Load(to[static_cast<std::size_t>(part)].data()));
            StoreRunPart<B>(row, part, Run16::Select(keep, placed, LoadRunPart<B>(row, part)));
        }
    }
}

}  // namespace lumora::adaptive_detail

#endif
