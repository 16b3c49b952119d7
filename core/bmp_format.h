// Byte layout of BMP files shared by the reader and the writer: the fixed
// header sizes, the compression codes and little-endian field access.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumora::bmp {

// "BM", file size, two reserved words, offset of the pixel data.
inline constexpr std::size_t kFileHeaderBytes = 14;

// Sizes of the DIB header, which tell its version.
inline constexpr std::uint32_t kCoreHeader = 12;      // OS/2 1.x
inline constexpr std::uint32_t kOs2ShortHeader = 16;  // OS/2 2.x cut after the bit count
inline constexpr std::uint32_t kInfoHeader = 40;
inline constexpr std::uint32_t kV2Header = 52;  // adds the colour masks
inline constexpr std::uint32_t kV3Header = 56;  // adds the alpha mask
inline constexpr std::uint32_t kOs2Header = 64;
inline constexpr std::uint32_t kV4Header = 108;
inline constexpr std::uint32_t kV5Header = 124;

enum Compression : std::uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitfields = 3,  // Huffman 1D in an OS/2 header
    kJpeg = 4,       // RLE24 in an OS/2 header
    kPng = 5,
    kAlphaBitfields = 6,
};

// The default masks of uncompressed 16- and 32-bit pixels.
inline constexpr std::uint32_t kRed555 = 0x7C00, kGreen555 = 0x03E0, kBlue555 = 0x001F;
inline constexpr std::uint32_t kRed888 = 0xFF0000, kGreen888 = 0x00FF00, kBlue888 = 0x0000FF;

inline std::uint16_t GetU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t GetU32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

inline std::int32_t GetI32(const std::uint8_t* p) { return static_cast<std::int32_t>(GetU32(p)); }

inline void PutU16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void PutU32(std::uint8_t* p, std::uint32_t v) {
    PutU16(p, v);
    PutU16(p + 2, v >> 16);
}

// Bytes of one stored row: the pixel bits rounded up to whole 32-bit words.
inline std::uint64_t StoredRowBytes(std::uint64_t width, unsigned bitsPerPixel) {
    return (width * bitsPerPixel + 31) / 32 * 4;
}

}  // namespace lumora::bmp
