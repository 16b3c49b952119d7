// Aligning a suspect image to its source before extraction.
//
// AlignToSource finds where the suspect sits in the source's frame
// (registration.h), resamples it into that frame (a turned, mirrored or
// cropped copy that moves whole pixels is laid back pixel for pixel), marks the pixels it does
// not cover, fits and undoes a global tone change per channel (tone_fit.h),
// and, for an 8-bit source, maps the result back to the source's palette
// indices. The result has the source's width, height, pixel format and
// palette, so the extraction routines read it as they would read the suspect
// itself; pixels outside the coverage hold the source's own pixels.
//
// The verdict says whether the result can be trusted. Only a confident
// alignment may be extracted from: a failed or doubtful one carries one
// Indonesian sentence saying why, for the user.
//
// An image under kMinAlignSide pixels in width or height gets a failed verdict
// without being registered. Throws RangeError for images other than 8 or 24
// bit, or empty ones; std::bad_alloc when the image library runs out of
// memory, and any other fault of that library as a failed verdict.
#pragma once

#include <cstdint>
#include <vector>

#include "align/registration.h"
#include "core/raster.h"
#include "pipeline/aligner.h"
#include "pipeline/alignment_report.h"

namespace lumora::align {

struct AlignOptions {
    RegistrationOptions registration;
    bool toneFit = true;
};

// Confidence thresholds of the verdict.
inline constexpr double kConfidentCorrelation = 0.85;  // ECC correlation for a confident alignment
inline constexpr double kFailedCorrelation = 0.6;      // below it the images are not the same picture
inline constexpr double kConfidentCoverage = 20.0;     // percent of the source's frame
inline constexpr double kFailedCoverage = 2.0;
// The registration's orientation margin (registration.h) below which another
// turn or mirror of the suspect fits about as well: the fit is doubtful.
inline constexpr double kDistinctOrientation = 0.02;

// Either image narrower or lower than this is not aligned: registration has
// nothing to match on, and a failed verdict says so.
inline constexpr int kMinAlignSide = 16;

// The image in the source's frame and kind, with the pixels it does not cover
// marked lost (pipeline/erasures.h).
AlignedFrame AlignToSource(const Raster& suspect, const Raster& source, const AlignOptions& options = {});

// The decoding sequence's aligner (pipeline/aligner.h): AlignToSource with
// fixed options.
class RegistrationAligner : public Aligner {
public:
    explicit RegistrationAligner(AlignOptions options = {}) : options_(options) {}
    AlignedFrame align(const Raster& suspect, const Raster& source) const override {
        return AlignToSource(suspect, source, options_);
    }

private:
    AlignOptions options_;
};

}  // namespace lumora::align
