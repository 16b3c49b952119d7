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
//
// The first two kinds need no conversion, so no copy is made: the matrices
// are headers over the rasters' own bytes (rows have no padding).
#pragma once

#include <opencv2/core.hpp>

#include "core/raster.h"

namespace lumora::attack_detail {

// The picture to attack. For a 24-bit or grey-level raster a header over its
// bytes, valid while the raster lives; the attacks only read it. Throws
// RangeError for a raster that is neither 8- nor 24-bit.
cv::Mat RasterToMat(const Raster& raster);

// Where an attack may write its result: a raster of `like`'s size, format
// and palette, and a matrix over its bytes, when `like` needs no conversion;
// an empty raster and matrix otherwise. The raster is `reuse` when that has
// `like`'s size and format (its old contents are left for the attack to
// overwrite), else a new one.
struct ResultTarget {
    Raster raster;
    cv::Mat mat;
};
ResultTarget MakeResultTarget(const Raster& like, Raster reuse = {});

// The attack's result as a raster of `like`'s format and palette (any size):
// the target's raster itself when the attack wrote into its matrix in place,
// else a converted copy.
Raster MatToRaster(const cv::Mat& mat, const Raster& like, ResultTarget& target);

}  // namespace lumora::attack_detail
