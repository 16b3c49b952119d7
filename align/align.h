// Aligning a suspect image to its source before extraction.
//
// AlignToSource finds where the suspect sits in the source's frame
// (registration.h), resamples it into that frame, marks the pixels it does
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
// Throws RangeError for images other than 8 or 24 bit, or empty ones.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "align/registration.h"
#include "core/raster.h"

namespace lumora::align {

enum class Verdict { Confident, Doubtful, Failed };

struct StageTimes {
    double featuresMs = 0;
    double estimateMs = 0;
    double refineMs = 0;
    double resampleMs = 0;  // resampling and coverage
    double toneMs = 0;      // tone fit and palette mapping
    double totalMs = 0;     // the whole call, conversions included
};

struct AlignmentReport {
    Verdict verdict = Verdict::Failed;
    std::string message;  // empty when confident
    bool direct = false;  // found by the direct method (small or flat images)
    bool homography = false;
    bool identity = false;  // the suspect already was in the source's frame: taken pixel for pixel
    Similarity similarity;
    std::array<double, 9> map{};  // source to suspect pixel centres, row-major, map[8] == 1
    int matches = 0;
    int inliers = 0;
    double residualPx = 0;
    double correlation = 0;
    double coveragePercent = 0;
    bool toneChanged = false;
    double toneShift = 0;  // the largest mean shift of a channel's curve, grey levels
    StageTimes times;
};

struct AlignedSuspect {
    Raster image;                       // in the source's frame and kind
    std::vector<std::uint8_t> covered;  // width*height, row-major, 1 where covered
    AlignmentReport report;
};

struct AlignOptions {
    RegistrationOptions registration;
    bool toneFit = true;
};

// Confidence thresholds of the verdict.
inline constexpr double kConfidentCorrelation = 0.85;  // ECC correlation for a confident alignment
inline constexpr double kFailedCorrelation = 0.6;      // below it the images are not the same picture
inline constexpr double kConfidentCoverage = 20.0;     // percent of the source's frame
inline constexpr double kFailedCoverage = 2.0;

AlignedSuspect AlignToSource(const Raster& suspect, const Raster& source, const AlignOptions& options = {});

// The Indonesian sentences of a failed and of a doubtful alignment.
inline constexpr const char* kMsgAlignFailed =
    "Penyejajaran gagal: citra berwatermark tidak dapat dicocokkan dengan citra asal, sehingga watermark tidak "
    "diekstraksi.";
inline constexpr const char* kMsgAlignWeak =
    "Penyejajaran meragukan: kecocokan citra berwatermark dengan citra asal terlalu lemah, sehingga watermark "
    "tidak diekstraksi.";
inline constexpr const char* kMsgAlignSmallCover =
    "Penyejajaran meragukan: citra berwatermark hanya menutupi sebagian kecil citra asal, sehingga watermark tidak "
    "diekstraksi.";

}  // namespace lumora::align
