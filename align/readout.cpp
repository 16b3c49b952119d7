/*
 * Compares the bits read from a suspect with the source watermark's, and decides whether a suspect
 * must be aligned first. ExtractCovered runs the extraction on an image already in the source
 * frame, and Compare then marks each payload bit kept or erased. When no position is needed this
 * uses a shortcut; otherwise it walks the payload's blocks and drops any block touching an
 * uncovered pixel. The bit error counts kept bits only.
 */
#include "align/readout.h"

#include <algorithm>
#include <utility>

#include "metrics/bit_error.h"
#include "pipeline/bit_blocks.h"
#include "pipeline/decode.h"

namespace lumora::align {

namespace {

BitReadout Compare(const Raster& image, const std::vector<std::uint8_t>& covered, std::string_view sourceBits,
                   std::string read, const MethodSettings& settings, bool locateBits) {
    BitReadout readout;
    readout.block = settings.block;
    readout.expected = std::string(sourceBits);
    readout.read = std::move(read);
    // Without uncovered pixels or wanted positions the blocks need not be found: the kept bits are
    // the first min(expected, read). For example, 64 expected and 60 read give 4 erased bits and
    // an error over 60.
    if (covered.empty() && !locateBits) {
        // Everything covered: only the bits past the handled blocks (never read) are erased.
        const std::size_t kept = std::min(sourceBits.size(), readout.read.size());
        readout.erased.assign(sourceBits.size(), 0);
        std::fill(readout.erased.begin() + static_cast<std::ptrdiff_t>(kept), readout.erased.end(), 1);
        readout.erasedBits = static_cast<std::int64_t>(sourceBits.size() - kept);
        if (kept > 0) {
            readout.bitErrorPercent =
                BitErrorPercent(sourceBits.substr(0, kept), std::string_view(readout.read).substr(0, kept));
        }
        return readout;
    }
    readout.blocks = PayloadBitBlocks(image, static_cast<std::int32_t>(sourceBits.size()), settings);
    readout.erased.assign(sourceBits.size(), 1);
    std::string expectedKept, readKept;
    for (std::size_t j = 0; j < sourceBits.size(); ++j) {
        // Bits past the handled blocks were never read: erased as well.
        if (j >= readout.blocks.size() || j >= readout.read.size()) continue;
        const auto uncovered = [&](std::int32_t x, std::int32_t y) {
            // covered is row-major at the image's width; the size_t casts keep y*width + x from
            // overflowing int on large images.
            return covered[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width()) + x] == 0;
        };
        // With locateBits but nothing uncovered, covered is empty and every located bit that was
        // read is kept.
        if (!covered.empty() && AnyPixelInBlock(readout.blocks[j], settings.block, uncovered)) continue;
        readout.erased[j] = 0;
        expectedKept.push_back(sourceBits[j]);
        readKept.push_back(readout.read[j]);
    }
    // The count includes bits beyond the located blocks or the read string, which stayed 1 from
    // the initial fill.
    for (const std::uint8_t e : readout.erased) readout.erasedBits += e;
    if (!expectedKept.empty()) readout.bitErrorPercent = BitErrorPercent(expectedKept, readKept);
    return readout;
}

}  // namespace

// Matching is exact and case-sensitive, so "Auto" or " on" give nothing.
std::optional<AlignMode> ParseAlignMode(std::string_view text) {
    if (text == "auto") return AlignMode::Auto;
    if (text == "on") return AlignMode::On;
    if (text == "off") return AlignMode::Off;
    return std::nullopt;
}

bool ShouldAlign(const BitmapShape& suspect, bool suspectLossy, const BitmapShape& source, AlignMode mode) {
    if (mode != AlignMode::Auto) return mode == AlignMode::On;
    if (suspect.width != source.width || suspect.height != source.height) return true;
    // A JPEG of the same size differs only by its container: extraction maps
    // it to the source's kind itself.
    return suspect.format != source.format && !suspectLossy;
}

bool ShouldAlign(const Raster& suspect, const Raster& source, AlignMode mode) {
    return ShouldAlign({suspect.width(), suspect.height(), suspect.pixelFormat()}, suspect.metadata().lossy,
                       {source.width(), source.height(), source.pixelFormat()}, mode);
}

AlignedExtraction ExtractCovered(Raster image, std::vector<std::uint8_t> covered, const Raster& source,
                                 std::string_view sourceBits, const MethodSettings& settings, bool locateBits) {
    AlignedExtraction result;
    result.image = std::move(image);
    result.covered = std::move(covered);
    std::uint32_t generator = 0;  // a local generator: safe on worker threads
    std::string read =
        ExtractWatermark(result.image, source, static_cast<std::int32_t>(sourceBits.size()), settings, generator);
    result.readout = Compare(result.image, result.covered, sourceBits, std::move(read), settings, locateBits);
    // extracted is set only after extraction and comparison both return; if either throws, no
    // result is returned at all.
    result.extracted = true;
    return result;
}

}  // namespace lumora::align
