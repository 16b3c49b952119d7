// The in-memory picture every algorithm reads and writes.
//
// Rows are numbered from the top (row 0 is the top row whatever order the file
// stored them in) and hold exactly rowBytes() bytes with no padding. 8-bit
// pixels are palette indices; 24-bit pixels are blue, green, red. Other bit
// depths keep the layout of their file rows (1- and 4-bit packed from the most
// significant bits, 16- and 32-bit little-endian words with their masks), so
// payload reading can unpack them. Copies are deep.
#pragma once

#include <array>
#include <cstdint>
#include <span>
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

    // Same size, format, palette, masks and pixel bytes.
    bool sameContent(const Raster& other) const;

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    PixelFormat format_ = PixelFormat::Device;
    std::size_t rowBytes_ = 0;
    PixelBuffer pixels_;
    std::vector<PaletteEntry> palette_;
    ChannelMasks masks_;
};

// The 256-entry grey ramp: index i is the grey i (0 black, 255 white).
std::vector<PaletteEntry> GreyPalette();

// Byte offset of a channel letter within a 24-bit pixel: 'b' 0, 'g' 1, 'r' 2.
// Throws RangeError for any other letter.
int ChannelOffset(char channel);

}  // namespace lumora
