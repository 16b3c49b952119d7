// Back from colours to the indices of an 8-bit source's palette.
//
// A grey palette is matched on grey level alone (the aligned suspect is then a
// grey image); any other palette by the nearest colour (squared distance over
// blue, green and red, the lowest index on a tie).
#pragma once

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "core/raster.h"

namespace lumora::align {

// `picture`: CV_8UC1 grey levels (grey palette) or CV_8UC3 colours. The result
// is an 8-bit raster with `palette`.
Raster MapToPalette(const cv::Mat& picture, const std::vector<PaletteEntry>& palette);

}  // namespace lumora::align
