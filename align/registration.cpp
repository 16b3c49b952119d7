#include "align/registration.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include "align/orientation.h"

namespace lumora::align {

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// SIFT, when ORB fails, looks at copies of at most this many pixels.
constexpr int kFallbackFeatureSide = 512;
// Fewer RANSAC inliers than this and the features are not trusted.
constexpr int kMinInliers = 12;
// RANSAC's tolerance, in pixels of the reduced images.
constexpr double kRansacPixels = 3.0;
// Pixels left out along the edge of the suspect's part that shows the source.
constexpr int kEdgeMargin = 3;
constexpr int kSmallSide = 96;
// The direct method's fit is taken without trying other orientations when
// its detail correlates at least this well.
constexpr double kSettledDetail = 0.8;
// The direct method's hypotheses are compared, and every map first refined,
// on copies of at most this many pixels.
constexpr int kJudgeSide = 256;
// ECC iterations: at most kIterations from a rough start, kFineIterations at
// kRefineSide after a start from the coarse copies.
constexpr int kIterations = 200;
constexpr int kFineIterations = 15;
// A homography is kept only when it explains this share more matches than the similarity.
constexpr double kHomographyGain = 1.15;

// The map between pixel centres of an image and of its copy resized by (fx, fy).
cv::Matx33d ResizeMap(double fx, double fy) { return {fx, 0, 0.5 * fx - 0.5, 0, fy, 0.5 * fy - 0.5, 0, 0, 1}; }

// The image reduced so that its longer side is at most `side` (never enlarged),
// and the map from its full-size pixel centres to the reduced ones.
cv::Mat Reduce(const cv::Mat& image, int side, cv::Matx33d& map) {
    const int longer = std::max(image.cols, image.rows);
    if (longer <= side) {
        map = cv::Matx33d::eye();
        return image;
    }
    const double f = static_cast<double>(side) / longer;
    const cv::Size size(std::max(1, static_cast<int>(std::lround(image.cols * f))),
                        std::max(1, static_cast<int>(std::lround(image.rows * f))));
    cv::Mat reduced;
    cv::resize(image, reduced, size, 0, 0, cv::INTER_AREA);
    map = ResizeMap(static_cast<double>(size.width) / image.cols, static_cast<double>(size.height) / image.rows);
    return reduced;
}

cv::Ptr<cv::Feature2D> MakeDetector(Detector detector) {
    switch (detector) {
        case Detector::Orb: return cv::ORB::create(4000);
        case Detector::Akaze: return cv::AKAZE::create();
        case Detector::Sift: break;
    }
    return cv::SIFT::create(4000);
}

struct Matches {
    std::vector<cv::Point2f> source;
    std::vector<cv::Point2f> suspect;
};

Matches MatchFeatures(const cv::Mat& source, const cv::Mat& suspect, Detector detector) {
    cv::Ptr<cv::Feature2D> features = MakeDetector(detector);
    std::vector<cv::KeyPoint> sourceKeys, suspectKeys;
    cv::Mat sourceDescriptors, suspectDescriptors;
    features->detectAndCompute(source, cv::noArray(), sourceKeys, sourceDescriptors);
    features->detectAndCompute(suspect, cv::noArray(), suspectKeys, suspectDescriptors);
    Matches matches;
    if (sourceKeys.size() < 2 || suspectKeys.size() < 2) return matches;
    const int norm = detector == Detector::Sift ? cv::NORM_L2 : cv::NORM_HAMMING;
    cv::BFMatcher matcher(norm);
    std::vector<std::vector<cv::DMatch>> pairs;
    matcher.knnMatch(sourceDescriptors, suspectDescriptors, pairs, 2);
    // Lowe's ratio test: a match counts only when clearly better than the next best.
    const float ratio = detector == Detector::Sift ? 0.75f : 0.8f;
    for (const std::vector<cv::DMatch>& pair : pairs) {
        if (pair.size() < 2 || pair[0].distance >= ratio * pair[1].distance) continue;
        matches.source.push_back(sourceKeys[pair[0].queryIdx].pt);
        matches.suspect.push_back(suspectKeys[pair[0].trainIdx].pt);
    }
    return matches;
}

int Count(const std::vector<std::uint8_t>& mask) { return static_cast<int>(std::count(mask.begin(), mask.end(), 1)); }

cv::Point2d Apply(const cv::Matx33d& map, cv::Point2d p) {
    const cv::Vec3d q = map * cv::Vec3d(p.x, p.y, 1);
    return {q[0] / q[2], q[1] / q[2]};
}

double LinearScale(const cv::Matx33d& map) {
    return std::sqrt(std::abs(map(0, 0) * map(1, 1) - map(0, 1) * map(1, 0)));
}

// RANSAC on the matches of the reduced images; the result maps reduced source
// centres to reduced suspect centres.
struct Estimate {
    bool found = false;
    bool homography = false;
    cv::Matx33d map = cv::Matx33d::eye();
    std::vector<std::uint8_t> inlierMask;
};

Estimate EstimateModel(const Matches& matches) {
    Estimate estimate;
    if (matches.source.size() < 4) return estimate;
    std::vector<std::uint8_t> similarityMask, homographyMask;
    const cv::Mat similarity = cv::estimateAffinePartial2D(matches.source, matches.suspect, similarityMask, cv::RANSAC,
                                                           kRansacPixels, 4000, 0.999, 20);
    const cv::Mat homography =
        cv::findHomography(matches.source, matches.suspect, cv::RANSAC, kRansacPixels, homographyMask, 4000, 0.999);
    const int similarityInliers = similarity.empty() ? 0 : Count(similarityMask);
    const int homographyInliers = homography.empty() ? 0 : Count(homographyMask);
    if (similarityInliers > 0 && similarityInliers * kHomographyGain >= homographyInliers) {
        estimate.found = true;
        estimate.map =
            cv::Matx33d(similarity.at<double>(0, 0), similarity.at<double>(0, 1), similarity.at<double>(0, 2),
                        similarity.at<double>(1, 0), similarity.at<double>(1, 1), similarity.at<double>(1, 2), 0, 0, 1);
        estimate.inlierMask = similarityMask;
    } else if (homographyInliers > 0) {
        estimate.found = true;
        estimate.homography = true;
        estimate.map = cv::Matx33d(homography);
        estimate.inlierMask = homographyMask;
    }
    return estimate;
}

// Matches and a RANSAC model on copies of at most `side` pixels.
struct FeatureFit {
    Matches matches;
    Estimate estimate;
    cv::Matx33d sourceReduction, suspectReduction;
    int inliers = 0;
    double estimateMs = 0;
};

// The suspect is laid in `orientation` after its reduction; `suspectReduction`
// then maps its full-size pixel centres to those of the reduced copy so laid.
FeatureFit FitFeatures(const cv::Mat& sourceGrey, const cv::Mat& suspectGrey, Detector detector, int side,
                       Orientation orientation = {}) {
    FeatureFit fit;
    const cv::Mat source = Reduce(sourceGrey, side, fit.sourceReduction);
    cv::Mat suspect = Reduce(suspectGrey, side, fit.suspectReduction);
    if (!orientation.upright()) {
        fit.suspectReduction = ReorientMap(orientation, suspect.size()) * fit.suspectReduction;
        suspect = Reorient(suspect, orientation);
    }
    fit.matches = MatchFeatures(source, suspect, detector);
    const auto estimateStart = Clock::now();
    fit.estimate = EstimateModel(fit.matches);
    fit.estimateMs = MsSince(estimateStart);
    fit.inliers = fit.estimate.found ? Count(fit.estimate.inlierMask) : 0;
    return fit;
}

// ECC with `motion` from `map` (source to suspect, full size) on reduced copies; returns the
// correlation reached, or 0 when ECC fails, leaving `map` unchanged then.
// The correlation ECC maximises, of the suspect seen through `reduced` (source
// to suspect, on the reduced copies) with the source, over the footprint.
double Correlation(const cv::Mat& source, const cv::Mat& suspect, const cv::Matx33d& reduced, int motion,
                   const cv::Mat& footprint) {
    cv::Mat seen, seenMask;
    const int flags = cv::INTER_LINEAR | cv::WARP_INVERSE_MAP;
    if (motion == cv::MOTION_HOMOGRAPHY) {
        cv::warpPerspective(suspect, seen, cv::Mat(reduced), source.size(), flags);
        cv::warpPerspective(footprint, seenMask, cv::Mat(reduced), source.size(),
                            cv::INTER_NEAREST | cv::WARP_INVERSE_MAP);
    } else {
        cv::warpAffine(suspect, seen, cv::Mat(reduced).rowRange(0, 2), source.size(), flags);
        cv::warpAffine(footprint, seenMask, cv::Mat(reduced).rowRange(0, 2), source.size(),
                       cv::INTER_NEAREST | cv::WARP_INVERSE_MAP);
    }
    if (cv::countNonZero(seenMask) < 16) return 0;
    cv::Mat a, b;
    cv::GaussianBlur(source, a, cv::Size(3, 3), 0);
    cv::GaussianBlur(seen, b, cv::Size(3, 3), 0);
    a.convertTo(a, CV_32F);
    b.convertTo(b, CV_32F);
    const cv::Scalar meanA = cv::mean(a, seenMask), meanB = cv::mean(b, seenMask);
    cv::subtract(a, meanA, a);
    cv::subtract(b, meanB, b);
    a.setTo(0, seenMask == 0);
    b.setTo(0, seenMask == 0);
    const double norms = cv::norm(a) * cv::norm(b);
    return norms > 0 ? a.dot(b) / norms : 0;
}

// With `guardStart` the start is kept when ECC ends at a lower correlation
// than it began, and the correlation returned is measured afresh.
double Refine(const cv::Mat& sourceGrey, const cv::Mat& suspectGrey, int motion, int side, cv::Matx33d& map,
              int maxIterations = kIterations, bool guardStart = false) {
    cv::Matx33d sourceReduction, suspectReduction;
    const cv::Mat source = Reduce(sourceGrey, side, sourceReduction);
    // The suspect is reduced to about the source's reduced scale, which keeps
    // ECC's sampling of it free of aliasing when it is the larger one.
    const double suspectScale = LinearScale(map);
    const double wanted = sourceReduction(0, 0) / std::max(suspectScale, 1e-6);
    const int suspectSide = static_cast<int>(std::lround(std::max(suspectGrey.cols, suspectGrey.rows) * wanted));
    const cv::Mat suspect = Reduce(suspectGrey, std::max(suspectSide, 8), suspectReduction);

    const cv::Matx33d reduced = suspectReduction * map * sourceReduction.inv();
    cv::Mat warp;
    if (motion == cv::MOTION_HOMOGRAPHY) {
        cv::Mat(reduced * (1.0 / reduced(2, 2))).convertTo(warp, CV_32F);
    } else {
        cv::Mat(reduced).rowRange(0, 2).convertTo(warp, CV_32F);
    }
    const cv::TermCriteria criteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, maxIterations, 1e-7);
    // Only the suspect's pixels that show the source, a few pixels in from its
    // edge: a frame around a copy (a screenshot's border, a canvas turned
    // with it) would otherwise pull the map toward avoiding it.
    cv::Mat footprint;
    const cv::Mat inside(source.size(), CV_8UC1, cv::Scalar(255));
    if (motion == cv::MOTION_HOMOGRAPHY) {
        cv::warpPerspective(inside, footprint, cv::Mat(reduced), suspect.size(), cv::INTER_NEAREST);
    } else {
        cv::warpAffine(inside, footprint, cv::Mat(reduced).rowRange(0, 2), suspect.size(), cv::INTER_NEAREST);
    }
    // Small pictures cannot spare the margin: every pixel of theirs counts.
    const bool small = std::min(suspect.cols, suspect.rows) < kSmallSide;
    if (small)
        footprint.setTo(255);
    else
        cv::erode(footprint, footprint, cv::Mat(), cv::Point(-1, -1), kEdgeMargin);
    double correlation = 0;
    try {
        if (cv::countNonZero(footprint) < static_cast<int>(footprint.total() / 10)) return 0;
        correlation = cv::findTransformECC(source, suspect, warp, motion, criteria, footprint, 3);
    } catch (const cv::Exception&) {
        return 0;  // diverged or did not converge: not the same picture, or too far off
    }
    if (!std::isfinite(correlation)) return 0;
    cv::Matx33d refined = cv::Matx33d::eye();
    for (int r = 0; r < warp.rows; ++r) {
        for (int c = 0; c < 3; ++c) refined(r, c) = warp.at<float>(r, c);
    }
    // ECC's steps do not always climb: on some pictures (self-similar
    // textures, where a slight zoom passes for a slight blur) they walk off a
    // good start and end lower. The start is kept when it correlates better.
    if (guardStart) {
        const double before = Correlation(source, suspect, reduced, motion, footprint);
        const double after = Correlation(source, suspect, refined, motion, footprint);
        if (before > after) return before;
        correlation = after;
    }
    map = suspectReduction.inv() * refined * sourceReduction;
    return correlation;
}

// ECC at kJudgeSide, then at kRefineSide pixels, each from where the last
// ended: the coarse copies bring a rough start near at a sixteenth of the
// cost, and the fine step, from there, needs few iterations.
double RefineCoarseToFine(const cv::Mat& sourceGrey, const cv::Mat& suspectGrey, int motion, cv::Matx33d& map) {
    const bool small = std::max(sourceGrey.cols, sourceGrey.rows) <= kJudgeSide;
    const double coarse = small ? 0 : Refine(sourceGrey, suspectGrey, motion, kJudgeSide, map);
    const double fine =
        Refine(sourceGrey, suspectGrey, motion, kRefineSide, map, small ? kIterations : kFineIterations, coarse > 0);
    return fine > 0 ? fine : coarse;
}

// Shift of `moved` against `reference` (same size), by phase correlation.
cv::Point2d PhaseShift(const cv::Mat& reference, const cv::Mat& moved) {
    cv::Mat a, b, window;
    reference.convertTo(a, CV_64F);
    moved.convertTo(b, CV_64F);
    cv::createHanningWindow(window, a.size(), CV_64F);
    return cv::phaseCorrelate(a, b, window);
}

// The direct method's two hypotheses for a suspect laid upright: "resized"
// (the size ratio) and "cropped" (scale 1), each with its shift from phase
// correlation; maps between reduced pixel centres.
std::vector<cv::Matx33d> DirectHypotheses(const cv::Mat& source, const cv::Mat& suspect) {
    std::vector<cv::Matx33d> maps;
    const double fx = static_cast<double>(suspect.cols) / source.cols;
    const double fy = static_cast<double>(suspect.rows) / source.rows;
    // Resized: the suspect shrunk or grown back to the source's size.
    {
        cv::Mat back;
        cv::resize(suspect, back, source.size(), 0, 0, cv::INTER_AREA);
        const cv::Point2d shift = PhaseShift(source, back);
        maps.push_back(ResizeMap(fx, fy) * cv::Matx33d(1, 0, shift.x, 0, 1, shift.y, 0, 0, 1));
    }
    // Cropped (or padded) at the same scale: both laid on one canvas.
    {
        const cv::Size canvas(std::max(source.cols, suspect.cols), std::max(source.rows, suspect.rows));
        cv::Mat a = cv::Mat::zeros(canvas, CV_8U), b = cv::Mat::zeros(canvas, CV_8U);
        source.copyTo(a(cv::Rect(0, 0, source.cols, source.rows)));
        suspect.copyTo(b(cv::Rect(0, 0, suspect.cols, suspect.rows)));
        const cv::Point2d shift = PhaseShift(a, b);
        maps.push_back(cv::Matx33d(1, 0, shift.x, 0, 1, shift.y, 0, 0, 1));
    }
    return maps;
}

// How well the fine detail of the suspect seen through `map` (source to
// suspect, full size) matches the source's, on copies of kJudgeSide pixels:
// the correlation of what a blur leaves out. A smooth picture correlates
// well with itself turned, mirrored or a little off; its detail does not.
double DetailCorrelation(const cv::Mat& sourceGrey, const cv::Mat& suspectGrey, const cv::Matx33d& map) {
    cv::Matx33d sourceReduction, suspectReduction;
    const cv::Mat source = Reduce(sourceGrey, kJudgeSide, sourceReduction);
    const double wanted = sourceReduction(0, 0) / std::max(LinearScale(map), 1e-6);
    const int suspectSide = static_cast<int>(std::lround(std::max(suspectGrey.cols, suspectGrey.rows) * wanted));
    const cv::Mat suspect = Reduce(suspectGrey, std::max(suspectSide, 8), suspectReduction);
    const cv::Matx33d reduced = suspectReduction * map * sourceReduction.inv();
    const cv::Mat inside(suspect.size(), CV_8UC1, cv::Scalar(255));
    cv::Mat seen, seenMask;
    const int flags = cv::INTER_LINEAR | cv::WARP_INVERSE_MAP;
    if (reduced(2, 0) == 0 && reduced(2, 1) == 0) {
        cv::warpAffine(suspect, seen, cv::Mat(reduced).rowRange(0, 2), source.size(), flags);
        cv::warpAffine(inside, seenMask, cv::Mat(reduced).rowRange(0, 2), source.size(),
                       cv::INTER_NEAREST | cv::WARP_INVERSE_MAP);
    } else {
        cv::warpPerspective(suspect, seen, cv::Mat(reduced), source.size(), flags);
        cv::warpPerspective(inside, seenMask, cv::Mat(reduced), source.size(), cv::INTER_NEAREST | cv::WARP_INVERSE_MAP);
    }
    cv::erode(seenMask, seenMask, cv::Mat(), cv::Point(-1, -1), kEdgeMargin);
    if (cv::countNonZero(seenMask) < 64) return 0;
    const auto detail = [](const cv::Mat& image) {
        cv::Mat f, blurred;
        image.convertTo(f, CV_32F);
        cv::GaussianBlur(f, blurred, cv::Size(0, 0), 2.0);
        return cv::Mat(f - blurred);
    };
    cv::Mat a = detail(source), b = detail(seen);
    cv::subtract(a, cv::mean(a, seenMask), a);
    cv::subtract(b, cv::mean(b, seenMask), b);
    a.setTo(0, seenMask == 0);
    b.setTo(0, seenMask == 0);
    const double norms = cv::norm(a) * cv::norm(b);
    return norms > 0 ? a.dot(b) / norms : 0;
}

// The direct method: its two hypotheses for the suspect laid upright, judged
// by ECC, the better one refined. When the detail of that fit does not
// match, the suspect may be turned or mirrored: the hypotheses of every
// orientation are judged by their detail after a cheap shift, and the margin
// of the best over the best of another orientation is kept for the verdict.
void RegisterDirectly(const cv::Mat& fullSource, const cv::Mat& fullSuspect, Registration& result) {
    const auto start = Clock::now();
    // Hypotheses are made on copies of at most kFeatureSide pixels: phase
    // correlation of a full 12-megapixel pair would take seconds.
    cv::Matx33d sourceReduction, suspectReduction;
    const cv::Mat sourceGrey = Reduce(fullSource, kFeatureSide, sourceReduction);
    const cv::Mat suspectGrey = Reduce(fullSuspect, kFeatureSide, suspectReduction);
    struct Hypothesis {
        cv::Matx33d map;
        double correlation = 0;
        std::size_t orientation = 0;
        double detail = 0;
    };
    const auto hypothesesOf = [&](std::size_t o) {
        std::vector<Hypothesis> laid;
        const cv::Matx33d laidBack = ReorientMap(kOrientations[o], suspectGrey.size()).inv();
        for (const cv::Matx33d& map : DirectHypotheses(sourceGrey, Reorient(suspectGrey, kOrientations[o]))) {
            laid.push_back({suspectReduction.inv() * laidBack * map * sourceReduction, 0, o});
        }
        return laid;
    };
    std::vector<Hypothesis> upright = hypothesesOf(0);
    result.times.estimateMs = MsSince(start);
    const auto refineStart = Clock::now();
    // Each hypothesis is judged on copies of kJudgeSide pixels, where ECC is
    // cheap; only the best one is refined at kRefineSide. A shift first: on
    // a small picture a free affine map from a rough start can trade shear for
    // shift and settle off the right place.
    const auto judge = [&](Hypothesis& h) {
        if (Refine(fullSource, fullSuspect, cv::MOTION_TRANSLATION, kJudgeSide, h.map) > 0) {
            h.correlation = Refine(fullSource, fullSuspect, cv::MOTION_AFFINE, kJudgeSide, h.map);
        }
    };
    for (Hypothesis& h : upright) judge(h);
    const auto byCorrelation = [](const Hypothesis& a, const Hypothesis& b) { return a.correlation < b.correlation; };
    Hypothesis best = *std::max_element(upright.begin(), upright.end(), byCorrelation);
    best.detail = best.correlation > 0 ? DetailCorrelation(fullSource, fullSuspect, best.map) : 0;
    if (best.detail < kSettledDetail) {
        // Judged by detail after a shift only: the right orientation shows it
        // at once, and the affine step is spent on the winner alone.
        double rival = 0;
        Hypothesis turned = best;
        for (std::size_t o = 1; o < kOrientations.size(); ++o) {
            for (Hypothesis& h : hypothesesOf(o)) {
                if (Refine(fullSource, fullSuspect, cv::MOTION_TRANSLATION, kJudgeSide, h.map) <= 0) continue;
                h.detail = DetailCorrelation(fullSource, fullSuspect, h.map);
                if (h.detail > turned.detail) {
                    if (turned.orientation != h.orientation) rival = std::max(rival, turned.detail);
                    turned = h;
                } else if (h.orientation != turned.orientation) {
                    rival = std::max(rival, h.detail);
                }
            }
        }
        if (turned.orientation != best.orientation) {
            judge(turned);
            turned.detail = DetailCorrelation(fullSource, fullSuspect, turned.map);
            if (turned.correlation > 0) best = turned;
        }
        result.orientationMargin = best.detail - rival;
    }
    // A picture no larger than the judging copies has been refined at its own size already.
    if (best.correlation > 0 && std::max(fullSource.cols, fullSource.rows) > kJudgeSide) {
        cv::Matx33d refined = best.map;
        const double correlation =
            Refine(fullSource, fullSuspect, cv::MOTION_AFFINE, kRefineSide, refined, kFineIterations, true);
        if (correlation > 0) {
            best.map = refined;
            best.correlation = correlation;
        }
    }
    result.times.refineMs = MsSince(refineStart);
    result.direct = true;
    result.found = best.correlation > 0;
    result.correlation = best.correlation;
    result.sourceToSuspect = best.map;
}

}  // namespace

Similarity SimilarityOf(const cv::Matx33d& map) {
    cv::Matx33d m = map * (1.0 / map(2, 2));
    const double tx = m(0, 2), ty = m(1, 2);
    // A reflection has no closest turn: it is taken as the source mirrored
    // left-right (x to -x) first, and the rest measured on what remains.
    const bool mirrored = m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0) < 0;
    if (mirrored) m = m * cv::Matx33d(-1, 0, 0, 0, 1, 0, 0, 0, 1);
    const double a = (m(0, 0) + m(1, 1)) / 2;
    const double b = (m(0, 1) - m(1, 0)) / 2;
    return {std::hypot(a, b), std::atan2(b, a) * 180.0 / CV_PI, tx, ty, mirrored};
}

namespace {

// The best feature fit of the suspect laid `orientation`: ORB's, or SIFT's
// on smaller copies when ORB gives too few inliers (noise-like textures,
// where ORB's binary descriptors all look alike and SIFT's still find a few
// dozen).
FeatureFit BestFeatureFit(const cv::Mat& sourceGrey, const cv::Mat& suspectGrey, Detector detector,
                          Orientation orientation) {
    FeatureFit fit = FitFeatures(sourceGrey, suspectGrey, detector, kFeatureSide, orientation);
    if (fit.inliers < kMinInliers && detector == Detector::Orb) {
        FeatureFit second = FitFeatures(sourceGrey, suspectGrey, Detector::Sift, kFallbackFeatureSide, orientation);
        if (second.inliers > fit.inliers) fit = std::move(second);
    }
    return fit;
}

// The registration from a feature fit with enough inliers: refined, with the
// inliers' residual under the final map.
Registration FromFeatures(const cv::Mat& sourceGrey, const cv::Mat& suspectGrey, const FeatureFit& fit,
                          const RegistrationOptions& options) {
    Registration result;
    const Matches& matches = fit.matches;
    const Estimate& estimate = fit.estimate;
    const cv::Matx33d& sourceReduction = fit.sourceReduction;
    const cv::Matx33d& suspectReduction = fit.suspectReduction;
    result.found = true;
    result.matches = static_cast<int>(matches.source.size());
    result.homography = estimate.homography;
    result.inliers = fit.inliers;
    result.sourceToSuspect = suspectReduction.inv() * estimate.map * sourceReduction;
    result.times.estimateMs = fit.estimateMs;

    if (options.refine) {
        const auto refineStart = Clock::now();
        cv::Matx33d refined = result.sourceToSuspect;
        result.correlation = RefineCoarseToFine(sourceGrey, suspectGrey,
                                                result.homography ? cv::MOTION_HOMOGRAPHY : cv::MOTION_AFFINE, refined);
        if (result.correlation > 0) result.sourceToSuspect = refined;
        result.times.refineMs = MsSince(refineStart);
    }

    // The residual of the inliers, measured in full-size pixels under the final map.
    const cv::Matx33d sourceBack = sourceReduction.inv(), suspectBack = suspectReduction.inv();
    const double scale = std::max(LinearScale(result.sourceToSuspect), 1e-6);
    double sum = 0;
    for (std::size_t i = 0; i < matches.source.size(); ++i) {
        if (estimate.inlierMask[i] != 1) continue;
        const cv::Point2d from = Apply(sourceBack, matches.source[i]);
        const cv::Point2d to = Apply(suspectBack, matches.suspect[i]);
        const cv::Point2d d = Apply(result.sourceToSuspect, from) - to;
        sum += (d.x * d.x + d.y * d.y) / (scale * scale);
    }
    result.residualPx = std::sqrt(sum / fit.inliers);
    return result;
}

// Adds `more`'s times to `into`'s.
void AddTimes(RegistrationTimes& into, const RegistrationTimes& more) {
    into.featuresMs += more.featuresMs;
    into.estimateMs += more.estimateMs;
    into.refineMs += more.refineMs;
}

}  // namespace

Registration Register(const cv::Mat& sourceGrey, const cv::Mat& suspectGrey, const RegistrationOptions& options) {
    CV_Assert(sourceGrey.type() == CV_8UC1 && suspectGrey.type() == CV_8UC1);
    RegistrationTimes spent;
    Registration best;
    // Upright first: the descriptors do not change with a turn, so this finds
    // turned copies too. A mirrored copy matches only once mirrored back.
    for (const Orientation orientation : {Orientation{false, 0}, Orientation{true, 0}}) {
        const auto start = Clock::now();
        const FeatureFit fit = BestFeatureFit(sourceGrey, suspectGrey, options.detector, orientation);
        spent.featuresMs += MsSince(start) - fit.estimateMs;
        best.matches = std::max(best.matches, static_cast<int>(fit.matches.source.size()));
        if (fit.inliers < kMinInliers) continue;
        Registration found = FromFeatures(sourceGrey, suspectGrey, fit, options);
        AddTimes(spent, found.times);
        if (!best.found || found.correlation > best.correlation) best = found;
        if (!options.refine || best.correlation >= kSettledCorrelation) break;
    }
    // Too few matches, or a fit that correlates poorly (a smooth picture's
    // few keypoints can agree on a wrong map): the direct method, in every
    // orientation, keeps what correlates best.
    if (!best.found || (options.refine && best.correlation < kSettledCorrelation)) {
        Registration direct;
        direct.matches = best.matches;
        RegisterDirectly(sourceGrey, suspectGrey, direct);
        AddTimes(spent, direct.times);
        if (!best.found || direct.correlation > best.correlation) best = direct;
    }
    best.times = spent;
    return best;
}

}  // namespace lumora::align
