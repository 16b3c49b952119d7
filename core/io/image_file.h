// The one way image files enter and leave the program, whatever their format.
//
// Reading picks the codec by the file's first bytes, never by its name (a
// ".bmp" that holds a PNG is read as PNG): BMP ("BM"), PNG and JPEG. Writing
// picks it by the name's extension: ".bmp" or ".png", in any letter case;
// anything else is refused with a message that lists the formats. Every codec
// shares the raster's limits (kMaxPixelBytes). Saving is atomic, as for BMP.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/raster.h"

namespace lumora {

enum class ImageFormat { Bmp, Png, Jpeg };

// "BMP", "PNG" or "JPEG".
const char* ImageFormatName(ImageFormat format);

// The format whose signature starts `head`; nothing for any other bytes.
std::optional<ImageFormat> ImageFormatOfBytes(std::span<const std::uint8_t> head);

// The format written for a file name, by its extension; nothing when the
// extension names no format Lumora writes.
std::optional<ImageFormat> ImageFormatForName(std::string_view path);

// The format of the named file by its signature. Throws LoadError when the
// file cannot be read or holds no known image.
ImageFormat ImageFileFormat(const std::string& path);

// Decodes bytes of any supported format. Throws LoadError naming `name`.
Raster DecodeImage(std::span<const std::uint8_t> bytes, const std::string& name);

struct LoadedImage {
    Raster raster;
    ImageFormat format = ImageFormat::Bmp;
};

// Loads the named image file and says which format it was. Throws LoadError
// naming the file and the fault: missing, unreadable, not a regular file,
// empty, an unknown format, or refused by its codec. `check`, when given,
// sees the size from the headers before any pixel memory is taken. A BMP is
// read exactly as LoadBitmap reads it.
LoadedImage LoadImageFile(const std::string& path, const SizeCheck& check = {});

// The raster of LoadImageFile.
Raster LoadImage(const std::string& path, const SizeCheck& check = {});

struct ImageShape {
    BitmapShape shape;
    ImageFormat format = ImageFormat::Bmp;
};

// Width, height, raster format and file format from the file's headers,
// without decoding its pixels (a BMP or PNG reads only its first bytes).
// Throws LoadError as LoadImageFile, also for headers its codec refuses.
ImageShape ReadImageShape(const std::string& path);

// Saves the raster in the given format whatever the name, atomically. Throws
// IoError naming the file: a raster the format cannot hold, a failed write.
void SaveImageAs(const Raster& raster, const std::string& path, ImageFormat format);

// Saves the raster in the format of the name's extension, atomically. Throws
// IoError naming the file: an extension of no writable format, a raster the
// format cannot hold (an alpha plane in a BMP), or a failed write.
void SaveImage(const Raster& raster, const std::string& path);

// SaveImageAs and SaveImage under a name that must be free: return false,
// writing nothing, when anything has that name (also when it appears while
// the file is written), so no existing file is ever replaced.
bool SaveNewImageAs(const Raster& raster, const std::string& path, ImageFormat format);
bool SaveNewImage(const Raster& raster, const std::string& path);

// The extension (with its dot) proposed for an image made from a file of the
// given format: the source's own when Lumora writes that format, ".png" for
// any other (a JPEG source never proposes a lossy output).
std::string ImageExtensionFor(ImageFormat source);

}  // namespace lumora
