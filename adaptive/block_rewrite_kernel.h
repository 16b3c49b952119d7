// The vector kernel of the adaptive rewrite, written once over the vector
// width V (core/simd/vector_bytes.h): Bytes32 on AVX2 processors, Bytes16 on SSSE3
// ones. Blocks of 4, 8 and 16 (16, 64 and 256 samples); a block whose sample
// count is not a multiple of V's width takes V::Half.
//
// This header is compiled once per instruction set: the source including it
// defines LUMORA_KERNEL_TARGET (the target attribute, "avx2" or "ssse3") and
// LUMORA_KERNEL_NAMESPACE (a namespace of its own, so the two builds of the
// same templates never meet at link time).

#include "core/cpu_features.h"

#ifdef LUMORA_X86_SIMD

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "adaptive/block_rewrite.h"
#include "adaptive/block_runs.h"
#include "adaptive/block_samples.h"
#include "adaptive/rewrite_common.h"
#include "core/simd/vector_bytes.h"
#include "core/store_mode.h"

#if !defined(LUMORA_KERNEL_TARGET) || !defined(LUMORA_KERNEL_NAMESPACE)
#error "define LUMORA_KERNEL_TARGET and LUMORA_KERNEL_NAMESPACE before including block_rewrite_kernel.h"
#endif

#define LUMORA_KERNEL [[gnu::target(LUMORA_KERNEL_TARGET), gnu::always_inline]] inline

namespace lumora::adaptive_detail::LUMORA_KERNEL_NAMESPACE {

// The widest of V and its half whose width divides Area.
template <class V, int Area>
using VectorFor = std::conditional_t<Area % V::kBytes == 0, V, typename V::Half>;

// The statistics of Area samples: the sums by byte sums of absolute
// differences against zero, the extremes by byte minimum and maximum.
template <class V, int Area>
LUMORA_KERNEL BlockStatistics Measure(const std::uint8_t* samples) {
    using Reg = typename V::Reg;
    static_assert(Area % V::kBytes == 0);
    Reg sum = V::Zero();
    Reg low = V::Splat8(-1);
    Reg high = V::Zero();
    for (int i = 0; i < Area; i += V::kBytes) {
        const Reg v = V::Load(samples + i);
        sum = V::Add64(sum, V::SumBytes(v));
        low = V::Min8(low, v);
        high = V::Max8(high, v);
    }
    const std::uint64_t total = V::SumLanes64(sum);
    const int min = V::SmallestByte(low);
    const int max = V::LargestByte(high);

    // The upper set holds the samples v > m, that is v >= floor(m) + 1; none
    // when that is 256.
    std::uint64_t upperSum = 0;
    std::uint64_t upperCount = 0;
    const std::uint64_t firstAboveMean = total / Area + 1;
    if (firstAboveMean <= 255) {
        const Reg threshold = V::Splat8(static_cast<int>(firstAboveMean));
        const Reg ones = V::Splat8(1);
        Reg upper = V::Zero();
        Reg count = V::Zero();
        for (int i = 0; i < Area; i += V::kBytes) {
            const Reg v = V::Load(samples + i);
            const Reg above = V::Equal8(V::Max8(v, threshold), v);
            upper = V::Add64(upper, V::SumBytes(V::And(v, above)));
            count = V::Add64(count, V::SumBytes(V::And(ones, above)));
        }
        upperSum = V::SumLanes64(upper);
        upperCount = V::SumLanes64(count);
    }
    return FinishStatistics<Area>(total, min, max, upperSum, upperCount, Area);
}

// v >= threshold for bytes v, with the threshold taken over 0..256 as a byte
// and a mask that is empty when it is 256 or more.
template <class V>
struct AtLeast {
    typename V::Reg value;
    typename V::Reg reachable;
    LUMORA_KERNEL explicit AtLeast(int threshold)
        : value(V::Splat8(threshold < 0 ? 0 : (threshold > 255 ? 255 : threshold))),
          reachable(V::Splat8(threshold > 255 ? 0 : -1)) {}
    LUMORA_KERNEL typename V::Reg of(typename V::Reg v) const {
        return V::And(V::Equal8(V::Max8(v, value), v), reachable);
    }
};

// Stores the value of every sample that takes no noise (max or min, or the
// rounded mean) and marks the samples that do with a 1 in takesNoise.
template <class V, int Area, bool One>
LUMORA_KERNEL void Classify(const std::uint8_t* samples, const BlockStatistics& s, std::uint8_t* out,
                            std::uint8_t* takesNoise) {
    using Reg = typename V::Reg;
    const AtLeast<V> aboveUpper(s.aboveUpper);
    const AtLeast<V> atLeastUpper(s.atLeastUpper);
    const AtLeast<V> belowLower(s.belowLower);
    const AtLeast<V> meanCeil(s.meanCeil);
    const Reg extremeValue = V::Splat8(One ? s.max : s.min);
    const Reg mean = V::Splat8(s.roundedMean);
    const Reg ones = V::Splat8(1);
    for (int i = 0; i < Area; i += V::kBytes) {
        const Reg v = V::Load(samples + i);
        Reg extreme;
        Reg noise;
        if constexpr (One) {
            extreme = aboveUpper.of(v);
            // noise = !extreme & (v >= meanCeil | !(v >= belowLower))
            noise = V::AndNot(extreme, V::Or(meanCeil.of(v), V::AndNot(belowLower.of(v), ones)));
        } else {
            extreme = V::AndNot(belowLower.of(v), V::Splat8(-1));
            // noise = !extreme & (!(v >= meanCeil) | v >= atLeastUpper)
            noise = V::AndNot(extreme, V::Or(V::AndNot(meanCeil.of(v), ones), atLeastUpper.of(v)));
        }
        V::Store(out + i, V::Select(extreme, extremeValue, mean));
        V::Store(takesNoise + i, V::And(noise, ones));
    }
}

// The number of samples flagged in takesNoise (bytes 0 or 1).
template <class V, int Area>
LUMORA_KERNEL int CountFlags(const std::uint8_t* takesNoise) {
    typename V::Reg count = V::Zero();
    for (int i = 0; i < Area; i += V::kBytes) count = V::Add64(count, V::SumBytes(V::Load(takesNoise + i)));
    return static_cast<int>(V::SumLanes64(count));
}

// Which samples take a noise and with which range depends only on the block's
// samples and statistics, never on an earlier draw: the k-th noise of the
// block comes from the state k steps after the block's first, so all of them
// can be computed side by side. noise[k] receives Round(Draw(R) / 10) of the
// (k+1)-th step, for k below `noises` rounded up to 16.
template <class V>
LUMORA_KERNEL void NoiseInRankOrder(std::uint32_t state, std::uint32_t range, int noises, std::uint8_t* noise) {
    using Reg = typename V::Reg;
    constexpr int kLanes = V::kBytes / 4;
    const Reg start = V::Splat32(state);
    const Reg r = V::Splat32(range);
    const Reg tenth = V::Splat32(205);
    const Reg four = V::Splat32(4);
    const Reg one = V::Splat32(1);
    for (int base = 0; base < noises; base += 16) {
        Reg values[16 / kLanes];
        for (int part = 0; part < 16 / kLanes; ++part) {
            const int k = base + kLanes * part + 1;
            const Reg s = V::Add32(V::MulLow32(V::Load(kJump.mul.data() + k), start), V::Load(kJump.add.data() + k));
            const Reg draw = V::MulHighBySplat32(s, r);
            // Round(draw / 10), ties to even; x * 205 >> 11 is x / 10 for
            // x < 1029, and draw * 205 stays in the low 16 bits of the lane.
            const Reg tens = V::ShiftRight32(V::MulLow16(draw, tenth), 11);
            const Reg lifted = V::Add32(V::Add32(draw, four), V::And(tens, one));
            values[part] = V::ShiftRight32(V::MulLow16(lifted, tenth), 11);
        }
        V::Half::Store(noise + base, V::PackLowBytes(values));
    }
}

// Adds (1 bit) or subtracts (0 bit) noise[k] at the k-th flagged sample,
// saturating at 0 and 255 or keeping the low 8 bits. Each run of 16 samples
// finds its flagged samples' ranks by a prefix sum of the flags and fetches
// their noises with one byte shuffle.
template <class V, int Area, bool One, bool Saturate>
LUMORA_KERNEL void ExpandNoise(const std::uint8_t* kept, const std::uint8_t* takesNoise, const std::uint8_t* noise,
                               std::uint8_t* out) {
    using Reg = typename V::Reg;
    int rank = 0;
    for (int i = 0; i < Area; i += V::kBytes) {
        const Reg flags = V::Load(takesNoise + i);
        const Reg through = V::PrefixSum8(flags);
        const Reg before = V::Sub8(through, flags);
        const Reg values = V::Shuffle8(V::TakeRuns(noise, rank, through), before);
        const Reg samples = V::Load(kept + i);
        Reg moved;
        if constexpr (Saturate) {
            moved = One ? V::AddSaturated8(samples, values) : V::SubSaturated8(samples, values);
        } else {
            moved = One ? V::Add8(samples, values) : V::Sub8(samples, values);
        }
        const Reg taken = V::Sub8(V::Zero(), flags);  // 0xFF where flagged
        V::Store(out + i, V::Select(taken, moved, V::Load(out + i)));
    }
}

// The rewrite of one block from generator state `state`; returns the state
// after its draws. `kept` must not overlap `out`.
template <class V, int Area, bool Saturate, bool One>
LUMORA_KERNEL std::uint32_t RewriteKept(const std::uint8_t* kept, const BlockStatistics& s, std::uint32_t state,
                                        std::uint8_t* out) {
    using W = VectorFor<V, Area>;
    std::array<std::uint8_t, Area> takesNoise;
    Classify<W, Area, One>(kept, s, out, takesNoise.data());
    const int noises = CountFlags<W, Area>(takesNoise.data());
    // Zeroed, so the shuffles' loads past the last noise read defined bytes.
    std::array<std::uint8_t, Area + 16> noise{};
    NoiseInRankOrder<V>(state, s.noiseRange, noises, noise.data());
    ExpandNoise<W, Area, One, Saturate>(kept, takesNoise.data(), noise.data(), out);
    return kJump.mul[static_cast<std::size_t>(noises)] * state + kJump.add[static_cast<std::size_t>(noises)];
}

template <class V, int Area, bool Saturate>
LUMORA_KERNEL std::uint32_t RewriteKept(const std::uint8_t* kept, const BlockStatistics& s, bool one,
                                        std::uint32_t state, std::uint8_t* out) {
    return one ? RewriteKept<V, Area, Saturate, true>(kept, s, state, out)
               : RewriteKept<V, Area, Saturate, false>(kept, s, state, out);
}

template <class V>
LUMORA_KERNEL BlockStatistics MeasureAny(const std::uint8_t* samples, int count) {
    switch (count) {
        case 16: return Measure<VectorFor<V, 16>, 16>(samples);
        case 64: return Measure<VectorFor<V, 64>, 64>(samples);
        default: return Measure<VectorFor<V, 256>, 256>(samples);
    }
}

template <class V, int Area>
LUMORA_KERNEL void RewriteCopy(const std::uint8_t* samples, const BlockStatistics& s, bool one,
                               std::uint32_t& generator, std::uint8_t* out, StoreMode store) {
    std::array<std::uint8_t, Area> kept;
    std::memcpy(kept.data(), samples, Area);
    generator = store == StoreMode::Saturate ? RewriteKept<V, Area, true>(kept.data(), s, one, generator, out)
                                             : RewriteKept<V, Area, false>(kept.data(), s, one, generator, out);
}

template <class V>
LUMORA_KERNEL void RewriteAny(const std::uint8_t* samples, int count, const BlockStatistics& s, bool one,
                              std::uint32_t& generator, std::uint8_t* out, StoreMode store) {
    switch (count) {
        case 16: return RewriteCopy<V, 16>(samples, s, one, generator, out, store);
        case 64: return RewriteCopy<V, 64>(samples, s, one, generator, out, store);
        default: return RewriteCopy<V, 256>(samples, s, one, generator, out, store);
    }
}

// The B x B samples of a block packed V::kBytes to a store (or all Area at
// once when fewer), so that the vector loads of them are each served from
// one store.
template <class V, int Stride, int B>
LUMORA_KERNEL void GatherPacked(const std::uint8_t* run, std::size_t rowBytes, int offset, std::uint8_t* out) {
    constexpr int Area = B * B;
    using W = VectorFor<V, Area>;
    for (int at = 0; at < Area; at += W::kBytes) {
        typename W::Half::Reg parts[W::kBytes / 16];
        for (int part = 0; part < W::kBytes / 16; ++part) {
            parts[part] = GatherPart<Stride, B>(run, rowBytes, offset, at / 16 + part);
        }
        W::StoreParts(out + at, parts);
    }
}

// Every block gathered, measured, rewritten and scattered in one loop: the
// samples stay in a local array the stores to the image cannot reach, and the
// generator state in a register from block to block.
template <class V, int Stride, int B, bool Saturate>
[[gnu::target(LUMORA_KERNEL_TARGET)]] void RewriteBatch(std::span<const BlockJob> jobs, int offset,
                                                        std::size_t rowBytes, std::uint32_t& generator) {
    constexpr int Area = B * B;
    std::array<std::uint8_t, Area> samples;
    std::array<std::uint8_t, Area> out;
    std::uint32_t state = generator;
    for (const BlockJob& job : jobs) {
        GatherPacked<V, Stride, B>(job.run, rowBytes, offset, samples.data());
        const BlockStatistics stats = Measure<VectorFor<V, Area>, Area>(samples.data());
        state = RewriteKept<V, Area, Saturate>(samples.data(), stats, job.one, state, out.data());
        if constexpr (Stride == 3) {
            ScatterRuns<B>(out.data(), offset, job.run, rowBytes);
        } else {
            ScatterBlock<1, B>(out.data(), B, job.run, rowBytes);
        }
    }
    generator = state;
}

template <class V, int Stride, int B>
LUMORA_KERNEL void RewriteBatchIn(std::span<const BlockJob> jobs, int offset, std::size_t rowBytes,
                                  std::uint32_t& generator, StoreMode store) {
    if (store == StoreMode::Saturate) return RewriteBatch<V, Stride, B, true>(jobs, offset, rowBytes, generator);
    RewriteBatch<V, Stride, B, false>(jobs, offset, rowBytes, generator);
}

template <class V>
LUMORA_KERNEL void RewriteBatchAny(std::span<const BlockJob> jobs, ChannelLayout layout, int block,
                                   std::size_t rowBytes, std::uint32_t& generator, StoreMode store) {
    const bool eightBit = layout.stride == 1;
    switch (block) {
        case 4:
            return eightBit ? RewriteBatchIn<V, 1, 4>(jobs, layout.offset, rowBytes, generator, store)
                            : RewriteBatchIn<V, 3, 4>(jobs, layout.offset, rowBytes, generator, store);
        case 8:
            return eightBit ? RewriteBatchIn<V, 1, 8>(jobs, layout.offset, rowBytes, generator, store)
                            : RewriteBatchIn<V, 3, 8>(jobs, layout.offset, rowBytes, generator, store);
        default:
            return eightBit ? RewriteBatchIn<V, 1, 16>(jobs, layout.offset, rowBytes, generator, store)
                            : RewriteBatchIn<V, 3, 16>(jobs, layout.offset, rowBytes, generator, store);
    }
}

}  // namespace lumora::adaptive_detail::LUMORA_KERNEL_NAMESPACE

#undef LUMORA_KERNEL

#endif
