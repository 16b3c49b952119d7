// Mean squared error and peak signal-to-noise ratio of two images.
//
// Both images must have the same width and height and be both 8-bit (palette
// indices compared as intensities) or both 24-bit (all three channels);
// anything else throws RangeError with a message saying what differs.
#pragma once

#include "core/raster.h"

namespace lumora {

// Mean of the squared sample differences: over W*H samples (8-bit) or 3*W*H
// samples (24-bit). Exact sum, one rounding at the division.
double mse(const Raster& a, const Raster& b);

// 20 * log10(255 / sqrt(mse)) in decibels at extended precision, rounded to
// hundredths. +infinity when the images are identical sample for sample.
double psnr(const Raster& a, const Raster& b);

}  // namespace lumora
