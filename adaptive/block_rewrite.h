// The rewrite of one block by the adaptive method: the statistics taken from
// the block's samples and the new sample values for a 0 or a 1 bit.
//
// A block is B*B samples (bytes), row by row from the top. Its mean m is the
// exact quotient sum / B^2; the upper mean U averages the samples above m and
// the lower mean L the samples at or below m. A flat block (all samples equal,
// say to c) has no sample above m: U and L are then the plain sums, 0 and
// B^2 * c. The statistics keep these real means as integer thresholds: for a
// sample v in 0..255 each comparison with m, U or L gives exactly what the
// comparison with the real value would give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/blocks/block_grid.h"
#include "core/store_mode.h"

namespace lumora {

struct BlockStatistics {
    int min = 0;
    int max = 0;
    int meanCeil = 0;              // v >= m  exactly when v >= meanCeil
    int aboveUpper = 0;            // v > U   exactly when v >= aboveUpper
    int atLeastUpper = 0;          // v >= U  exactly when v >= atLeastUpper
    int belowLower = 0;            // v < L   exactly when v < belowLower
    int roundedMean = 0;           // Round(m), ties to even
    std::uint32_t noiseRange = 0;  // R = Round(spread * 10), spread = max(0.1 * (max - min), 1)
};

// Statistics of `count` samples (count >= 1).
BlockStatistics MeasureBlock(const std::uint8_t* samples, int count);

// Noise range R for a block whose samples span max - min = `span` (0..255).
std::uint32_t NoiseRange(int span);

// Noise value Round(r / 10), ties to even, for a draw r in 0..254.
int NoiseValue(std::uint32_t draw);

// Writes the new value of every sample into out[i] (low 8 bits of the stored
// value), visiting the samples in order. A 1 bit raises the block: samples
// above U become max, samples at or above m and samples below L get a noise
// added, the rest become Round(m). A 0 bit lowers it: samples below L become
// min, samples below m and samples at or above U get a noise subtracted, the
// rest become Round(m). Each noise is a fresh Draw(R) of the keyed generator,
// made when its sample is stored; the other cases draw nothing. Values that
// leave 0..255 (only noise cases can) are stored in the given mode: clamped
// to 0..255, or wrapped modulo 256. `samples` and `out` may be the same array.
void RewriteBlock(const std::uint8_t* samples, int count, const BlockStatistics& stats, bool one, std::uint8_t* out,
                  StoreMode store = StoreMode::Saturate);

namespace adaptive_detail {

// Which code measures and rewrites: the widest the processor has (none when
// LUMORA_SIMD=off, see core/cpu_features.h), or one named, which tests use to
// hold each to the plain C++ path. The vector paths take blocks of 4, 8 and
// 16; other sizes always take the plain path.
enum class RewritePath { Fastest, Avx2, Ssse3, Plain };

// Whether this build and processor can run `path` (Fastest and Plain always;
// a named vector path also when LUMORA_SIMD=off).
bool PathAvailable(RewritePath path);

// MeasureBlock and RewriteBlock on a given path (one that PathAvailable
// accepts), drawing from `generator`.
BlockStatistics MeasureBlockOn(RewritePath path, const std::uint8_t* samples, int count);
void RewriteBlockOn(RewritePath path, const std::uint8_t* samples, int count, const BlockStatistics& stats, bool one,
                    std::uint32_t& generator, std::uint8_t* out, StoreMode store);

// One block to rewrite: the first byte of its top-left pixel (the sample of
// channel offset 0) and its bit.
struct BlockJob {
    std::uint8_t* run = nullptr;
    bool one = false;
};

// Rewrites the blocks of `jobs` in order, one after the other: the B x B
// samples of the layout's channel (rows rowBytes apart) are measured and
// rewritten as MeasureBlock and RewriteBlock do and stored back in place,
// the other channels' bytes left as they are. The noises are drawn from
// `generator` (not the process-wide state), which is left after the last
// draw. New values are stored in the given mode. A job may repeat an earlier
// block; it then reads what the earlier one stored. Every block must lie
// wholly inside its image and block * block must fit an int.
void RewriteBlocks(std::span<const BlockJob> jobs, ChannelLayout layout, int block, std::size_t rowBytes,
                   std::uint32_t& generator, StoreMode store = StoreMode::Saturate,
                   RewritePath path = RewritePath::Fastest);

}  // namespace adaptive_detail

}  // namespace lumora
