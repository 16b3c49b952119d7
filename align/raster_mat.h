// Conversions between the core's rasters and OpenCV matrices, for the
// alignment code only (the core never sees OpenCV).
//
// An 8-bit raster is taken as the picture it shows: each index through its
// palette (an empty palette is the grey ramp). Rasters of other formats than
// 8 and 24 bit are refused with RangeError. An empty raster or matrix (no
// rows or no columns) converts to an empty one of the same size.
#pragma once

#include <opencv2/core.hpp>

#include "core/raster.h"

namespace lumora::align {

// The picture as blue, green, red bytes (CV_8UC3).
cv::Mat ToBgr(const Raster& raster);

// The picture's luminance (CV_8UC1); for a grey palette, the grey of each index.
cv::Mat ToGrey(const Raster& raster);

// True for an 8-bit raster whose palette entries all have equal red, green and blue.
bool HasGreyPalette(const Raster& raster);

// The palette of an 8-bit raster, the grey ramp when it holds none.
std::vector<PaletteEntry> EffectivePalette(const Raster& raster);

// A 24-bit raster holding the bytes of a CV_8UC3 matrix (of any type when empty).
Raster RasterFromBgr(const cv::Mat& bgr);

}  // namespace lumora::align
