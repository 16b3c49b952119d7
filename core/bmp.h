// Reading and writing BMP files.
//
// Reading accepts BITMAPCOREHEADER and BITMAPINFOHEADER through V5; 1, 4, 8,
// 16, 24 and 32 bits per pixel; uncompressed, RLE8, RLE4 and BITFIELDS data;
// bottom-up and top-down files. Every header field is validated before any
// pixel storage is allocated; a file that fails a check is refused with a
// LoadError whose message names the file and the fault.
//
// Writing is always uncompressed and bottom-up with rows padded to 4 bytes and
// the palette as held, so that reading the file again gives identical pixel
// bytes and palette. Saving is atomic: a temporary file in the target folder
// is renamed over the target, so a failed save leaves an existing file intact.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/raster.h"

namespace lumora {

// Largest pixel data the reader accepts, in bytes of decoded rows.
// 512 MiB holds a 16384 x 10922 24-bit image, far above real photographs,
// while staying a safe allocation on a desktop machine.
inline constexpr std::uint64_t kMaxPixelBytes = std::uint64_t{512} << 20;

// Decodes the bytes of a BMP file. `name` only labels error messages.
Raster DecodeBmp(std::span<const std::uint8_t> bytes, const std::string& name);

// Encodes a raster as an uncompressed bottom-up BMP file.
std::vector<std::uint8_t> EncodeBmp(const Raster& raster);

// Loads the named BMP file into a new raster. Throws LoadError.
Raster LoadBitmap(const std::string& path);

// Saves the raster to the named file atomically. Throws IoError.
void SaveBitmap(const Raster& raster, const std::string& path);

}  // namespace lumora
