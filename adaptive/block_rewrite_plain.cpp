// The plain C++ path of the adaptive rewrite: no processor-specific code. For
// the usual block sizes (Area fixed at 16, 64 or 256) the loops have no
// data-dependent branches and a trip count the compiler knows; Area 0 takes
// the sample count at run time.
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>
#include <vector>

#include "adaptive/block_samples.h"
#include "adaptive/rewrite_common.h"
#include "adaptive/rewrite_paths.h"
#include "core/blocks/block_shape.h"
#include "core/blocks/keyed_generator.h"
#include "core/store_mode.h"

namespace lumora::adaptive_detail {

namespace {

template <int Area>
BlockStatistics Measure(const std::uint8_t* samples, int count) {
    const int area = Area ? Area : count;
    // 16 bits hold every sum of up to 256 samples (at most 65280); other
    // blocks sum in 64.
    static_assert(Area * 255 <= 0xFFFF);
    using Sum = std::conditional_t<Area != 0, std::uint16_t, std::uint64_t>;
    Sum sum = 0;
    std::uint8_t min = 255;
    std::uint8_t max = 0;
    for (int i = 0; i < area; ++i) {
        const std::uint8_t v = samples[i];
        sum = static_cast<Sum>(sum + v);
        min = v < min ? v : min;
        max = v > max ? v : max;
    }

    // The upper set holds the samples v > m, that is v >= floor(m) + 1.
    const auto firstAboveMean = static_cast<Sum>(sum / area + 1);
    Sum upperSum = 0;
    Sum upperCount = 0;
    for (int i = 0; i < area; ++i) {
        const Sum v = samples[i];
        const bool upper = v >= firstAboveMean;
        upperSum = static_cast<Sum>(upperSum + (upper ? v : 0));
        upperCount = static_cast<Sum>(upperCount + (upper ? 1 : 0));
    }
    return FinishStatistics<Area>(sum, min, max, upperSum, upperCount, area);
}

// A threshold moved into 0..256, where 16-bit lanes hold it; every sample
// 0..255 compares with it as with the original.
std::int16_t Lane(int threshold) {
    return static_cast<std::int16_t>(threshold < 0 ? 0 : (threshold > 256 ? 256 : threshold));
}

// Stores the value of every sample that takes no noise (max or min, or the
// rounded mean) and marks the samples that do with a 1 in takesNoise.
template <int Area, bool One>
void ClassifySamples(const std::uint8_t* samples, const BlockStatistics& s, std::uint8_t* out,
                     std::uint8_t* takesNoise) {
    // Locals, so the byte stores below cannot be taken to change them.
    const std::int16_t aboveUpper = Lane(s.aboveUpper);
    const std::int16_t atLeastUpper = Lane(s.atLeastUpper);
    const std::int16_t belowLower = Lane(s.belowLower);
    const std::int16_t meanCeil = Lane(s.meanCeil);
    const auto extremeValue = static_cast<std::uint8_t>(One ? s.max : s.min);
    const auto mean = static_cast<std::uint8_t>(s.roundedMean);
    for (int i = 0; i < Area; ++i) {
        const std::int16_t v = samples[i];
        bool extreme;
        bool noise;
        if constexpr (One) {
            extreme = v >= aboveUpper;
            noise = (!extreme) & ((v >= meanCeil) | (v < belowLower));
        } else {
            extreme = v < belowLower;
            noise = (!extreme) & ((v < meanCeil) | (v >= atLeastUpper));
        }
        out[i] = extreme ? extremeValue : mean;
        takesNoise[i] = noise;
    }
}

// Packs eight 0/1 bytes into the low 8 bits, byte i to bit i: the product
// moves byte i's bit to bit 56 + i, and no two partial products overlap.
std::uint64_t PackEight(const std::uint8_t* flags) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t word;
        std::memcpy(&word, flags, sizeof word);
        return (word * 0x0102040810204080u) >> 56;
    } else {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits |= std::uint64_t{flags[i]} << i;
        return bits;
    }
}

// Two generator steps as one: NextKeyedState applied twice is the affine map
// s -> kTwoStepsMul * s + kTwoStepsAdd (mod 2^32). It halves the chain of
// dependent multiplies.
constexpr std::uint32_t kTwoStepsAdd = kJump.add[2];
constexpr std::uint32_t kTwoStepsMul = kJump.mul[2];

// Adds (1 bit) or subtracts (0 bit) a fresh noise value at every flagged
// sample, in sample order, and stores the result in the given mode. Each
// noise is Round(Draw(R) / 10); the generator state is held in a local and
// stored back once, which gives the same draws as calling Draw for each sample
// in turn.
template <bool One>
void AddNoise(const std::uint8_t* kept, int area, const std::uint8_t* takesNoise, std::uint32_t range,
              std::uint32_t& generator, std::uint8_t* out, StoreMode mode) {
    const auto store = [&](int at, std::uint32_t state) {
        const int value = kNoiseValue[DrawFromState(state, range)];
        out[at] = StoreSample(One ? kept[at] + value : kept[at] - value, mode);
    };
    std::uint32_t state = generator;
    for (int base = 0; base < area; base += 64) {
        const int span = area - base < 64 ? area - base : 64;
        std::uint64_t pending = 0;
        int i = 0;
        for (; i + 8 <= span; i += 8) pending |= PackEight(takesNoise + base + i) << i;
        for (; i < span; ++i) pending |= std::uint64_t{takesNoise[base + i]} << i;
        while (pending != 0) {
            const int first = base + std::countr_zero(pending);
            pending &= pending - 1;
            if (pending == 0) {
                state = NextKeyedState(state);
                store(first, state);
                break;
            }
            const int second = base + std::countr_zero(pending);
            pending &= pending - 1;
            store(first, NextKeyedState(state));
            state = kTwoStepsMul * state + kTwoStepsAdd;
            store(second, state);
        }
    }
    generator = state;
}

template <int Area>
void Rewrite(const std::uint8_t* samples, const BlockStatistics& s, bool one, std::uint32_t& generator,
             std::uint8_t* out, StoreMode store) {
    // A local copy that the compiler knows no store to `out` can change, so
    // the classification vectorises without run-time overlap checks.
    std::array<std::uint8_t, Area> kept;
    std::memcpy(kept.data(), samples, Area);
    std::array<std::uint8_t, Area> takesNoise;
    if (one) {
        ClassifySamples<Area, true>(kept.data(), s, out, takesNoise.data());
        AddNoise<true>(kept.data(), Area, takesNoise.data(), s.noiseRange, generator, out, store);
    } else {
        ClassifySamples<Area, false>(kept.data(), s, out, takesNoise.data());
        AddNoise<false>(kept.data(), Area, takesNoise.data(), s.noiseRange, generator, out, store);
    }
}

// Any other block size: one sample after the other, which needs no scratch
// and may work in place (each sample is read before it is stored).
void RewriteInOrder(const std::uint8_t* samples, int count, const BlockStatistics& s, bool one,
                    std::uint32_t& generator, std::uint8_t* out, StoreMode store) {
    std::uint32_t state = generator;
    const auto noise = [&] {
        state = NextKeyedState(state);
        return kNoiseValue[DrawFromState(state, s.noiseRange)];
    };
    for (int i = 0; i < count; ++i) {
        const int v = samples[i];
        int value;
        if (one) {
            if (v >= s.aboveUpper)
                value = s.max;
            else if (v >= s.meanCeil || v < s.belowLower)
                value = v + noise();
            else
                value = s.roundedMean;
        } else {
            if (v < s.belowLower)
                value = s.min;
            else if (v < s.meanCeil || v >= s.atLeastUpper)
                value = v - noise();
            else
                value = s.roundedMean;
        }
        out[i] = StoreSample(value, store);
    }
    generator = state;
}

}  // namespace

BlockStatistics MeasurePlain(const std::uint8_t* samples, int count) {
    switch (count) {
        case 16: return Measure<16>(samples, count);
        case 64: return Measure<64>(samples, count);
        case 256: return Measure<256>(samples, count);
        default: return Measure<0>(samples, count);
    }
}

void RewritePlain(const std::uint8_t* samples, int count, const BlockStatistics& stats, bool one,
                  std::uint32_t& generator, std::uint8_t* out, StoreMode store) {
    switch (count) {
        case 16: return Rewrite<16>(samples, stats, one, generator, out, store);
        case 64: return Rewrite<64>(samples, stats, one, generator, out, store);
        case 256: return Rewrite<256>(samples, stats, one, generator, out, store);
        default: return RewriteInOrder(samples, count, stats, one, generator, out, store);
    }
}

void RewriteBlocksPlain(std::span<const BlockJob> jobs, ChannelLayout layout, int block, std::size_t rowBytes,
                        std::uint32_t& generator, StoreMode store) {
    WithBlockShape(layout.stride, block, [&](auto stride, auto fixedBlock) {
        constexpr int Stride = decltype(stride)::value;
        constexpr int FixedB = decltype(fixedBlock)::value;
        const int area = block * block;
        std::vector<std::uint8_t> work(static_cast<std::size_t>(area));
        for (const BlockJob& job : jobs) {
            std::uint8_t* origin = job.run + layout.offset;
            GatherBlock<Stride, FixedB>(origin, rowBytes, block, work.data());
            const BlockStatistics stats = MeasurePlain(work.data(), area);
            RewritePlain(work.data(), area, stats, job.one, generator, work.data(), store);
            ScatterBlock<Stride, FixedB>(work.data(), block, origin, rowBytes);
        }
    });
}

}  // namespace lumora::adaptive_detail
