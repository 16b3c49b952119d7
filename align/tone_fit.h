// The tone fit: a monotone curve per channel that brings the aligned suspect's
// levels back to the source's (undoing brightness, contrast and gamma changes).
//
// For each suspect level the mean of the source levels at the same covered
// pixels is taken, the lowest and highest tenth left out; levels seen fewer than kMinLevelCount times are left out.
// The medians, weighted by their counts, are made non-decreasing by pooling
// adjacent violators; levels in between are interpolated and levels beyond
// the ends continue with slope 1. A curve that moves the covered pixels by
// less than kIdentityTolerance grey levels on average is taken as the
// identity: compression noise and the mark itself bend the ends of a curve
// fitted to an unchanged copy a little, and such a curve would only add noise.
//
// Why this cannot fit the watermark away: the mark moves whole blocks up or
// down by a small amount, pseudo-randomly over the image, so pixels of one
// suspect level come from blocks moved both ways and from unmarked blocks;
// their mean stays near the unmarked level. And a single curve per channel
// moves a level the same way in every block, so it cannot undo a shift that
// differs from block to block.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

namespace lumora::align {

struct ToneCurve {
    std::array<std::uint8_t, 256> lut{};
    bool identity = true;
    double meanShift = 0;  // |curve(v) - v| averaged over the covered pixels
};

inline constexpr int kMinLevelCount = 16;
inline constexpr double kIdentityTolerance = 0.5;

// `suspect` and `source`: CV_8UC1 or CV_8UC3 of one size; `covered`: CV_8UC1, non-zero where
// the pixel takes part. One curve per channel.
std::vector<ToneCurve> FitToneCurves(const cv::Mat& suspect, const cv::Mat& source, const cv::Mat& covered);

// Applies the curves in place (channel c through curves[c]).
void ApplyToneCurves(cv::Mat& image, const std::vector<ToneCurve>& curves);

}  // namespace lumora::align
