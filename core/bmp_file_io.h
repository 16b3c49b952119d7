// File-system side of the BMP codec: reading a whole file safely and writing
// one atomically.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/pixel_buffer.h"

namespace lumora::bmp {

struct FileBytes {
    PixelBuffer buffer;
    std::size_t size = 0;
    std::span<const std::uint8_t> bytes() const { return {buffer.data(), size}; }
};

// Reads the named regular file with one read into a fresh buffer. Folders,
// FIFOs, devices, empty, missing, unreadable files and files above maxBytes
// give a LoadError naming the file; opening never blocks.
FileBytes ReadWholeFile(const std::string& path, std::uint64_t maxBytes);

// Writes the concatenated parts to a uniquely named temporary file in the
// target's folder, flushes it to disk and renames it over the target. On any
// failure the temporary file is removed, the target is untouched and an
// IoError names the file and the reason.
void WriteFileAtomically(const std::string& path,
                         const std::vector<std::span<const std::uint8_t>>& parts);

}  // namespace lumora::bmp
