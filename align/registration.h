// Registration: where does a suspect image sit in its source image's frame?
//
// The result maps a source pixel centre (x, y) to the suspect pixel centre
// that shows the same point. It is found in two steps:
//
// 1. A first estimate. Keypoints and descriptors on both images, each reduced
//    to at most kFeatureSide pixels on its longer side, matched with a ratio
//    test; RANSAC fits a similarity (scale, rotation, translation) and a
//    homography, and the homography is kept only when it explains clearly
//    more matches. When ORB gives too few inliers, SIFT is tried on copies of
//    at most 512 pixels (noise-like textures, where ORB's descriptors all look
//    alike). When that fails too (small or flat images), the direct method
//    takes over: the two simple hypotheses "resized" (the size ratio) and
//    "cropped" (scale 1), each with its translation from phase correlation,
//    judged by ECC on copies of 256 pixels, the better one refined as below.
//    Turned and mirrored copies: the keypoints' descriptors do not change
//    with a turn, and a copy that gives too few matches (or a fit that
//    correlates below kSettledCorrelation) is matched again mirrored back.
//    When the features still fail, or fit poorly, the direct method runs;
//    when the fine detail of its upright fit does not match, it tries its
//    hypotheses on the suspect laid in each of the eight orientations
//    (orientation.h) and keeps the one whose detail matches best, with its
//    margin over the best other orientation (`orientationMargin`).
// 2. Sub-pixel refinement by maximising the enhanced correlation coefficient
//    (ECC) from that estimate, an affine map (a homography when the estimate
//    is one): first on copies of 256 pixels, then a few iterations on copies
//    of at most kRefineSide pixels, whose result is kept only when it
//    correlates better than where it started.
//
// Register never throws for unrelated or featureless images: it says so in
// `found` and `correlation`, and the caller gives the verdict.
#pragma once

#include <opencv2/core.hpp>

#include "pipeline/alignment_report.h"

namespace lumora::align {

// ORB by default: on a 12-megapixel photograph turned 5 degrees, shrunk to
// 0.8 and saved as JPEG 85, its first estimate is the roughest of the three
// (0.5 px off, against 0.01 px for AKAZE and 0.14 px for SIFT) but ECC brings
// all three to the same 0.01 px, and ORB with ECC costs about half of AKAZE's
// and 40 % of SIFT's processor time.
enum class Detector { Orb, Akaze, Sift };

struct RegistrationOptions {
    Detector detector = Detector::Orb;
    bool refine = true;  // the ECC step; off only to measure the estimate alone
};

struct RegistrationTimes {
    double featuresMs = 0;  // reduction, keypoints, descriptors, matching
    double estimateMs = 0;  // RANSAC, or the direct method's phase correlation
    double refineMs = 0;    // ECC
};

struct Registration {
    bool found = false;   // an estimate exists (it may still be wrong: see correlation)
    bool direct = false;  // found by the direct method, not by features
    bool homography = false;
    cv::Matx33d sourceToSuspect = cv::Matx33d::eye();
    int matches = 0;         // matches passing the ratio test
    int inliers = 0;         // RANSAC inliers of the kept model
    double residualPx = 0;   // RMS distance of the inliers under the final map, in source pixels
    double correlation = 0;  // ECC's correlation coefficient at the end, 0..1 (0 when it failed)
    // How much better the kept orientation correlated than the best other one
    // when the direct method judged them all (1 when features decided).
    double orientationMargin = 1;
    RegistrationTimes times;
};

inline constexpr int kFeatureSide = 1024;
// A feature fit refined to at least this correlation is taken as it is;
// below it, the mirrored copy and then the direct method are tried as well.
inline constexpr double kSettledCorrelation = 0.85;
inline constexpr int kRefineSide = 1024;

Registration Register(const cv::Mat& sourceGrey, const cv::Mat& suspectGrey, const RegistrationOptions& options = {});

// The scale, rotation and translation closest to the map's affine part; for
// a map that reflects, those of the map after the source is mirrored.
Similarity SimilarityOf(const cv::Matx33d& map);

}  // namespace lumora::align
