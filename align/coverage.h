// Which pixels of the source's frame the aligned suspect covers.
//
// A source pixel is covered when its centre, mapped into the suspect, falls
// on one of the suspect's pixels: -0.5 <= u < w - 0.5 and -0.5 <= v < h - 0.5.
// Half-pixel margins make a crop's coverage exact even when the map found is
// a small fraction of a pixel off.
#pragma once

#include <opencv2/core.hpp>

namespace lumora::align {

// CV_8UC1 of the source's size: 1 where covered, 0 elsewhere.
cv::Mat CoverageMask(const cv::Matx33d& sourceToSuspect, cv::Size source, cv::Size suspect);

}  // namespace lumora::align
