// Reading and validating the headers of a BMP file, before any pixel storage
// is allocated.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/raster.h"

namespace lumora::bmp {

// What the headers say about the pixel data, checked against the file size.
struct BmpLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;  // always positive
    bool topDown = false;
    unsigned bitsPerPixel = 0;
    std::uint32_t compression = 0;  // kRgb, kRle8, kRle4 or kBitfields
    PixelFormat format = PixelFormat::Device;
    ChannelMasks masks;                 // 16 and 32 bits
    std::vector<PaletteEntry> palette;  // 1, 4 and 8 bits
    std::uint64_t pixelOffset = 0;      // within the file, before its end
    std::uint64_t rowBytes = 0;         // decoded, without padding
    std::uint64_t storedRowBytes = 0;   // in the file, padded to 4 bytes
};

// Throws LoadError naming the file (`name`) and the fault.
BmpLayout ReadBmpLayout(std::span<const std::uint8_t> file, const std::string& name);

// The first bytes of a file always hold every byte the header check reads:
// file and image headers, masks and at most 256 palette entries.
inline constexpr std::size_t kLayoutBytes = 2048;

// The same check from the start of a file of `fileBytes` bytes: `head` holds
// at least its first min(fileBytes, kLayoutBytes) bytes. Lets a file be
// refused before a buffer for all of it is allocated.
BmpLayout ReadBmpLayout(std::span<const std::uint8_t> head, std::uint64_t fileBytes, const std::string& name);

}  // namespace lumora::bmp
