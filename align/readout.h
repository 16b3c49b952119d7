// Reading the bits of a suspect image in its source's frame, and deciding
// whether a suspect must first be aligned (aligned_extraction.h) to be read.
//
// Each payload bit is compared with the source watermark's: a bit whose block
// has any pixel the suspect does not cover is an erasure, left out of the bit
// error and counted apart. Nothing here needs the image-processing library
// the alignment itself uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "align/alignment_report.h"
#include "core/blocks/block_grid.h"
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

// The same decision from what the files' headers say, before any pixel is
// decoded; `suspectLossy` for a JPEG suspect.
bool ShouldAlign(const BitmapShape& suspect, bool suspectLossy, const BitmapShape& source, AlignMode mode);

// Every payload bit as expected and as read, and where it was read.
struct BitReadout {
    std::int32_t block = 8;
    std::vector<BlockPos> blocks;      // payload order; see ExtractCovered's `locateBits`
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

// Extraction from an image already in the source's frame, with `covered`
// (width*height, 1 where covered; empty when all of it is) telling which
// blocks are erasures. The readout's `blocks` are found when some pixel is
// uncovered or `locateBits` asks for them (an error map draws them): finding
// them repeats the extraction's selection and walk, which costs about as much
// as the extraction itself. Throws what ExtractWatermark throws (Refusal,
// RangeError).
AlignedExtraction ExtractCovered(Raster image, std::vector<std::uint8_t> covered, const Raster& source,
                                 std::string_view sourceBits, const MethodSettings& settings, bool locateBits = true);

}  // namespace lumora::align
