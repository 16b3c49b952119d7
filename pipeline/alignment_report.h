// What an alignment of a suspect image to its source found, and how the
// programs tell the user. Plain data, free of the image-processing library,
// so a program that only shows reports (or never aligns) need not load it.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace lumora::align {

enum class Verdict { Confident, Doubtful, Failed };

// The scale, rotation and translation closest to a map's affine part. The
// rotation is in degrees, positive when the suspect shows the source turned
// counter-clockwise on screen (rows grow downwards).
struct Similarity {
    double scale = 1;
    double rotationDegrees = 0;
    double tx = 0;
    double ty = 0;
    // The suspect shows the source mirrored left-right (before the turn and
    // scale): a map that reflects has no scale or turn of its own.
    bool mirrored = false;
};

struct StageTimes {
    double featuresMs = 0;
    double estimateMs = 0;
    double refineMs = 0;
    double resampleMs = 0;  // resampling and coverage
    double toneMs = 0;      // tone fit and palette mapping
    double totalMs = 0;     // the whole call, conversions included
};

// Why a suspect was aligned: it was asked for (--align on, the windows'
// choice), its frame differs from the source's, or, under auto, its own
// reading did not detect the watermark.
enum class AlignReason { Asked, FrameDiffers, NotDetected };

struct AlignmentReport {
    Verdict verdict = Verdict::Failed;
    AlignReason reason = AlignReason::Asked;
    // The reading of the aligned copy is the one given. False only for
    // NotDetected when the suspect read as it is had the stronger verdict
    // (or the alignment was not confident): that reading is given instead.
    bool kept = true;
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

inline constexpr const char* kMsgAlignAmbiguous =
    "Penyejajaran meragukan: citra berwatermark cocok hampir sama baiknya dengan citra asal dalam lebih dari satu "
    "orientasi (diputar atau dicerminkan), sehingga watermark tidak diekstraksi.";

// One line per fact of the report, in Indonesian, for the reports of the CLI
// and the windows; numbers written with `decimalPoint`.
std::vector<std::string> AlignmentSummary(const AlignmentReport& report, char decimalPoint = '.');

// "on", "frame" or "not_detected", for the JSON reports.
const char* ReasonName(AlignReason reason);

// "yakin", "meragukan" or "gagal".
const char* VerdictName(Verdict verdict);

}  // namespace lumora::align
