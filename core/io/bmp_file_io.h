// Reading a BMP file from disk: one read of the whole file into pixel
// storage, after its headers have been seen, with every refusal worded as a
// bitmap load error.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/io/bmp.h"
#include "core/pixel_buffer.h"
#include "core/io/posix_file.h"

namespace lumora::bmp {

// Largest image file read: room beyond the largest pixel data for headers,
// palettes, row padding, compressed data that does not shrink and embedded
// colour profiles.
inline constexpr std::uint64_t kMaxImageFileBytes = kMaxPixelBytes + (std::uint64_t{64} << 20);

struct FileBytes {
    PixelBuffer buffer;
    std::size_t size = 0;
    std::span<const std::uint8_t> bytes() const { return {buffer.data(), size}; }
};

// Sees the first bytes of a file (up to the headBytes asked for) and its size
// before the whole file is read; throws to refuse it.
using HeadCheck = std::function<void(std::span<const std::uint8_t> head, std::uint64_t fileBytes)>;

// A bitmap file opened for reading, and its first bytes.
struct OpenedBitmap {
    posix::ReadableFile file;
    std::vector<std::uint8_t> head;  // the first min(size, headBytes) bytes, or fewer if it shrank meanwhile
    std::uint64_t size = 0;          // the file's size, or the head's when the file shrank below it
};

// Opens the named regular file with the refusals ReadWholeFile makes and
// reads its first `headBytes` bytes.
OpenedBitmap OpenBitmapFile(const std::string& path, std::uint64_t maxBytes, std::size_t headBytes);

// The whole of an opened file, read with one read into a fresh buffer. A file
// that shrank meanwhile gives the bytes it still has.
FileBytes ReadOpenedFile(const OpenedBitmap& opened, const std::string& path);

// LoadBitmap (core/io/bmp.h) of a file already opened by OpenBitmapFile with at
// least kLayoutBytes of head.
Raster LoadOpenedBitmap(OpenedBitmap opened, const std::string& path, const SizeCheck& check);

// ReadBitmapShape (core/io/bmp.h) of a file already opened by OpenBitmapFile.
BitmapShape ShapeOfOpenedBitmap(const OpenedBitmap& opened, const std::string& path);

// Reads the named regular file with one read into a fresh buffer. Folders,
// FIFOs, devices, empty, missing, unreadable files and files above maxBytes
// give a LoadError naming the file; opening never blocks. When `check` is
// given, it sees the first `headBytes` bytes first, so that a file whose
// headers are refused never gets a buffer of its full size.
FileBytes ReadWholeFile(const std::string& path, std::uint64_t maxBytes, std::size_t headBytes = 0,
                        const HeadCheck& check = {});

}  // namespace lumora::bmp
