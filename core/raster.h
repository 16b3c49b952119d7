// The in-memory picture every algorithm reads and writes.
//
// Rows are numbered from the top (row 0 is the top row whatever order the file
// stored them in) and hold exactly rowBytes() bytes with no padding. 8-bit
// pixels are palette indices; 24-bit pixels are blue, green, red. Other bit
// depths keep the layout of their file rows (1- and 4-bit packed from the most
// significant bits, 16- and 32-bit little-endian words with their masks), so
// payload reading can unpack them. An image read with transparency keeps its
// alpha plane beside the pixels (the methods never touch it), and information
// of its file that must be written again travels in metadata(). Copies are deep.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/pixel_buffer.h"

namespace lumora {

// One byte, as a stored record field needs.
enum class PixelFormat : std::uint8_t {
    Device = 0,  // a layout the algorithms do not know
    Bit1,
    Bit4,
    Bit8,
    Bit15,  // 16-bit words with 5-5-5 masks
    Bit16,  // 16-bit words with other masks
    Bit24,
    Bit32,
};

int BitsPerPixel(PixelFormat format);

struct PaletteEntry {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t reserved = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

// Bit masks of 16- and 32-bit pixels (zero for the other formats).
struct ChannelMasks {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    std::uint32_t alpha = 0;
    friend bool operator==(const ChannelMasks&, const ChannelMasks&) = default;
};

// Largest pixel data any codec accepts, in bytes of decoded rows. 512 MiB
// holds a 16384 x 10922 24-bit image, far above real photographs, while
// staying a safe allocation on a desktop machine. Every image file is checked
// against it before its pixel memory is taken.
inline constexpr std::uint64_t kMaxPixelBytes = std::uint64_t{512} << 20;

// Whether a width x height image of the given depth fits kMaxPixelBytes.
bool WithinPixelCap(std::uint64_t width, std::uint64_t height, int bitsPerPixel);

// What the headers of an image file say it holds, before its pixels are read.
struct BitmapShape {
    std::int32_t width = 0;
    std::int32_t height = 0;
    PixelFormat format = PixelFormat::Bit8;
};

// Sees the width and height of an image file whose headers are valid, before
// its pixel data is read; throws to refuse the file.
using SizeCheck = std::function<void(std::int32_t width, std::int32_t height)>;

// A text chunk of a PNG file: tEXt (kind 1), zTXt (2) or iTXt (3).
struct PngText {
    int kind = 1;
    std::string keyword;
    std::string text;
    std::string language;           // iTXt only
    std::string translatedKeyword;  // iTXt only
    friend bool operator==(const PngText&, const PngText&) = default;
};

// What an image file says about its pixels beyond the pixels themselves, kept
// so that saving the image again keeps it (colour management, physical size,
// texts, transparency of palette entries or of one key colour).
struct ImageMetadata {
    struct Physical {
        std::uint32_t x = 0;
        std::uint32_t y = 0;
        std::uint8_t unit = 0;  // 1: pixels per metre
        friend bool operator==(const Physical&, const Physical&) = default;
    };
    struct Transparency {
        std::vector<std::uint8_t> paletteAlpha;           // alpha of the first palette entries
        std::optional<std::array<std::uint16_t, 4>> key;  // grey, red, green, blue of a clear colour
        friend bool operator==(const Transparency&, const Transparency&) = default;
    };
    std::optional<std::uint32_t> gamma;  // gAMA: gamma x 100000
    std::optional<std::uint8_t> srgbIntent;
    std::string iccName;
    std::vector<std::uint8_t> iccProfile;  // empty: none
    std::optional<Physical> physical;
    std::vector<PngText> texts;
    std::optional<Transparency> transparency;
    // Bits per index of a palette file read widened to 8-bit indices (1, 2
    // or 4); 0 otherwise. A bitmap payload reads its bits by this depth.
    int paletteBits = 0;
    // Decoded from a lossy file (JPEG): its colours only approximate what was
    // stored, so extraction maps it to its source's kind.
    bool lossy = false;
    friend bool operator==(const ImageMetadata&, const ImageMetadata&) = default;
};

class Raster {
public:
    Raster() = default;
    // A zero-filled raster. Throws RangeError for a negative size.
    Raster(std::int32_t width, std::int32_t height, PixelFormat format);

    std::int32_t width() const noexcept { return width_; }
    std::int32_t height() const noexcept { return height_; }
    PixelFormat pixelFormat() const noexcept { return format_; }
    int bitsPerPixel() const noexcept { return BitsPerPixel(format_); }
    bool empty() const noexcept { return width_ == 0 || height_ == 0; }
    // Bytes of one row: ceil(width * bitsPerPixel / 8).
    std::size_t rowBytes() const noexcept { return rowBytes_; }

    // Row y counted from the top. Throws RangeError unless 0 <= y < height.
    std::span<std::uint8_t> row(std::int32_t y);
    std::span<const std::uint8_t> row(std::int32_t y) const;

    // All rows, top row first, without padding.
    std::span<std::uint8_t> pixels() noexcept { return {pixels_.data(), pixels_.size()}; }
    std::span<const std::uint8_t> pixels() const noexcept { return {pixels_.data(), pixels_.size()}; }

    std::vector<PaletteEntry>& palette() noexcept { return palette_; }
    const std::vector<PaletteEntry>& palette() const noexcept { return palette_; }
    ChannelMasks& masks() noexcept { return masks_; }
    const ChannelMasks& masks() const noexcept { return masks_; }

    // One alpha byte per pixel, top row first (0 transparent, 255 opaque);
    // empty for an image without an alpha channel.
    std::vector<std::uint8_t>& alpha() noexcept { return alpha_; }
    const std::vector<std::uint8_t>& alpha() const noexcept { return alpha_; }
    ImageMetadata& metadata() noexcept { return metadata_; }
    const ImageMetadata& metadata() const noexcept { return metadata_; }

    // Same size, format, palette, masks, pixel bytes and alpha plane.
    bool sameContent(const Raster& other) const;

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    PixelFormat format_ = PixelFormat::Device;
    std::size_t rowBytes_ = 0;
    PixelBuffer pixels_;
    std::vector<PaletteEntry> palette_;
    ChannelMasks masks_;
    std::vector<std::uint8_t> alpha_;
    ImageMetadata metadata_;
};

// The 256-entry grey ramp: index i is the grey i (0 black, 255 white).
std::vector<PaletteEntry> GreyPalette();

// Byte offset of a channel letter within a 24-bit pixel: 'b' 0, 'g' 1, 'r' 2.
// Throws RangeError for any other letter.
int ChannelOffset(char channel);

}  // namespace lumora
