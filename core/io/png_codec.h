// Reading and writing PNG files through libspng.
//
// Reading maps each PNG kind onto the raster the methods know:
//   palette, 1/2/4/8 bits   8-bit indices with the palette (narrow indices are
//                           widened, their depth noted in metadata().paletteBits;
//                           the palette is kept as stored)
//   grey, 1/2/4/8 bits      8-bit indices on the grey palette (index = grey
//                           level; 1/2/4-bit levels are scaled to 0..255)
//   grey + alpha, 8 bits    the same, with the alpha plane kept beside it
//   RGB, 8 bits             24-bit blue, green, red
//   RGBA, 8 bits            24-bit colour with the alpha plane kept beside it
// Interlaced files are read de-interlaced. 16 bits per sample are refused with
// a LoadError that names the bit depth. The ancillary chunks gAMA, sRGB, iCCP,
// pHYs, tRNS and the text chunks (tEXt, zTXt, iTXt) are kept in
// Raster::metadata() and written again; every other ancillary chunk is
// dropped. The image and every chunk are bounded before memory is taken: an
// image over kMaxPixelBytes and ancillary data over kMaxPngChunkBytes are
// refused, so a small file that inflates to gigabytes never gets its buffer.
//
// Writing: an 8-bit raster on exactly the grey palette becomes a grey PNG (grey
// + alpha when it has an alpha plane), any other 8-bit raster a palette PNG;
// 1- and 4-bit rasters become palette PNGs of that depth; 24-bit rasters RGB or
// RGBA. Reading the written file gives identical pixels, palette and alpha,
// except that a palette shorter than the indices the pixels use (a watermark
// can move an index past the end) is lengthened by repeats of its last colour.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/raster.h"

namespace lumora {

// Largest ancillary chunk (an ICC profile, a text) and largest sum of them a
// PNG may carry. Real profiles and texts are kilobytes; 16 MiB leaves room
// for anything genuine and keeps compressed-text bombs small.
inline constexpr std::size_t kMaxPngChunkBytes = std::size_t{16} << 20;

// zlib levels: 1 is the fastest, 9 the smallest; kDefaultPngCompression is
// what SaveImage uses. Level 4 is where the files stop shrinking: on a
// 4096 x 4096 photograph-like image it wrote 16.97 MB in 3.8 s against
// 17.35 MB in 9.4 s at zlib's usual 6 and 20.50 MB in 2.2 s at 1
// (bench/image_bench.cpp).
inline constexpr int kDefaultPngCompression = 4;

// Decodes the bytes of a PNG file. `name` only labels error messages, which
// are LoadErrors naming the file and the fault. `check`, when given, sees the
// size from the header before any pixel memory is taken.
Raster DecodePng(std::span<const std::uint8_t> bytes, const std::string& name, const SizeCheck& check = {});

// Width, height and raster format from the header at the start of a PNG
// file (its first 33 bytes suffice). Throws LoadError as DecodePng.
BitmapShape ReadPngShape(std::span<const std::uint8_t> head, const std::string& name);

// Encodes a raster as a PNG file. Throws IoError naming `name` for a raster
// PNG cannot hold (16- and 32-bit words, an alpha plane on a colour palette).
std::vector<std::uint8_t> EncodePng(const Raster& raster, const std::string& name,
                                    int compression = kDefaultPngCompression);

}  // namespace lumora
