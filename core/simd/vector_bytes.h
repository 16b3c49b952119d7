// The integer vector operations the hot kernels are written in: one
// vocabulary over 16-byte vectors (SSE2, SSSE3) and 32-byte vectors (AVX2),
// so that a kernel is written once over the vector type V and instantiated
// for each width, with its plain loop beside it as tail and fallback.
//
//   Bytes16Sse2  16 bytes with SSE2 alone: every x86-64 processor, so these
//                need no target attribute and run in baseline code
//   Bytes16      Bytes16Sse2 and the SSSE3 byte shuffle
//   Bytes16Avx2  Bytes16 inside AVX2 code: some operations by instructions
//                SSSE3 lacks
//   Bytes32      32 bytes, AVX2
//
// Lanes are bytes (…8), 32-bit (…32) or 64-bit (…64) words, unsigned unless
// said otherwise. Where an operation works on 128-bit lanes (byte shifts,
// byte shuffles, prefix sums), a 32-byte vector is two such lanes side by
// side. Every operation is inlined into its caller, whose target attribute
// must include the operation's instruction set; none fails. Which set may run
// is decided in core/cpu_features.h alone. Only for x86-64 builds with vector
// code (LUMORA_X86_SIMD); other builds have the plain loops only.
#pragma once

#include "core/cpu_features.h"

#ifdef LUMORA_X86_SIMD

#include <immintrin.h>
#include <cstdint>
#include <cstring>

namespace lumora::simd {

#define LUMORA_VECTOR_OP [[gnu::always_inline]] static inline
#define LUMORA_VECTOR_OP_FOR(isa) [[gnu::target(isa), gnu::always_inline]] static inline

// 16 bytes, SSE2 only.
struct Bytes16Sse2 {
    using Reg = __m128i;
    static constexpr int kBytes = 16;

    LUMORA_VECTOR_OP Reg Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    LUMORA_VECTOR_OP void Store(void* p, Reg v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
    // The low 8 or 4 bytes, the rest of the vector 0; and their stores.
    LUMORA_VECTOR_OP Reg LoadLow64(const void* p) { return _mm_loadl_epi64(static_cast<const __m128i*>(p)); }
    LUMORA_VECTOR_OP Reg LoadLow32(const void* p) {
        std::int32_t word;
        std::memcpy(&word, p, sizeof word);
        return _mm_cvtsi32_si128(word);
    }
    LUMORA_VECTOR_OP void StoreLow64(void* p, Reg v) { _mm_storel_epi64(static_cast<__m128i*>(p), v); }
    LUMORA_VECTOR_OP void StoreLow32(void* p, Reg v) {
        const std::int32_t word = _mm_cvtsi128_si32(v);
        std::memcpy(p, &word, sizeof word);
    }

    LUMORA_VECTOR_OP Reg Zero() { return _mm_setzero_si128(); }
    LUMORA_VECTOR_OP Reg Splat8(int v) { return _mm_set1_epi8(static_cast<char>(v)); }
    LUMORA_VECTOR_OP Reg Splat32(std::uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
    LUMORA_VECTOR_OP Reg Splat64(std::uint64_t v) { return _mm_set1_epi64x(static_cast<long long>(v)); }

    LUMORA_VECTOR_OP Reg And(Reg a, Reg b) { return _mm_and_si128(a, b); }
    LUMORA_VECTOR_OP Reg Or(Reg a, Reg b) { return _mm_or_si128(a, b); }
    LUMORA_VECTOR_OP Reg Xor(Reg a, Reg b) { return _mm_xor_si128(a, b); }
    LUMORA_VECTOR_OP Reg AndNot(Reg a, Reg b) { return _mm_andnot_si128(a, b); }  // ~a & b
    LUMORA_VECTOR_OP Reg Equal8(Reg a, Reg b) { return _mm_cmpeq_epi8(a, b); }
    LUMORA_VECTOR_OP Reg Add8(Reg a, Reg b) { return _mm_add_epi8(a, b); }
    LUMORA_VECTOR_OP Reg Sub8(Reg a, Reg b) { return _mm_sub_epi8(a, b); }
    LUMORA_VECTOR_OP Reg AddSaturated8(Reg a, Reg b) { return _mm_adds_epu8(a, b); }  // at most 255
    LUMORA_VECTOR_OP Reg SubSaturated8(Reg a, Reg b) { return _mm_subs_epu8(a, b); }  // at least 0
    LUMORA_VECTOR_OP Reg Min8(Reg a, Reg b) { return _mm_min_epu8(a, b); }
    LUMORA_VECTOR_OP Reg Max8(Reg a, Reg b) { return _mm_max_epu8(a, b); }
    LUMORA_VECTOR_OP Reg Add32(Reg a, Reg b) { return _mm_add_epi32(a, b); }
    LUMORA_VECTOR_OP Reg Add64(Reg a, Reg b) { return _mm_add_epi64(a, b); }
    LUMORA_VECTOR_OP Reg Sub64(Reg a, Reg b) { return _mm_sub_epi64(a, b); }
    LUMORA_VECTOR_OP Reg ShiftRight32(Reg a, int n) { return _mm_srli_epi32(a, n); }
    LUMORA_VECTOR_OP Reg ShiftRight64(Reg a, int n) { return _mm_srli_epi64(a, n); }
    LUMORA_VECTOR_OP Reg MulLow16(Reg a, Reg b) { return _mm_mullo_epi16(a, b); }

    // The whole vector moved down by N bytes, zeros coming in at the top.
    template <int N>
    LUMORA_VECTOR_OP Reg ShiftBytesRight(Reg a) {
        return _mm_srli_si128(a, N);
    }

    // The low halves of a and b interleaved: a0 b0 a1 b1 of 32-bit words, or
    // a0 b0 of 64-bit ones.
    LUMORA_VECTOR_OP Reg InterleaveLow32(Reg a, Reg b) { return _mm_unpacklo_epi32(a, b); }
    LUMORA_VECTOR_OP Reg InterleaveLow64(Reg a, Reg b) { return _mm_unpacklo_epi64(a, b); }

    // The low 32 bits of the 32-bit lanes' products (SSE2 has no single
    // instruction for it; the compiler builds it from 32 x 32 -> 64 multiplies).
    LUMORA_VECTOR_OP Reg MulLow32(Reg a, Reg b) {
        typedef std::uint32_t Lanes __attribute__((vector_size(16)));
        return reinterpret_cast<Reg>(reinterpret_cast<Lanes>(a) * reinterpret_cast<Lanes>(b));
    }

    // floor(a * b / 2^32) of each 32-bit lane, for b the same in every lane
    // (a Splat32): the even lanes from one 32 x 32 -> 64 multiply, the odd
    // lanes from another.
    LUMORA_VECTOR_OP Reg MulHighBySplat32(Reg a, Reg b) {
        const Reg even = _mm_srli_epi64(_mm_mul_epu32(a, b), 32);
        const Reg odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), b);
        return _mm_or_si128(even, _mm_and_si128(odd, _mm_set1_epi64x(static_cast<long long>(0xFFFFFFFF00000000u))));
    }

    // Bytes of `ifSet` where the mask byte is 0xFF, of `ifClear` where it is 0.
    LUMORA_VECTOR_OP Reg Select(Reg mask, Reg ifSet, Reg ifClear) {
        return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
    }

    // Sums of each 8 bytes, in the two 64-bit lanes.
    LUMORA_VECTOR_OP Reg SumBytes(Reg v) { return _mm_sad_epu8(v, _mm_setzero_si128()); }
    // 64-bit lane I, and the sum of both (modulo 2^64).
    template <int I>
    LUMORA_VECTOR_OP std::uint64_t Lane64(Reg v) {
        static_assert(I == 0 || I == 1);
        if constexpr (I == 0) return static_cast<std::uint64_t>(_mm_cvtsi128_si64(v));
        return static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
    }
    LUMORA_VECTOR_OP std::uint64_t SumLanes64(Reg v) { return Lane64<0>(v) + Lane64<1>(v); }

    LUMORA_VECTOR_OP int SmallestByte(Reg v) {
        v = _mm_min_epu8(v, _mm_srli_si128(v, 8));
        v = _mm_min_epu8(v, _mm_srli_si128(v, 4));
        v = _mm_min_epu8(v, _mm_srli_si128(v, 2));
        v = _mm_min_epu8(v, _mm_srli_si128(v, 1));
        return _mm_cvtsi128_si32(v) & 0xFF;
    }
    LUMORA_VECTOR_OP int LargestByte(Reg v) {
        v = _mm_max_epu8(v, _mm_srli_si128(v, 8));
        v = _mm_max_epu8(v, _mm_srli_si128(v, 4));
        v = _mm_max_epu8(v, _mm_srli_si128(v, 2));
        v = _mm_max_epu8(v, _mm_srli_si128(v, 1));
        return _mm_cvtsi128_si32(v) & 0xFF;
    }

    // Byte i of each 128-bit lane: the sum of bytes 0..i of that lane.
    LUMORA_VECTOR_OP Reg PrefixSum8(Reg v) {
        v = _mm_add_epi8(v, _mm_slli_si128(v, 1));
        v = _mm_add_epi8(v, _mm_slli_si128(v, 2));
        v = _mm_add_epi8(v, _mm_slli_si128(v, 4));
        return _mm_add_epi8(v, _mm_slli_si128(v, 8));
    }

    // For each 128-bit lane, the 16 bytes of `from` that start after the
    // earlier lanes' totals (the last byte of each lane of `prefix`), and
    // `taken` moved past all of them.
    LUMORA_VECTOR_OP Reg TakeRuns(const std::uint8_t* from, int& taken, Reg prefix) {
        const Reg bytes = Load(from + taken);
        taken += _mm_extract_epi16(prefix, 7) >> 8;
        return bytes;
    }

    // kBytes / 4 signed 32-bit values from 16 / (kBytes / 4) vectors, each
    // saturated to 0..255, as 16 bytes in order.
    LUMORA_VECTOR_OP __m128i PackLowBytes(const Reg* values) {
        return _mm_packus_epi16(_mm_packs_epi32(values[0], values[1]), _mm_packs_epi32(values[2], values[3]));
    }

    // Stores kBytes bytes given as kBytes / 16 parts of 16.
    LUMORA_VECTOR_OP void StoreParts(std::uint8_t* p, const __m128i* parts) { Store(p, parts[0]); }

    using Half = Bytes16Sse2;
};

// 16 bytes on processors with SSSE3.
struct Bytes16 : Bytes16Sse2 {
    // Byte shuffle within each 128-bit lane; an index byte with its top bit
    // set gives 0.
    LUMORA_VECTOR_OP_FOR("ssse3") Reg Shuffle8(Reg v, Reg index) { return _mm_shuffle_epi8(v, index); }

    using Half = Bytes16;
};

// Bytes16 inside AVX2 code, for blocks of 16 samples: the same operations,
// some of them by instructions SSSE3 lacks.
struct Bytes16Avx2 : Bytes16 {
    LUMORA_VECTOR_OP_FOR("avx2") Reg Select(Reg mask, Reg ifSet, Reg ifClear) {
        return _mm_blendv_epi8(ifClear, ifSet, mask);
    }
    LUMORA_VECTOR_OP_FOR("avx2") Reg TakeRuns(const std::uint8_t* from, int& taken, Reg prefix) {
        const Reg bytes = Load(from + taken);
        taken += _mm_extract_epi8(prefix, 15);
        return bytes;
    }
    using Half = Bytes16Avx2;
};

// 32 bytes, for processors with AVX2.
struct Bytes32 {
    using Reg = __m256i;
    static constexpr int kBytes = 32;

    LUMORA_VECTOR_OP_FOR("avx2") Reg Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
    LUMORA_VECTOR_OP_FOR("avx2") void Store(void* p, Reg v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
    LUMORA_VECTOR_OP_FOR("avx2") Reg Zero() { return _mm256_setzero_si256(); }
    LUMORA_VECTOR_OP_FOR("avx2") Reg Splat8(int v) { return _mm256_set1_epi8(static_cast<char>(v)); }
    LUMORA_VECTOR_OP_FOR("avx2") Reg Splat32(std::uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }

    LUMORA_VECTOR_OP_FOR("avx2") Reg And(Reg a, Reg b) { return _mm256_and_si256(a, b); }
    LUMORA_VECTOR_OP_FOR("avx2") Reg Or(Reg a, Reg b) { return _mm256_or_si256(a, b); }
    LUMORA_VECTOR_OP_FOR("avx2") Reg Xor(Reg a, Reg b) { return _mm256_xor_si256(a, b); }
    LUMORA_VECTOR_OP_FOR("avx2") Reg AndNot(Reg a, Reg b) { return _mm256_andnot_si256(a, b); }
    LUMORA_VECTOR_OP_FOR("avx2") Reg Equal8(Reg a, Reg b) { return _mm256_cmpeq_epi8(a, b); }
    LUMORA_VECTOR_OP_FOR("avx2") Reg Equal32(Reg a, Reg b) { return _mm256_cmpeq_epi32(a, b); }
    LUMORA_VECTOR_OP_FOR("avx2") Reg Add8(Reg a, Reg b) { return _mm256_add_epi8(a, b); }
    LUMORA_VECTOR_OP_FOR("avx2") Reg Sub8(Reg a, Reg b) { return _mm256_sub_epi8(a, b); }
    LUMORA_VECTOR_OP_FOR("avx2") Reg AddSaturated8(Reg a, Reg b) { return _mm256_adds_epu8(a, b); }
    LUMORA_VECTOR_OP_FOR("avx2") Reg SubSaturated8(Reg a, Reg b) { return _mm256_subs_epu8(a, b); }
    LUMORA_VECTOR_OP_FOR("avx2") Reg Min8(Reg a, Reg b) { return _mm256_min_epu8(a, b); }
    LUMORA_VECTOR_OP_FOR("avx2") Reg Max8(Reg a, Reg b) { return _mm256_max_epu8(a, b); }
    LUMORA_VECTOR_OP_FOR("avx2") Reg Add32(Reg a, Reg b) { return _mm256_add_epi32(a, b); }
    LUMORA_VECTOR_OP_FOR("avx2") Reg Add64(Reg a, Reg b) { return _mm256_add_epi64(a, b); }
    LUMORA_VECTOR_OP_FOR("avx2") Reg ShiftRight32(Reg a, int n) { return _mm256_srli_epi32(a, n); }
    LUMORA_VECTOR_OP_FOR("avx2") Reg ShiftLeft32(Reg a, int n) { return _mm256_slli_epi32(a, n); }
    // Each 32-bit lane of a shifted right by the matching lane of n.
    LUMORA_VECTOR_OP_FOR("avx2") Reg ShiftRightEach32(Reg a, Reg n) { return _mm256_srlv_epi32(a, n); }
    LUMORA_VECTOR_OP_FOR("avx2") Reg MulLow16(Reg a, Reg b) { return _mm256_mullo_epi16(a, b); }
    LUMORA_VECTOR_OP_FOR("avx2") Reg MulLow32(Reg a, Reg b) { return _mm256_mullo_epi32(a, b); }
    LUMORA_VECTOR_OP_FOR("avx2") Reg MulHighBySplat32(Reg a, Reg b) {
        const Reg even = _mm256_srli_epi64(_mm256_mul_epu32(a, b), 32);
        const Reg odd = _mm256_mul_epu32(_mm256_srli_epi64(a, 32), b);
        return _mm256_blend_epi32(even, odd, 0b10101010);
    }
    LUMORA_VECTOR_OP_FOR("avx2") Reg Select(Reg mask, Reg ifSet, Reg ifClear) {
        return _mm256_blendv_epi8(ifClear, ifSet, mask);
    }

    // The 32-bit words base[index] of each lane's index (each below 2^31).
    LUMORA_VECTOR_OP_FOR("avx2") Reg Gather32(const void* base, Reg index) {
        return _mm256_i32gather_epi32(static_cast<const int*>(base), index, 4);
    }
    // Bit l: the top bit of 32-bit lane l.
    LUMORA_VECTOR_OP_FOR("avx2") unsigned SignMask32(Reg v) {
        return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(v)));
    }
    // The low 8 bytes of a 16-byte vector as eight 32-bit lanes.
    LUMORA_VECTOR_OP_FOR("avx2") Reg WidenBytes32(__m128i v) { return _mm256_cvtepu8_epi32(v); }

    LUMORA_VECTOR_OP_FOR("avx2") Reg SumBytes(Reg v) { return _mm256_sad_epu8(v, _mm256_setzero_si256()); }
    LUMORA_VECTOR_OP_FOR("avx2") std::uint64_t SumLanes64(Reg v) {
        const __m128i pair = _mm_add_epi64(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        return static_cast<std::uint64_t>(_mm_cvtsi128_si64(pair) + _mm_extract_epi64(pair, 1));
    }

    // The last eight lanes by a 16-bit minimum-position search (of the
    // minima, and of the maxima subtracted from 255).
    LUMORA_VECTOR_OP_FOR("avx2") int SmallestByte(Reg v) {
        __m128i low = _mm_min_epu8(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        low = _mm_min_epu8(low, _mm_srli_si128(low, 8));
        return _mm_cvtsi128_si32(_mm_minpos_epu16(_mm_cvtepu8_epi16(low))) & 0xFFFF;
    }
    LUMORA_VECTOR_OP_FOR("avx2") int LargestByte(Reg v) {
        __m128i high = _mm_max_epu8(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        high = _mm_xor_si128(_mm_max_epu8(high, _mm_srli_si128(high, 8)), _mm_set1_epi8(-1));
        return 255 - (_mm_cvtsi128_si32(_mm_minpos_epu16(_mm_cvtepu8_epi16(high))) & 0xFFFF);
    }

    LUMORA_VECTOR_OP_FOR("avx2") Reg PrefixSum8(Reg v) {
        v = _mm256_add_epi8(v, _mm256_slli_si256(v, 1));
        v = _mm256_add_epi8(v, _mm256_slli_si256(v, 2));
        v = _mm256_add_epi8(v, _mm256_slli_si256(v, 4));
        return _mm256_add_epi8(v, _mm256_slli_si256(v, 8));
    }
    LUMORA_VECTOR_OP_FOR("avx2") Reg TakeRuns(const std::uint8_t* from, int& taken, Reg prefix) {
        const int firstLane = _mm256_extract_epi8(prefix, 15);
        const Reg bytes = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + taken))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + taken + firstLane)), 1);
        taken += firstLane + _mm256_extract_epi8(prefix, 31);
        return bytes;
    }
    LUMORA_VECTOR_OP_FOR("avx2") Reg Shuffle8(Reg v, Reg index) { return _mm256_shuffle_epi8(v, index); }

    // The 32-bit lanes are packed within 128-bit lanes; the 64-bit permute
    // puts the words back in order.
    LUMORA_VECTOR_OP_FOR("avx2") __m128i PackLowBytes(const Reg* values) {
        const Reg words = _mm256_permute4x64_epi64(_mm256_packs_epi32(values[0], values[1]), 0xD8);
        return _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
    }

    LUMORA_VECTOR_OP_FOR("avx2") void StoreParts(std::uint8_t* p, const __m128i* parts) {
        Store(p, _mm256_inserti128_si256(_mm256_castsi128_si256(parts[0]), parts[1], 1));
    }

    using Half = Bytes16Avx2;
};

#undef LUMORA_VECTOR_OP
#undef LUMORA_VECTOR_OP_FOR

}  // namespace lumora::simd

#endif
