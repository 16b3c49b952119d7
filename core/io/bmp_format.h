// Byte layout of BMP files shared by the reader and the writer: the fixed
// header sizes, the compression codes and little-endian field access.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumora::bmp {

// "BM", file size, two reserved words, offset of the pixel data.
inline constexpr std::size_t kFileHeaderBytes = 14;

// Fields of the file header, from the start of the file.
namespace file_header {
inline constexpr std::size_t kSignature = 0;  // "BM"
inline constexpr std::size_t kFileSize = 2;
inline constexpr std::size_t kPixelOffset = 10;
}  // namespace file_header

// Fields of the DIB header from BITMAPINFOHEADER on (and of the OS/2 2.x
// headers, which share its first fields), from the start of that header.
namespace info_header {
inline constexpr std::size_t kHeaderSize = 0;
inline constexpr std::size_t kWidth = 4;
inline constexpr std::size_t kHeight = 8;  // negative: rows stored from the top
inline constexpr std::size_t kPlanes = 12;
inline constexpr std::size_t kBitCount = 14;
inline constexpr std::size_t kCompression = 16;
inline constexpr std::size_t kImageSize = 20;
inline constexpr std::size_t kXPixelsPerMetre = 24;
inline constexpr std::size_t kYPixelsPerMetre = 28;
inline constexpr std::size_t kColoursUsed = 32;
// The colour masks: after a 40-byte header, or inside the larger ones.
inline constexpr std::size_t kRedMask = 40;
inline constexpr std::size_t kGreenMask = 44;
inline constexpr std::size_t kBlueMask = 48;
inline constexpr std::size_t kAlphaMask = 52;
inline constexpr std::size_t kColourSpace = 56;
}  // namespace info_header

// Fields of the 12-byte OS/2 1.x header, whose sizes are 16-bit.
namespace core_header {
inline constexpr std::size_t kWidth = 4;
inline constexpr std::size_t kHeight = 6;
inline constexpr std::size_t kPlanes = 8;
inline constexpr std::size_t kBitCount = 10;
}  // namespace core_header

// The three masks that follow a 40-byte header with BITFIELDS data.
inline constexpr std::size_t kInfoHeaderMaskBytes = 12;

// Palette entries: blue, green, red, and a reserved byte except in the
// 12-byte header.
inline constexpr unsigned kPaletteEntryBytes = 4;
inline constexpr unsigned kCorePaletteEntryBytes = 3;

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
    kBitfields = 3,  // Huffman 1D in a 64-byte OS/2 header
    kJpeg = 4,       // RLE24 in a 64-byte OS/2 header
    kPng = 5,
    kAlphaBitfields = 6,
};

// The same codes as the 64-byte OS/2 header reads them.
inline constexpr std::uint32_t kOs2Huffman1D = kBitfields;
inline constexpr std::uint32_t kOs2Rle24 = kJpeg;

// The resolution written into every file: 72 dots per inch.
inline constexpr std::uint32_t kPixelsPerMetre72Dpi = 2835;

// The default masks of uncompressed 16- and 32-bit pixels.
inline constexpr std::uint32_t kRed555 = 0x7C00, kGreen555 = 0x03E0, kBlue555 = 0x001F;
inline constexpr std::uint32_t kRed888 = 0xFF0000, kGreen888 = 0x00FF00, kBlue888 = 0x0000FF;

inline std::uint16_t GetU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

inline std::uint32_t GetU32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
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
