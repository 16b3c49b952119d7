// The tone fit: a monotone curve per channel that brings the aligned suspect's
// levels back to the source's (undoing brightness, contrast and gamma changes).
//
// The curve is source = a + b * 255 * (suspect / 255)^g with b > 0 and g in
// 1/3..3, fitted by least squares over covered pixels where the source is
// locally flat, leaving out clipped suspect levels (0 and 255) and, in a
// second pass, pixels more than three residual deviations off the first fit
// (a pasted object, an edge that moved). A curve that moves the fitted pixels
// by less than kIdentityTolerance grey levels on average is the identity.
//
// Why so few parameters: a curve free at every level is pulled toward the
// histogram's peaks by compression and resampling noise (a noisy pixel at a
// level next to a peak most likely came from the peak), and near edges it
// learns to sharpen a blurred copy; either bend moves block sums by more than
// the mark itself. Three parameters fitted on all pixels at once cannot follow
// such local effects.
//
// Why it cannot fit the watermark away: the mark moves whole blocks up or down
// by a small amount, pseudo-randomly over the image, so it adds as much above
// the curve as below it; and one curve per channel moves a level the same way
// in every block, so it cannot undo a shift that differs from block to block.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

namespace lumora::align {

struct ToneCurve {
    std::array<std::uint8_t, 256> lut{};
    bool identity = true;
    double gain = 1, offset = 0, gamma = 1;
    double meanShift = 0;  // |curve(v) - v| averaged over the fitted pixels
};

// A JPEG 85 copy of a photograph of saturated colours (a green circuit board),
// shrunk to 0.8, fits a curve 2.2 levels off the identity although its tone
// is unchanged, and applying that curve costs the DCT extraction ten points of
// bit error: below 3 levels the fit is taken for such noise.
inline constexpr double kIdentityTolerance = 3.0;

// `suspect` and `source`: CV_8UC1 or CV_8UC3 of one size; `covered`: CV_8UC1, non-zero where
// the pixel takes part. One curve per channel.
std::vector<ToneCurve> FitToneCurves(const cv::Mat& suspect, const cv::Mat& source, const cv::Mat& covered);

// Applies the curves in place (channel c through curves[c]).
void ApplyToneCurves(cv::Mat& image, const std::vector<ToneCurve>& curves);

}  // namespace lumora::align
