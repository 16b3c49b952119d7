// Moving pictures between the raster the methods see and the OpenCV matrices
// the attacks work on. Internal to attacks/.
//
// A 24-bit raster becomes a 3-channel blue-green-red matrix. An 8-bit raster
// with the exact grey ramp for a palette (or no palette) becomes a 1-channel
// matrix of its indices, which are its grey levels. Any other 8-bit raster
// becomes the 3-channel matrix of the colours it shows, and an attacked matrix
// comes back as the nearest palette index of each colour, so the attack acts on
// the picture a viewer sees and the result is again an image of the same
// palette. The colour conversions are the alignment's (align/raster_mat.h,
// align/palette_map.h).
#pragma once

#include <opencv2/core.hpp>

#include "core/raster.h"

namespace lumora::attack_detail {

// Throws RangeError for a raster that is neither 8- nor 24-bit.
cv::Mat RasterToMat(const Raster& raster);

// The matrix as a raster of `like`'s format and palette (any size).
Raster MatToRaster(const cv::Mat& mat, const Raster& like);

}  // namespace lumora::attack_detail
