// Turning a payload into the bit string that the embedding routines hide: one
// character "0" or "1" per payload bit, and the InfoWM record that describes
// the payload's file.
//
// Text payloads (IsTeks) give eight characters per byte of the file, most
// significant bit first. Bitmap payloads (IsCitra: a BMP or PNG logo, its
// format read from its content) give one character per position, rows from
// the top:
//   - 8-bit: one per pixel, "1" for a palette index of 129 or more (the index
//     divided by 256, rounded half to even);
//   - 1-bit: one per pixel, "1" for index 1; a PNG of 2- or 4-bit palette
//     indices (read widened to 8 bits) by the same rounding at its depth:
//     "1" above index 2 or index 8;
//   - 4-bit: one per pixel, "1" for an index of 9 or more (the same rounding
//     applied to index / 16);
//   - 15-, 16-, 24- and 32-bit: the first W bytes of each row, whatever the
//     bytes per pixel, "1" for any byte that is not zero.
// The palette is never consulted. Any other name gives no bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/raster.h"
#include "payload/watermark_info.h"

namespace lumora {

// Largest text payload read, in bytes. A longer text would not fit even into
// the largest image accepted (kMaxPixelBytes) with the smallest blocks, so it
// is refused before it is read, which would take nine bytes of memory for
// each of its bytes.
inline constexpr std::uint64_t kMaxTextPayloadBytes = kMaxPixelBytes / (4 * 4) / 8;

// Most bits a bitmap payload may have: the capacity of the largest image
// accepted (kMaxPixelBytes 8-bit pixels) with the smallest blocks. A larger
// bitmap is refused from its header, before its pixels are read.
inline constexpr std::uint64_t kMaxBitmapPayloadBits = kMaxPixelBytes / (4 * 4);

// Replaces `bits` with the payload's bit string. A text file that cannot be
// opened gives the empty string; a name of any other kind leaves `bits`
// exactly as passed. A bitmap that cannot be loaded or has more than
// kMaxBitmapPayloadBits pixels, or a text file longer than
// kMaxTextPayloadBytes, throws LoadError and leaves `bits` unchanged.
void WatermarkToBits(const std::string& fileName, std::string& bits);

// WatermarkToBits and ReadWatermarkInfo in one, reading and decoding the file
// once; on a throw both are left unchanged.
void ReadPayloadFile(const std::string& fileName, std::string& bits, InfoWM& info);

// The number of bits the payload file would give, from a bitmap's headers or
// a text file's length, without reading its contents: 0 for a text file that
// cannot be opened as a regular file and for names of any other kind. Throws
// LoadError for a bitmap whose headers are refused and for a text file longer
// than kMaxTextPayloadBytes.
std::uint64_t PayloadBitCount(const std::string& fileName);

// The bytes of a text payload file, with the checks of WatermarkToBits:
// nothing when it cannot be opened or is not a regular file (a folder, a
// FIFO, a device); LoadError when it is longer than kMaxTextPayloadBytes.
// Never waits on a pipe or reads without end.
std::optional<std::string> ReadTextPayloadFile(const std::string& fileName);

// Updates `info` for the named file: Size (-1 when it cannot be opened), Ext
// ("png" for a PNG bitmap, "bmp" for any other, "txt", unchanged for other
// kinds), Width and Height (from the bitmap, 0 for any other file) and
// PixelFormat (bitmaps only). A bitmap that
// cannot be loaded throws LoadError and leaves `info` unchanged.
void ReadWatermarkInfo(const std::string& fileName, InfoWM& info);

// The bit string of a loaded bitmap payload, by the rules above. Throws
// RangeError for a raster of unknown pixel layout.
std::string BitmapPayloadBits(const Raster& payload);

// The bit string of raw text bytes, eight characters per byte.
std::string TextPayloadBits(std::string_view bytes);

// Turns typed text (the caller's bytes, UTF-8 with lines joined by CR LF) into
// a text payload. The bytes are written to a scratch file created exclusively,
// readable by this user only, under a fresh name in the system's temporary
// directory, converted with WatermarkToBits and ReadWatermarkInfo, and the file
// is removed again whatever happens. `info` then holds Ext "txt", Size the
// number of bytes, Width and Height 0; PixelFormat keeps its value. Throws
// IoError when the scratch file cannot be created or written, LoadError for a
// text longer than kMaxTextPayloadBytes.
void TypedTextToPayload(std::string_view textBytes, std::string& bits, InfoWM& info);

}  // namespace lumora
