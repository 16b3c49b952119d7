// The code paths of the adaptive rewrite, each a complete implementation of
// MeasureBlock, RewriteBlock and RewriteBlocks (block_rewrite.h), which
// chooses among them. All give the same statistics, bytes and generator state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "adaptive/block_rewrite.h"
#include "core/blocks/block_grid.h"
#include "core/cpu_features.h"
#include "core/store_mode.h"

namespace lumora::adaptive_detail {

// Plain C++, one sample after the other: every block size.
BlockStatistics MeasurePlain(const std::uint8_t* samples, int count);
void RewritePlain(const std::uint8_t* samples, int count, const BlockStatistics& stats, bool one,
                  std::uint32_t& generator, std::uint8_t* out, StoreMode store);
void RewriteBlocksPlain(std::span<const BlockJob> jobs, ChannelLayout layout, int block, std::size_t rowBytes,
                        std::uint32_t& generator, StoreMode store);

#ifdef LUMORA_X86_SIMD
// The vector kernel (block_rewrite_kernel.h) built for AVX2 (32-byte vectors)
// and for SSSE3 (16-byte vectors). Blocks of 4, 8 and 16 only: `count` is 16,
// 64 or 256 and `block` 4, 8 or 16. Call them only where the processor has
// the instruction set.
BlockStatistics MeasureAvx2(const std::uint8_t* samples, int count);
void RewriteAvx2(const std::uint8_t* samples, int count, const BlockStatistics& stats, bool one,
                 std::uint32_t& generator, std::uint8_t* out, StoreMode store);
void RewriteBlocksAvx2(std::span<const BlockJob> jobs, ChannelLayout layout, int block, std::size_t rowBytes,
                       std::uint32_t& generator, StoreMode store);

BlockStatistics MeasureSsse3(const std::uint8_t* samples, int count);
void RewriteSsse3(const std::uint8_t* samples, int count, const BlockStatistics& stats, bool one,
                  std::uint32_t& generator, std::uint8_t* out, StoreMode store);
void RewriteBlocksSsse3(std::span<const BlockJob> jobs, ChannelLayout layout, int block, std::size_t rowBytes,
                        std::uint32_t& generator, StoreMode store);
#endif

}  // namespace lumora::adaptive_detail
