// Reading and writing BMP files.
//
// Reading accepts the OS/2 headers (12, 16 and 64 bytes) and BITMAPINFOHEADER
// through V5 (40, 52, 56, 108, 124 bytes); 1, 4, 8, 16, 24 and 32 bits per
// pixel; uncompressed, RLE8, RLE4 and BITFIELDS data; bottom-up and top-down
// files. The raster keeps the file's own layout: 8-bit indices with the
// palette (never folded to colours), 1- and 4-bit rows packed (RLE4 decodes
// into packed rows, RLE8 into 8-bit rows, skipped pixels are index 0), 16- and
// 32-bit little-endian words with their masks in Raster::masks() (Bit15 for
// 5-5-5, Bit16 for other 16-bit masks). A palette keeps the entries the file
// holds, at most 2^bits; the optional palette of deeper files is dropped.
// Every header field is validated before any pixel storage is allocated; a
// file that fails a check is refused with a LoadError whose message names the
// file and the fault. No path named inside a file is ever opened.
//
// Writing is always uncompressed and bottom-up with rows padded to 4 bytes and
// the palette as held, so that reading the file again gives identical pixel
// bytes and palette. 16- and 32-bit rasters with other than the default masks
// are written as BITFIELDS (with a V4 header when there is an alpha mask); an
// indexed raster without a palette gets a grey ramp. Saving is atomic: a
// temporary file in the target folder is flushed and renamed over the target,
// so a failed save leaves an existing file intact; only regular files are
// ever replaced.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/raster.h"

namespace lumora {

// The pixel data a file may hold is capped by kMaxPixelBytes (core/raster.h).

// Decodes the bytes of a BMP file. `name` only labels error messages.
Raster DecodeBmp(std::span<const std::uint8_t> bytes, const std::string& name);

// Encodes a raster as an uncompressed bottom-up BMP file.
std::vector<std::uint8_t> EncodeBmp(const Raster& raster);

// Loads the named BMP file into a new raster with one read of the whole file.
// Throws LoadError, also for a folder, a FIFO or device (never waited on), an
// empty, missing or unreadable file.
Raster LoadBitmap(const std::string& path);

// LoadBitmap with a size check between reading the headers and the pixels.
Raster LoadBitmap(const std::string& path, const SizeCheck& check);

// Width, height and pixel format from the checked headers of the file,
// reading no more than its first bytes. Throws LoadError as LoadBitmap.
BitmapShape ReadBitmapShape(const std::string& path);

// Saves the raster to the named file atomically, replacing a regular file of
// that name (or the regular file a link there names); anything else at the
// name is refused. Throws IoError naming the file; the temporary file is
// removed and an existing target is untouched.
void SaveBitmap(const Raster& raster, const std::string& path);

// Saves the raster atomically under a name that must be free: returns false,
// writing nothing, when anything has that name. Throws IoError as SaveBitmap.
bool SaveNewBitmap(const Raster& raster, const std::string& path);

}  // namespace lumora
