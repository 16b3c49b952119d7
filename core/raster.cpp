/*
 * Implements Raster and its helpers. The constructor derives rowBytes from the width and the
 * format's bit depth, then takes a zeroed PixelBuffer of rowBytes times height. row() slices that
 * buffer and sameContent compares fields and raw bytes. WithinPixelCap checks a size against
 * kMaxPixelBytes without building a Raster.
 */
#include "core/raster.h"

#include <cstring>
#include <string>

#include "core/errors.h"

namespace lumora {

int BitsPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::Bit1: return 1;
        case PixelFormat::Bit4: return 4;
        case PixelFormat::Bit8: return 8;
        case PixelFormat::Bit15:
        case PixelFormat::Bit16: return 16;
        case PixelFormat::Bit24: return 24;
        case PixelFormat::Bit32: return 32;
        // Device has no known depth, so a Device raster gets zero-byte rows and no pixel memory.
        case PixelFormat::Device: break;
    }
    return 0;
}

Raster::Raster(std::int32_t width, std::int32_t height, PixelFormat format)
    : width_(width), height_(height), format_(format) {
    if (width < 0 || height < 0) throw RangeError("Ukuran citra tidak sah");
    // Rows round up to whole bytes: a width of 3 at 4 bits needs 12 bits, giving (12 + 7) / 8 = 2
    // bytes.
    rowBytes_ = (static_cast<std::size_t>(width) * BitsPerPixel(format) + 7) / 8;
    pixels_ = PixelBuffer(rowBytes_ * static_cast<std::size_t>(height));
}

std::span<std::uint8_t> Raster::row(std::int32_t y) {
    if (y < 0 || y >= height_) {
        throw RangeError("Indeks baris " + std::to_string(y) + " di luar citra (tinggi " + std::to_string(height_) +
                         ")");
    }
    return {pixels_.data() + rowBytes_ * static_cast<std::size_t>(y), rowBytes_};
}

// Reuses the bounds check of the mutable overload and hands its span back as read-only.
std::span<const std::uint8_t> Raster::row(std::int32_t y) const { return const_cast<Raster*>(this)->row(y); }

bool Raster::sameContent(const Raster& other) const {
    // Metadata is not compared. memcmp runs only for non-empty buffers, since an empty PixelBuffer
    // holds a null pointer.
    return width_ == other.width_ && height_ == other.height_ && format_ == other.format_ &&
           palette_ == other.palette_ && masks_ == other.masks_ && alpha_ == other.alpha_ &&
           pixels_.size() == other.pixels_.size() &&
           (pixels_.size() == 0 || std::memcmp(pixels_.data(), other.pixels_.data(), pixels_.size()) == 0);
}

bool WithinPixelCap(std::uint64_t width, std::uint64_t height, int bitsPerPixel) {
    // Checked by division: width * bits * height never overflows here.
    if (width == 0 || height == 0) return true;
    const std::uint64_t rowBytes = (width * static_cast<std::uint64_t>(bitsPerPixel) + 7) / 8;
    if (width > (std::uint64_t{1} << 40)) return false;
    // For 16384 x 10922 at 24 bits, rowBytes is 49152 and 536870912 / 10922 = 49155, so it fits.
    return rowBytes <= kMaxPixelBytes / height;
}

std::vector<PaletteEntry> GreyPalette() {
    std::vector<PaletteEntry> palette(256);
    for (int i = 0; i < 256; ++i) {
        const auto grey = static_cast<std::uint8_t>(i);
        palette[i] = PaletteEntry{grey, grey, grey, 0};
    }
    return palette;
}

int ChannelOffset(char channel) {
    switch (channel) {
        case 'b': return 0;
        case 'g': return 1;
        case 'r': return 2;
        default: break;
    }
    throw RangeError(std::string("Kanal warna tidak dikenal: ") + channel);
}

}  // namespace lumora
