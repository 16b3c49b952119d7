// Whether a suspect image is aligned to its source before it is read, and the
// seam through which the decoding sequence (decode.h) asks for an alignment.
//
// The alignment itself needs an image-processing library that takes tens of
// milliseconds to load, so the decoding sequence never links it: a program
// that aligns hands an Aligner in (align/registration_aligner.h), and one
// that does not hands none and never needs it.
#pragma once

#include <optional>
#include <string_view>

#include "core/raster.h"
#include "pipeline/alignment_report.h"
#include "pipeline/erasures.h"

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

// A suspect brought into its source's frame: the source's width, height,
// pixel format and palette; the pixels it does not cover hold the source's
// own and are marked lost.
struct AlignedFrame {
    Raster image;
    LostPixels lost;
    AlignmentReport report;  // only a confident alignment may be read
};

class Aligner {
public:
    virtual ~Aligner() = default;
    // May throw RangeError for images it cannot handle (other than 8 or 24 bit, or empty).
    virtual AlignedFrame align(const Raster& suspect, const Raster& source) const = 0;
};

}  // namespace lumora::align
