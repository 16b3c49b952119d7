// PSNR of a decoded bitmap watermark against the source watermark.
//
// A decoded bitmap watermark is always an 8-bit image of the values 0 and 255.
// An 8-bit source watermark is compared with it as it is. A source of any
// other pixel format (1-, 4-, 15-, 16-, 24- or 32-bit, or a PNG of 1-, 2- or
// 4-bit palette indices read widened to 8 bits) cannot be compared
// sample for sample; it is compared through the 0/255 image that its own
// payload bits give, which is exactly what an extraction without a single bit
// error would have produced. So a perfect extraction measures +infinity, and
// every wrong bit lowers the figure.
//
// A decoded image whose width or height differs from the source's throws
// RangeError; a source that cannot be loaded throws LoadError.
#pragma once

#include <string>

#include "core/raster.h"

namespace lumora {

double WatermarkPsnr(const Raster& decoded, const Raster& sourceWatermark);

// Loads the source watermark from its file first.
double WatermarkPsnr(const Raster& decoded, const std::string& sourceWatermarkPath);

}  // namespace lumora
