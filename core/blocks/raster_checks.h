// The format and shape checks the embedding and extraction routines make
// before they touch an image, with one wording for each fault.
#pragma once

#include <string>

#include "core/blocks/block_grid.h"
#include "core/raster.h"

namespace lumora {

// "W x H, N bit", as the messages below name an image.
std::string Describe(const Raster& image);

// Throws RangeError naming `routine` unless `image` has `format`.
void RequireFormat(const Raster& image, PixelFormat format, const char* routine);

// Throws RangeError naming `routine` unless `marked` has `format`, and unless
// `source` has the same width, height and pixel format as `marked`: the blocks
// of one are compared with the same blocks of the other.
void RequirePair(const Raster& marked, const Raster& source, PixelFormat format, const char* routine);

// Throws RangeError unless `grid` was made for the image's width and height.
void RequireGridOf(const Raster& image, const BlockGrid& grid);

}  // namespace lumora
