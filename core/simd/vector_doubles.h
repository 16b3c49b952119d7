// Doubles side by side, as GCC vector types: the arithmetic operators work
// lane by lane, and these few operations name what they lack. A kernel is
// written once over the lane count W and instantiated for each: two lanes
// are what every build has (the compiler lowers them to whatever the
// baseline offers, plain scalar code included), four lanes are for code under
// an AVX2 target attribute where core/cpu_features.h allows it. Every lane
// computes the same operations in the same order, so the results do not
// depend on W. None of the operations fails.
#pragma once

#include <cstdint>
#include <cstring>

namespace lumora::simd {

template <int W>
struct DoubleTypes;
template <>
struct DoubleTypes<2> {
    typedef double Reg __attribute__((vector_size(2 * sizeof(double))));
    typedef std::int64_t Bits __attribute__((vector_size(2 * sizeof(std::int64_t))));
    typedef std::uint8_t Bytes __attribute__((vector_size(2)));
};
template <>
struct DoubleTypes<4> {
    typedef double Reg __attribute__((vector_size(4 * sizeof(double))));
    typedef std::int64_t Bits __attribute__((vector_size(4 * sizeof(std::int64_t))));
    typedef std::uint8_t Bytes __attribute__((vector_size(4)));
};

#define LUMORA_VECTOR_OP [[gnu::always_inline]] static inline

// Four lanes passed by value outside AVX2 code would be passed differently
// than inside it. Every operation here is inlined, and so must be the kernel
// code that passes them on (it runs inside an AVX2 function), so no call ever
// passes one: the warning is off for the rest of the including unit.
#pragma GCC diagnostic ignored "-Wpsabi"

// W doubles (Reg), the same bits as signed 64-bit words (Bits), and W bytes.
template <int W>
struct Doubles {
    using Reg = typename DoubleTypes<W>::Reg;
    using Bits = typename DoubleTypes<W>::Bits;
    using Bytes = typename DoubleTypes<W>::Bytes;
    static constexpr int kLanes = W;

    LUMORA_VECTOR_OP Reg Splat(double v) { return Reg{} + v; }
    LUMORA_VECTOR_OP Bits SplatBits(std::int64_t v) { return Bits{} + v; }

    // W bytes from p, each as a double.
    LUMORA_VECTOR_OP Reg LoadBytes(const std::uint8_t* p) {
        Bytes bytes;
        std::memcpy(&bytes, p, sizeof bytes);
        return __builtin_convertvector(bytes, Reg);
    }
    // The low 8 bits of each word, stored as W bytes at p.
    LUMORA_VECTOR_OP void StoreLowBytes(std::uint8_t* p, Bits v) {
        const Bytes bytes = __builtin_convertvector(v, Bytes);
        std::memcpy(p, &bytes, sizeof bytes);
    }
    // The W doubles from p (any alignment), and their store.
    LUMORA_VECTOR_OP Reg Load(const double* p) {
        Reg v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    LUMORA_VECTOR_OP void Store(double* p, Reg v) { std::memcpy(p, &v, sizeof v); }

    // |x|, by clearing the sign bit.
    LUMORA_VECTOR_OP Reg Abs(Reg x) { return (Reg)((Bits)x & SplatBits(INT64_MAX)); }

    // Lanes of ifSet where the mask lane is all ones, of ifClear where it is 0.
    LUMORA_VECTOR_OP Reg Select(Bits mask, Reg ifSet, Reg ifClear) {
        return (Reg)(((Bits)ifSet & mask) | ((Bits)ifClear & ~mask));
    }
    // All ones in lane l where bit l of `bits` is set, else 0.
    LUMORA_VECTOR_OP Bits MaskFromBits(std::uint32_t bits) {
        Bits mask;
        _Pragma("GCC unroll 16")
        for (int l = 0; l < W; ++l) mask[l] = -static_cast<std::int64_t>((bits >> l) & 1);
        return mask;
    }

    // Whether every lane is negative.
    LUMORA_VECTOR_OP bool AllNegative(Bits v) {
        bool all = true;
        _Pragma("GCC unroll 16")
        for (int l = 0; l < W; ++l) all = all && v[l] < 0;
        return all;
    }
};

#undef LUMORA_VECTOR_OP

}  // namespace lumora::simd
