// Reading JPEG files through libjpeg-turbo.
//
// A colour JPEG becomes a 24-bit raster (blue, green, red), a greyscale JPEG
// an 8-bit raster on the grey palette (index = grey level). Baseline,
// progressive and (where the library supports it) arithmetic-coded files are
// read; CMYK and YCCK files are refused, as are files the library warns about
// (a truncated or corrupt stream is never shown half grey). The size is
// checked against kMaxPixelBytes before any pixel memory is taken, and
// progressive files with an absurd number of scans are refused.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/raster.h"

namespace lumora {

// Decodes the bytes of a JPEG file. `name` only labels error messages, which
// are LoadErrors naming the file and the fault. `check`, when given, sees the
// size from the header before any pixel memory is taken.
Raster DecodeJpeg(std::span<const std::uint8_t> bytes, const std::string& name, const SizeCheck& check = {});

// Width, height and raster format from the headers of a JPEG file, which must
// reach at least its first scan. Throws LoadError as DecodeJpeg.
BitmapShape ReadJpegShape(std::span<const std::uint8_t> bytes, const std::string& name);

}  // namespace lumora
