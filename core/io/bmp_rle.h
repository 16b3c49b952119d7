// Decoding of run-length (RLE8 and RLE4) pixel data.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/raster.h"

namespace lumora::bmp {

// Decodes the stream into the zero-filled rows of an 8-bit (RLE8) or 4-bit
// (RLE4, packed) raster, the bottom row first; pixels the stream skips stay
// index 0. A run or a move past the end of a row or of the image, or a stream
// cut short, gives a LoadError naming the file (`name`); nothing is written
// outside the raster.
void DecodeRle(std::span<const std::uint8_t> stream, Raster& raster, const std::string& name);

}  // namespace lumora::bmp
