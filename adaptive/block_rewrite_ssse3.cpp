// The adaptive rewrite's vector kernel built for SSSE3 (Bytes16).
#include "core/cpu_features.h"

#ifdef LUMORA_X86_SIMD

// The macros are defined before the kernel header is included, since a macro only affects the text
// that follows its definition.
#define LUMORA_KERNEL_TARGET "ssse3"
#define LUMORA_KERNEL_NAMESPACE ssse3
#include "adaptive/block_rewrite_kernel.h"
#include "adaptive/rewrite_paths.h"

namespace lumora::adaptive_detail {

// Each entry point forwards to the shared kernel built with 16-byte vectors. The target attribute
// allows SSSE3 instructions here, so callers must first check that the processor has them.
[[gnu::target("ssse3")]] BlockStatistics MeasureSsse3(const std::uint8_t* samples, int count) {
    return ssse3::MeasureAny<simd::Bytes16>(samples, count);
}

// Like RewritePlain, but count must be 16, 64 or 256.
[[gnu::target("ssse3")]] void RewriteSsse3(const std::uint8_t* samples, int count, const BlockStatistics& stats,
                                           bool one, std::uint32_t& generator, std::uint8_t* out, StoreMode store) {
    ssse3::RewriteAny<simd::Bytes16>(samples, count, stats, one, generator, out, store);
}

// Block must be 4, 8 or 16. Every job advances the one generator state.
[[gnu::target("ssse3")]] void RewriteBlocksSsse3(std::span<const BlockJob> jobs, ChannelLayout layout, int block,
                                                 std::size_t rowBytes, std::uint32_t& generator, StoreMode store) {
    ssse3::RewriteBatchAny<simd::Bytes16>(jobs, layout, block, rowBytes, generator, store);
}

}  // namespace lumora::adaptive_detail

#endif
