// Extraction from a suspect image that may first need aligning to its source,
// shared by lumora-cli and the decoding windows.
//
// ExtractAligned either takes the suspect as it is (today's extraction, with
// its refusals) or aligns it (align.h) and, when the alignment is confident,
// extracts from the aligned copy. Either way each payload bit is compared
// with the source watermark's: a bit whose block has any pixel the suspect
// does not cover is an erasure, left out of the bit error and counted apart.
// A doubtful or failed alignment extracts nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "align/align.h"
#include "core/block_grid.h"
#include "core/raster.h"
#include "pipeline/method_settings.h"

namespace lumora::align {

enum class AlignMode { Auto, On, Off };

// "auto", "on" or "off"; nothing for any other text.
std::optional<AlignMode> ParseAlignMode(std::string_view text);

// On: always. Off: never. Auto: when the suspect's width or height differs
// from the source's, or its pixel format does and it was not decoded from a
// lossy file (a JPEG of the right size is mapped to the source's kind by the
// extraction itself).
bool ShouldAlign(const Raster& suspect, const Raster& source, AlignMode mode);

// Every payload bit as expected and as read, and where it was read.
struct BitReadout {
    std::int32_t block = 8;
    std::vector<BlockPos> blocks;      // payload order
    std::string expected;              // the source watermark's bits
    std::string read;                  // the extracted bits (an erased bit reads as found, usually "0")
    std::vector<std::uint8_t> erased;  // 1 where the bit's block is not wholly covered
    std::int64_t erasedBits = 0;
    // Over the bits not erased, rounded to hundredths; nothing when every bit is erased.
    std::optional<double> bitErrorPercent;
};

struct AlignedExtraction {
    std::optional<AlignmentReport> alignment;  // present when the suspect was aligned
    bool extracted = false;                    // false only after a doubtful or failed alignment
    Raster image;                              // what was read: the suspect, or its aligned copy
    std::vector<std::uint8_t> covered;         // width*height of `image`, 1 where covered; empty: all of it
    BitReadout readout;
};

// Throws what ExtractWatermark throws (Refusal, RangeError) for the image read.
AlignedExtraction ExtractAligned(const Raster& suspect, const Raster& source, std::string_view sourceBits,
                                 const MethodSettings& settings, bool align, const AlignOptions& options = {});

// The same, taking the suspect over: read as it is (`align` false), it is kept
// as `image` without a copy, which spares a whole raster.
AlignedExtraction ExtractAligned(Raster&& suspect, const Raster& source, std::string_view sourceBits,
                                 const MethodSettings& settings, bool align, const AlignOptions& options = {});

// Extraction from an image already in the source's frame, with `covered`
// (width*height, 1 where covered; empty when all of it is) telling which
// blocks are erasures.
AlignedExtraction ExtractCovered(Raster image, std::vector<std::uint8_t> covered, const Raster& source,
                                 std::string_view sourceBits, const MethodSettings& settings);

// One line per fact of the report, in Indonesian, for the reports of the CLI
// and the windows; numbers written with `decimalPoint`.
std::vector<std::string> AlignmentSummary(const AlignmentReport& report, char decimalPoint = '.');

// "yakin", "meragukan" or "gagal".
const char* VerdictName(Verdict verdict);

}  // namespace lumora::align
