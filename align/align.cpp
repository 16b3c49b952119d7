#include "align/align.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include <opencv2/imgproc.hpp>

#include "align/coverage.h"
#include "align/orientation.h"
#include "align/palette_map.h"
#include "align/raster_mat.h"
#include "align/tone_fit.h"
#include "core/errors.h"

namespace lumora::align {

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A map that moves no corner of the source by more than this many pixels is
// the identity: the suspect is then taken pixel for pixel, without resampling.
constexpr double kIdentityPixels = 0.05;
// A suspect more than this much larger than the source is first reduced, so
// that resampling it averages its pixels instead of skipping some.
constexpr double kReduceAbove = 1.25;
// Scales outside 1/16..16 are not a copy of the source.
constexpr double kSaneScale = 16.0;

// The whole-pixel shift the map is, when it moves no corner of the source by
// more than kIdentityPixels away from one (a crop, or the identity): the
// suspect's pixels are then taken as they are, without resampling.
std::optional<cv::Point> WholePixelShift(const cv::Matx33d& map, cv::Size source) {
    const double w = source.width - 1, h = source.height - 1;
    const cv::Vec3d origin = map * cv::Vec3d(0, 0, 1);
    const cv::Point shift(static_cast<int>(std::lround(origin[0] / origin[2])),
                          static_cast<int>(std::lround(origin[1] / origin[2])));
    for (const cv::Point2d corner : {cv::Point2d(0, 0), cv::Point2d(w, 0), cv::Point2d(0, h), cv::Point2d(w, h)}) {
        const cv::Vec3d q = map * cv::Vec3d(corner.x, corner.y, 1);
        if (std::hypot(q[0] / q[2] - corner.x - shift.x, q[1] / q[2] - corner.y - shift.y) > kIdentityPixels) {
            return std::nullopt;
        }
    }
    return shift;
}

// A turned or mirrored copy, possibly cropped, that moves whole pixels only:
// how to lay the suspect so that it is a whole-pixel shift of the source.
struct ExactLaying {
    Orientation orientation;
    cv::Point shift;
};

std::optional<ExactLaying> FindExactLaying(const cv::Matx33d& map, cv::Size source, cv::Size suspect) {
    for (const Orientation o : kOrientations) {
        if (const std::optional<cv::Point> shift = WholePixelShift(ReorientMap(o, suspect) * map, source)) {
            return ExactLaying{o, *shift};
        }
    }
    return std::nullopt;
}

// The suspect's pixels at source pixel p + shift, where there are any; the
// rest of the frame is left for KeepUncoveredFromSource.
void TakeShifted(const cv::Mat& suspect, cv::Point shift, cv::Size source, cv::Mat& aligned, cv::Mat& covered) {
    aligned = cv::Mat::zeros(source, suspect.type());
    covered = cv::Mat::zeros(source, CV_8UC1);
    const cv::Rect inSource = cv::Rect(cv::Point(0, 0), source) & cv::Rect(-shift, suspect.size());
    if (inSource.empty()) return;
    suspect(inSource + shift).copyTo(aligned(inSource));
    covered(inSource).setTo(1);
}

bool IsAffine(const cv::Matx33d& map) { return map(2, 0) == 0 && map(2, 1) == 0 && map(2, 2) == 1; }

// A map that sends every corner of the source within this many source
// pixels of where resizing the whole suspect to the source's size would is
// taken for that resize: on a soft picture ECC's fit can sit a third of a
// source pixel off, which costs more bits than the resize itself.
constexpr double kResizePixels = 0.5;

// Whether the map is the one of the suspect resized as a whole to the source's size.
bool IsWholeResize(const cv::Matx33d& map, cv::Size source, cv::Size suspect) {
    const double fx = static_cast<double>(suspect.width) / source.width;
    const double fy = static_cast<double>(suspect.height) / source.height;
    const cv::Matx33d resize(fx, 0, 0.5 * fx - 0.5, 0, fy, 0.5 * fy - 0.5, 0, 0, 1);
    const double w = source.width - 1, h = source.height - 1;
    for (const cv::Point2d corner : {cv::Point2d(0, 0), cv::Point2d(w, 0), cv::Point2d(0, h), cv::Point2d(w, h)}) {
        const cv::Vec3d q = map * cv::Vec3d(corner.x, corner.y, 1);
        const cv::Vec3d r = resize * cv::Vec3d(corner.x, corner.y, 1);
        if (std::hypot(q[0] / q[2] - r[0], q[1] / q[2] - r[1]) > kResizePixels * std::max(fx, fy)) return false;
    }
    return true;
}

// The suspect's picture resampled into the source's frame. A copy resized
// as a whole is brought back by resizing it exactly, bicubic when enlarged
// (the sharper filter keeps each block's mean closer than a bilinear one).
cv::Mat Resample(const cv::Mat& suspect, cv::Matx33d map, cv::Size source, double scale) {
    if (IsWholeResize(map, source, suspect.size())) {
        cv::Mat out;
        cv::resize(suspect, out, source, 0, 0, scale < 1 ? cv::INTER_CUBIC : cv::INTER_AREA);
        return out;
    }
    cv::Mat from = suspect;
    if (scale > kReduceAbove) {
        const cv::Size size(std::max(1, static_cast<int>(std::lround(suspect.cols / scale))),
                            std::max(1, static_cast<int>(std::lround(suspect.rows / scale))));
        cv::resize(suspect, from, size, 0, 0, cv::INTER_AREA);
        const double fx = static_cast<double>(size.width) / suspect.cols;
        const double fy = static_cast<double>(size.height) / suspect.rows;
        map = cv::Matx33d(fx, 0, 0.5 * fx - 0.5, 0, fy, 0.5 * fy - 0.5, 0, 0, 1) * map;
    }
    cv::Mat out;
    const int flags = (scale < 1 ? cv::INTER_CUBIC : cv::INTER_LINEAR) | cv::WARP_INVERSE_MAP;
    if (IsAffine(map)) {
        cv::warpAffine(from, out, cv::Mat(map).rowRange(0, 2), source, flags, cv::BORDER_REPLICATE);
    } else {
        cv::warpPerspective(from, out, cv::Mat(map), source, flags, cv::BORDER_REPLICATE);
    }
    return out;
}

void Judge(AlignmentReport& report, bool found, double orientationMargin) {
    const double scale = report.similarity.scale;
    if (!found || report.correlation < kFailedCorrelation || report.coveragePercent < kFailedCoverage ||
        !(scale > 1 / kSaneScale && scale < kSaneScale)) {
        report.verdict = Verdict::Failed;
        report.message = kMsgAlignFailed;
    } else if (report.coveragePercent < kConfidentCoverage) {
        report.verdict = Verdict::Doubtful;
        report.message = kMsgAlignSmallCover;
    } else if (report.correlation < kConfidentCorrelation) {
        report.verdict = Verdict::Doubtful;
        report.message = kMsgAlignWeak;
    } else if (orientationMargin < kDistinctOrientation) {
        report.verdict = Verdict::Doubtful;
        report.message = kMsgAlignAmbiguous;
    } else {
        report.verdict = Verdict::Confident;
        report.message.clear();
    }
}

// Source pixels outside the coverage are copied as they are, indices included.
void KeepUncoveredFromSource(Raster& aligned, const Raster& source, const cv::Mat& covered) {
    const std::size_t bytes = static_cast<std::size_t>(source.bitsPerPixel() / 8);
    for (int y = 0; y < source.height(); ++y) {
        const std::uint8_t* mask = covered.ptr<std::uint8_t>(y);
        auto to = aligned.row(y);
        const auto from = source.row(y);
        for (int x = 0; x < source.width(); ++x) {
            if (mask[x] != 0) continue;
            std::copy_n(from.begin() + x * bytes, bytes, to.begin() + x * bytes);
        }
    }
}

}  // namespace

namespace {

AlignedFrame Failed(std::string message) {
    AlignedFrame result;
    result.report.verdict = Verdict::Failed;
    result.report.message = std::move(message);
    return result;
}

std::string SizeText(const Raster& image) {
    return std::to_string(image.width()) + " x " + std::to_string(image.height()) + " piksel";
}

AlignedFrame Align(const Raster& suspect, const Raster& source, const AlignOptions& options);

}  // namespace

AlignedFrame AlignToSource(const Raster& suspect, const Raster& source, const AlignOptions& options) {
    if (suspect.empty() || source.empty()) throw RangeError("Penyejajaran memerlukan citra yang tidak kosong");
    for (const auto& [image, role] : {std::pair{&suspect, "citra berwatermark"}, std::pair{&source, "citra asal"}}) {
        if (image->width() < kMinAlignSide || image->height() < kMinAlignSide) {
            return Failed("Penyejajaran gagal: " + std::string(role) + " (" + SizeText(*image) +
                          ") terlalu kecil untuk disejajarkan; paling sedikit " + std::to_string(kMinAlignSide) +
                          " x " + std::to_string(kMinAlignSide) + " piksel, sehingga watermark tidak diekstraksi.");
        }
    }
    try {
        return Align(suspect, source, options);
    } catch (const cv::Exception& e) {
        // The library's own text is English and names its internals.
        if (e.code == cv::Error::StsNoMem) throw std::bad_alloc();
        return Failed(kMsgAlignFailed);
    }
}

namespace {

AlignedFrame Align(const Raster& suspect, const Raster& source, const AlignOptions& options) {
    const auto start = Clock::now();
    AlignedFrame result;
    AlignmentReport& report = result.report;

    const cv::Mat sourceGrey = ToGrey(source), suspectGrey = ToGrey(suspect);
    const Registration reg = Register(sourceGrey, suspectGrey, options.registration);
    report.direct = reg.direct;
    report.homography = reg.homography;
    report.matches = reg.matches;
    report.inliers = reg.inliers;
    report.residualPx = reg.residualPx;
    report.correlation = reg.correlation;
    report.times.featuresMs = reg.times.featuresMs;
    report.times.estimateMs = reg.times.estimateMs;
    report.times.refineMs = reg.times.refineMs;
    const cv::Matx33d map = reg.sourceToSuspect * (1.0 / reg.sourceToSuspect(2, 2));
    for (int i = 0; i < 9; ++i) report.map[i] = map.val[i];
    report.similarity = SimilarityOf(map);

    if (!reg.found) {
        Judge(report, false, reg.orientationMargin);
        report.times.totalMs = MsSince(start);
        return result;
    }

    const auto resampleStart = Clock::now();
    const cv::Size sourceSize(source.width(), source.height()), suspectSize(suspect.width(), suspect.height());
    // An 8-bit source with a grey palette is aligned as a grey picture; every
    // other source in colour.
    const bool grey = HasGreyPalette(source);
    const cv::Mat suspectPicture = grey ? suspectGrey : ToBgr(suspect);
    const cv::Mat sourcePicture = grey ? sourceGrey : ToBgr(source);
    cv::Mat aligned, covered;
    const std::optional<ExactLaying> exact = FindExactLaying(map, sourceSize, suspectSize);
    report.identity = exact && exact->orientation.upright() && exact->shift == cv::Point(0, 0) &&
                      sourceSize == suspectSize;
    if (exact) {
        TakeShifted(Reorient(suspectPicture, exact->orientation), exact->shift, sourceSize, aligned, covered);
    } else {
        aligned = Resample(suspectPicture, map, sourceSize, report.similarity.scale);
        covered = CoverageMask(map, sourceSize, suspectSize);
    }
    report.coveragePercent = 100.0 * cv::countNonZero(covered) / (static_cast<double>(sourceSize.area()));
    report.times.resampleMs = MsSince(resampleStart);

    Judge(report, true, reg.orientationMargin);
    const auto toneStart = Clock::now();
    if (options.toneFit && report.verdict != Verdict::Failed) {
        const std::vector<ToneCurve> curves = FitToneCurves(aligned, sourcePicture, covered);
        for (const ToneCurve& c : curves) {
            report.toneChanged = report.toneChanged || !c.identity;
            report.toneShift = std::max(report.toneShift, c.meanShift);
        }
        ApplyToneCurves(aligned, curves);
    }
    if (source.pixelFormat() == PixelFormat::Bit24) {
        result.image = RasterFromBgr(aligned);
    } else {
        result.image = MapToPalette(aligned, source.palette().empty() ? GreyPalette() : source.palette());
        result.image.palette() = source.palette();
    }
    KeepUncoveredFromSource(result.image, source, covered);
    result.lost.width = source.width();
    result.lost.height = source.height();
    result.lost.mask.resize(covered.total());
    std::transform(covered.datastart, covered.dataend, result.lost.mask.begin(),
                   [](std::uint8_t c) { return static_cast<std::uint8_t>(c == 0); });
    report.times.toneMs = MsSince(toneStart);
    report.times.totalMs = MsSince(start);
    return result;
}

}  // namespace

}  // namespace lumora::align
