// Test pictures for alignment: a textured scene (shapes, edges and fine
// noise, so keypoints and correlation both have something to hold on to)
// made from a seed, and helpers that move it by a known map.
#pragma once

#include <cstdint>

#include <opencv2/core.hpp>

#include "core/raster.h"

namespace lumora::align::test {

cv::Mat TexturedBgr(cv::Size size, std::uint64_t seed);

// The map, source to moved pixel centres, of a turn by `degrees`
// (counter-clockwise on screen) and a scale about the source's centre,
// followed by a shift.
cv::Matx33d SimilarityAboutCentre(cv::Size source, double scale, double degrees, cv::Point2d shift);

// The source as seen through `map`, on a canvas of `size` (bilinear).
cv::Mat Moved(const cv::Mat& source, const cv::Matx33d& map, cv::Size size);

// The largest distance, in source pixels, between where `found` and `truth`
// send the pixel centres of a coarse grid over the covered part of the frame.
double LargestError(const cv::Matx33d& found, const cv::Matx33d& truth, cv::Size source, cv::Size moved);

Raster Grey8(const cv::Mat& grey);

}  // namespace lumora::align::test
