// The adaptive rewrite's vector kernel built for AVX2 (Bytes32).
#include "core/cpu_features.h"

#ifdef LUMORA_X86_SIMD

// Both macros must be set before the kernel header, which stops with an error otherwise; the
// separate namespace keeps these template instances apart from the SSSE3 build.
#define LUMORA_KERNEL_TARGET "avx2"
#define LUMORA_KERNEL_NAMESPACE avx2
#include "adaptive/block_rewrite_kernel.h"
#include "adaptive/rewrite_paths.h"

namespace lumora::adaptive_detail {

// Each wrapper carries the avx2 target so it can inline the always_inline kernels compiled for
// that target. These wrappers are reached only when Resolve picks the Avx2 path.
[[gnu::target("avx2")]] BlockStatistics MeasureAvx2(const std::uint8_t* samples, int count) {
    return avx2::MeasureAny<simd::Bytes32>(samples, count);
}

[[gnu::target("avx2")]] void RewriteAvx2(const std::uint8_t* samples, int count, const BlockStatistics& stats, bool one,
                                         std::uint32_t& generator, std::uint8_t* out, StoreMode store) {
    avx2::RewriteAny<simd::Bytes32>(samples, count, stats, one, generator, out, store);
}

[[gnu::target("avx2")]] void RewriteBlocksAvx2(std::span<const BlockJob> jobs, ChannelLayout layout, int block,
                                               std::size_t rowBytes, std::uint32_t& generator, StoreMode store) {
    avx2::RewriteBatchAny<simd::Bytes32>(jobs, layout, block, rowBytes, generator, store);
}

}  // namespace lumora::adaptive_detail

#endif
