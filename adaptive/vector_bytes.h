// The byte-vector operations the adaptive rewrite's vector kernel is written
// in (block_rewrite_kernel.h), for 16-byte vectors (SSSE3) and 32-byte
// vectors (AVX2). Where an operation works on 128-bit lanes (byte shifts,
// byte shuffles, prefix sums), a 32-byte vector is two such lanes side by
// side. Only for x86-64 builds with vector code (cpu_features.h).
#pragma once

#include "core/cpu_features.h"

#ifdef LUMORA_X86_SIMD

#include <immintrin.h>
#include <cstdint>

namespace lumora::adaptive_detail {

#define LUMORA_BYTES_OP(isa) [[gnu::target(isa), gnu::always_inline]] static inline

// 16 bytes, for processors with SSSE3 (and no instruction beyond it).
struct Bytes16 {
    using Reg = __m128i;
    static constexpr int kBytes = 16;

    LUMORA_BYTES_OP("ssse3") Reg Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    LUMORA_BYTES_OP("ssse3") void Store(void* p, Reg v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
    LUMORA_BYTES_OP("ssse3") Reg Zero() { return _mm_setzero_si128(); }
    LUMORA_BYTES_OP("ssse3") Reg Splat8(int v) { return _mm_set1_epi8(static_cast<char>(v)); }
    LUMORA_BYTES_OP("ssse3") Reg Splat32(std::uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }

    LUMORA_BYTES_OP("ssse3") Reg And(Reg a, Reg b) { return _mm_and_si128(a, b); }
    LUMORA_BYTES_OP("ssse3") Reg Or(Reg a, Reg b) { return _mm_or_si128(a, b); }
    LUMORA_BYTES_OP("ssse3") Reg AndNot(Reg a, Reg b) { return _mm_andnot_si128(a, b); }  // ~a & b
    LUMORA_BYTES_OP("ssse3") Reg Equal8(Reg a, Reg b) { return _mm_cmpeq_epi8(a, b); }
    LUMORA_BYTES_OP("ssse3") Reg Add8(Reg a, Reg b) { return _mm_add_epi8(a, b); }
    LUMORA_BYTES_OP("ssse3") Reg Sub8(Reg a, Reg b) { return _mm_sub_epi8(a, b); }
    LUMORA_BYTES_OP("ssse3") Reg AddSaturated8(Reg a, Reg b) { return _mm_adds_epu8(a, b); }  // at most 255
    LUMORA_BYTES_OP("ssse3") Reg SubSaturated8(Reg a, Reg b) { return _mm_subs_epu8(a, b); }  // at least 0
    LUMORA_BYTES_OP("ssse3") Reg Min8(Reg a, Reg b) { return _mm_min_epu8(a, b); }
    LUMORA_BYTES_OP("ssse3") Reg Max8(Reg a, Reg b) { return _mm_max_epu8(a, b); }
    LUMORA_BYTES_OP("ssse3") Reg Add32(Reg a, Reg b) { return _mm_add_epi32(a, b); }
    LUMORA_BYTES_OP("ssse3") Reg Add64(Reg a, Reg b) { return _mm_add_epi64(a, b); }
    LUMORA_BYTES_OP("ssse3") Reg ShiftRight32(Reg a, int n) { return _mm_srli_epi32(a, n); }
    LUMORA_BYTES_OP("ssse3") Reg MulLow16(Reg a, Reg b) { return _mm_mullo_epi16(a, b); }

    // The low 32 bits of the 32-bit lanes' products (SSSE3 has no single
    // instruction for it; the compiler builds it from 32 x 32 -> 64 multiplies).
    LUMORA_BYTES_OP("ssse3") Reg MulLow32(Reg a, Reg b) {
        typedef std::uint32_t Lanes __attribute__((vector_size(16)));
        return reinterpret_cast<Reg>(reinterpret_cast<Lanes>(a) * reinterpret_cast<Lanes>(b));
    }

    // floor(a * b / 2^32) of each unsigned 32-bit lane: the even lanes from one
    // 32 x 32 -> 64 multiply, the odd lanes from another.
    LUMORA_BYTES_OP("ssse3") Reg MulHigh32(Reg a, Reg b) {
        const Reg even = _mm_srli_epi64(_mm_mul_epu32(a, b), 32);
        const Reg odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), b);
        return _mm_or_si128(even, _mm_and_si128(odd, _mm_set1_epi64x(static_cast<long long>(0xFFFFFFFF00000000u))));
    }

    // Bytes of `ifSet` where the mask byte is 0xFF, of `ifClear` where it is 0.
    LUMORA_BYTES_OP("ssse3") Reg Select(Reg mask, Reg ifSet, Reg ifClear) {
        return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
    }

    // Sums of each 8 bytes, in the two 64-bit lanes.
    LUMORA_BYTES_OP("ssse3") Reg SumBytes(Reg v) { return _mm_sad_epu8(v, _mm_setzero_si128()); }
    LUMORA_BYTES_OP("ssse3") std::uint64_t SumLanes64(Reg v) {
        return static_cast<std::uint64_t>(_mm_cvtsi128_si64(v)) +
               static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
    }

    LUMORA_BYTES_OP("ssse3") int SmallestByte(Reg v) {
        v = _mm_min_epu8(v, _mm_srli_si128(v, 8));
        v = _mm_min_epu8(v, _mm_srli_si128(v, 4));
        v = _mm_min_epu8(v, _mm_srli_si128(v, 2));
        v = _mm_min_epu8(v, _mm_srli_si128(v, 1));
        return _mm_cvtsi128_si32(v) & 0xFF;
    }
    LUMORA_BYTES_OP("ssse3") int LargestByte(Reg v) {
        v = _mm_max_epu8(v, _mm_srli_si128(v, 8));
        v = _mm_max_epu8(v, _mm_srli_si128(v, 4));
        v = _mm_max_epu8(v, _mm_srli_si128(v, 2));
        v = _mm_max_epu8(v, _mm_srli_si128(v, 1));
        return _mm_cvtsi128_si32(v) & 0xFF;
    }

    // Byte i of each 128-bit lane: the sum of bytes 0..i of that lane.
    LUMORA_BYTES_OP("ssse3") Reg PrefixSum8(Reg v) {
        v = _mm_add_epi8(v, _mm_slli_si128(v, 1));
        v = _mm_add_epi8(v, _mm_slli_si128(v, 2));
        v = _mm_add_epi8(v, _mm_slli_si128(v, 4));
        return _mm_add_epi8(v, _mm_slli_si128(v, 8));
    }

    // For each 128-bit lane, the 16 bytes of `from` that start after the
    // earlier lanes' totals (the last byte of each lane of `prefix`), and
    // `taken` moved past all of them.
    LUMORA_BYTES_OP("ssse3") Reg TakeRuns(const std::uint8_t* from, int& taken, Reg prefix) {
        const Reg bytes = Load(from + taken);
        taken += _mm_extract_epi16(prefix, 7) >> 8;
        return bytes;
    }

    // Byte shuffle within each 128-bit lane; an index byte with its top bit
    // set gives 0.
    LUMORA_BYTES_OP("ssse3") Reg Shuffle8(Reg v, Reg index) { return _mm_shuffle_epi8(v, index); }

    // kBytes / 4 32-bit values (each at most 255) from 16 / (kBytes / 4)
    // vectors, as 16 bytes in order.
    LUMORA_BYTES_OP("ssse3") __m128i PackLowBytes(const Reg* values) {
        return _mm_packus_epi16(_mm_packs_epi32(values[0], values[1]), _mm_packs_epi32(values[2], values[3]));
    }

    // Stores kBytes bytes given as kBytes / 16 parts of 16.
    LUMORA_BYTES_OP("ssse3") void StoreParts(std::uint8_t* p, const __m128i* parts) { Store(p, parts[0]); }

    using Half = Bytes16;
};

// Bytes16 inside AVX2 code, for blocks of 16 samples: the same operations,
// some of them by instructions SSSE3 lacks.
struct Bytes16Avx2 : Bytes16 {
    LUMORA_BYTES_OP("avx2") Reg Select(Reg mask, Reg ifSet, Reg ifClear) {
        return _mm_blendv_epi8(ifClear, ifSet, mask);
    }
    LUMORA_BYTES_OP("avx2") Reg TakeRuns(const std::uint8_t* from, int& taken, Reg prefix) {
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

    LUMORA_BYTES_OP("avx2") Reg Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
    LUMORA_BYTES_OP("avx2") void Store(void* p, Reg v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
    LUMORA_BYTES_OP("avx2") Reg Zero() { return _mm256_setzero_si256(); }
    LUMORA_BYTES_OP("avx2") Reg Splat8(int v) { return _mm256_set1_epi8(static_cast<char>(v)); }
    LUMORA_BYTES_OP("avx2") Reg Splat32(std::uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }

    LUMORA_BYTES_OP("avx2") Reg And(Reg a, Reg b) { return _mm256_and_si256(a, b); }
    LUMORA_BYTES_OP("avx2") Reg Or(Reg a, Reg b) { return _mm256_or_si256(a, b); }
    LUMORA_BYTES_OP("avx2") Reg AndNot(Reg a, Reg b) { return _mm256_andnot_si256(a, b); }
    LUMORA_BYTES_OP("avx2") Reg Equal8(Reg a, Reg b) { return _mm256_cmpeq_epi8(a, b); }
    LUMORA_BYTES_OP("avx2") Reg Add8(Reg a, Reg b) { return _mm256_add_epi8(a, b); }
    LUMORA_BYTES_OP("avx2") Reg Sub8(Reg a, Reg b) { return _mm256_sub_epi8(a, b); }
    LUMORA_BYTES_OP("avx2") Reg AddSaturated8(Reg a, Reg b) { return _mm256_adds_epu8(a, b); }
    LUMORA_BYTES_OP("avx2") Reg SubSaturated8(Reg a, Reg b) { return _mm256_subs_epu8(a, b); }
    LUMORA_BYTES_OP("avx2") Reg Min8(Reg a, Reg b) { return _mm256_min_epu8(a, b); }
    LUMORA_BYTES_OP("avx2") Reg Max8(Reg a, Reg b) { return _mm256_max_epu8(a, b); }
    LUMORA_BYTES_OP("avx2") Reg Add32(Reg a, Reg b) { return _mm256_add_epi32(a, b); }
    LUMORA_BYTES_OP("avx2") Reg Add64(Reg a, Reg b) { return _mm256_add_epi64(a, b); }
    LUMORA_BYTES_OP("avx2") Reg ShiftRight32(Reg a, int n) { return _mm256_srli_epi32(a, n); }
    LUMORA_BYTES_OP("avx2") Reg MulLow16(Reg a, Reg b) { return _mm256_mullo_epi16(a, b); }
    LUMORA_BYTES_OP("avx2") Reg MulLow32(Reg a, Reg b) { return _mm256_mullo_epi32(a, b); }
    LUMORA_BYTES_OP("avx2") Reg MulHigh32(Reg a, Reg b) {
        const Reg even = _mm256_srli_epi64(_mm256_mul_epu32(a, b), 32);
        const Reg odd = _mm256_mul_epu32(_mm256_srli_epi64(a, 32), b);
        return _mm256_blend_epi32(even, odd, 0b10101010);
    }
    LUMORA_BYTES_OP("avx2") Reg Select(Reg mask, Reg ifSet, Reg ifClear) {
        return _mm256_blendv_epi8(ifClear, ifSet, mask);
    }

    LUMORA_BYTES_OP("avx2") Reg SumBytes(Reg v) { return _mm256_sad_epu8(v, _mm256_setzero_si256()); }
    LUMORA_BYTES_OP("avx2") std::uint64_t SumLanes64(Reg v) {
        const __m128i pair = _mm_add_epi64(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        return static_cast<std::uint64_t>(_mm_cvtsi128_si64(pair) + _mm_extract_epi64(pair, 1));
    }

    // The last eight lanes by a 16-bit minimum-position search (of the
    // minima, and of the maxima subtracted from 255).
    LUMORA_BYTES_OP("avx2") int SmallestByte(Reg v) {
        __m128i low = _mm_min_epu8(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        low = _mm_min_epu8(low, _mm_srli_si128(low, 8));
        return _mm_cvtsi128_si32(_mm_minpos_epu16(_mm_cvtepu8_epi16(low))) & 0xFFFF;
    }
    LUMORA_BYTES_OP("avx2") int LargestByte(Reg v) {
        __m128i high = _mm_max_epu8(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        high = _mm_xor_si128(_mm_max_epu8(high, _mm_srli_si128(high, 8)), _mm_set1_epi8(-1));
        return 255 - (_mm_cvtsi128_si32(_mm_minpos_epu16(_mm_cvtepu8_epi16(high))) & 0xFFFF);
    }

    LUMORA_BYTES_OP("avx2") Reg PrefixSum8(Reg v) {
        v = _mm256_add_epi8(v, _mm256_slli_si256(v, 1));
        v = _mm256_add_epi8(v, _mm256_slli_si256(v, 2));
        v = _mm256_add_epi8(v, _mm256_slli_si256(v, 4));
        return _mm256_add_epi8(v, _mm256_slli_si256(v, 8));
    }
    LUMORA_BYTES_OP("avx2") Reg TakeRuns(const std::uint8_t* from, int& taken, Reg prefix) {
        const int firstLane = _mm256_extract_epi8(prefix, 15);
        const Reg bytes = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + taken))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + taken + firstLane)), 1);
        taken += firstLane + _mm256_extract_epi8(prefix, 31);
        return bytes;
    }
    LUMORA_BYTES_OP("avx2") Reg Shuffle8(Reg v, Reg index) { return _mm256_shuffle_epi8(v, index); }

    LUMORA_BYTES_OP("avx2") __m128i PackLowBytes(const Reg* values) {
        const Reg words = _mm256_permute4x64_epi64(_mm256_packus_epi32(values[0], values[1]), 0xD8);
        return _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
    }

    LUMORA_BYTES_OP("avx2") void StoreParts(std::uint8_t* p, const __m128i* parts) {
        Store(p, _mm256_inserti128_si256(_mm256_castsi128_si256(parts[0]), parts[1], 1));
    }

    using Half = Bytes16Avx2;
};

#undef LUMORA_BYTES_OP

}  // namespace lumora::adaptive_detail

#endif
