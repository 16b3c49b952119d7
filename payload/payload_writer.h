// Writing a decoded bit string back as a payload file, and saving bitmaps
// under a free name.
//
// A bitmap payload ("bmp" or "png", the format written, or the format of the
// extension of a path given) becomes an 8-bit Width x Height image with a grey
// palette (index 0 black, 255 white): pixel k, counted row by row from the
// top, is 0 for a "0" at character k of the bit string and 255 for any other
// character; pixels beyond the end of the string stay 0. A text payload
// ("txt") becomes raw bytes, each made of eight characters, the first the most
// significant bit, any character but "0" a one bit; characters after the last
// complete group of eight are dropped. Size and PixelFormat of the InfoWM play no part.
//
// Nothing here ever overwrites or truncates an existing file: every file is
// written completely under a temporary name and then moved to a name that is
// still free. Failures throw IoError naming the file, and leave nothing behind.
#pragma once

#include <string>
#include <string_view>

#include "core/raster.h"
#include "payload/file_naming.h"
#include "payload/watermark_info.h"

namespace lumora {

// The prefix of every decoded payload file name.
inline constexpr std::string_view kDecodedPrefix = "wm_hasil_dekode_";

// Writes the decoded payload as "wm_hasil_dekode_" + n + "." + info.Ext in
// `folder` (the current directory when empty), n the first number from 1
// upward whose name is free; a name taken by another process in the meantime
// moves on to the next number. Returns the full path of the file written. For
// an Ext other than "bmp", "png" or "txt" nothing is written and the bare name with
// the first free number is returned.
std::string BitsToWatermarkFile(std::string_view bits, InfoWM info, const std::string& folder = "");

// Writes the decoded payload to exactly `path`. Throws IoError when a file of
// that name exists (it is left untouched) or cannot be written, RangeError when
// info.Ext is none of "bmp", "png" and "txt".
void WriteWatermarkFile(std::string_view bits, const InfoWM& info, const std::string& path);

// The 8-bit black-and-white image of a bitmap payload's bit string.
Raster BitsToRaster(std::string_view bits, std::int32_t width, std::int32_t height);

// Saves the raster under `name`, or, while that name is taken, under the name
// with "#" put before its extension (x.bmp, x#.bmp, x##.bmp, ...), as a PNG
// for a name ending in .png and a BMP for any other. Returns the name used.
std::string SaveUnique(const Raster& raster, const std::string& name);

}  // namespace lumora
