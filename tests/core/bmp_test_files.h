// Hand-made BMP files for the codec tests, and a scratch folder.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/raster.h"
#include "tests/support/scratch_folder.h"

namespace lumora::testing {

// The fields of a BITMAPINFOHEADER file; the pixel data is given as stored.
struct BmpFields {
    // Fills width, height, bits, pixels and compression. Palette, masks and coloursUsed stay empty
    // or 0.
    static BmpFields Of(std::int32_t width, std::int32_t height, std::uint16_t bits, std::vector<std::uint8_t> pixels,
                        std::uint32_t compression = 0) {
        BmpFields fields;
        fields.width = width;
        fields.height = height;
        fields.bits = bits;
        fields.pixels = std::move(pixels);
        fields.compression = compression;
        return fields;
    }
    // Returns *this so it can chain straight after Of.
    BmpFields& with(std::vector<PaletteEntry> colours) {
        palette = std::move(colours);
        return *this;
    }

    std::int32_t width = 2;
    std::int32_t height = 2;
    std::uint16_t bits = 8;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::vector<PaletteEntry> palette;
    std::vector<std::uint32_t> masks;  // written after the header when present
    std::vector<std::uint8_t> pixels;
};

// Field offsets within such a file.
inline constexpr std::size_t kPixelOffsetAt = 10, kHeaderSizeAt = 14, kWidthAt = 18, kHeightAt = 22, kPlanesAt = 26,
                             kBitsAt = 28, kCompressionAt = 30, kColoursUsedAt = 46;

// Grows the file first if the 4 bytes would lie past its end, so fields can be set on a cut-short
// file.
inline void Put32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t v) {
    if (file.size() < at + 4) file.resize(at + 4);
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The layout is file header, 40-byte info header, masks, palette, then pixels. Both the size field
// and the pixel offset come from head; 16 colours and no masks give head = 118.
inline std::vector<std::uint8_t> MakeBmp(const BmpFields& f) {
    const std::size_t head = 14 + 40 + 4 * f.masks.size() + 4 * f.palette.size();
    std::vector<std::uint8_t> file(head);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, static_cast<std::uint32_t>(head + f.pixels.size()));
    Put32(file, kPixelOffsetAt, static_cast<std::uint32_t>(head));
    Put32(file, kHeaderSizeAt, 40);
    Put32(file, kWidthAt, static_cast<std::uint32_t>(f.width));
    Put32(file, kHeightAt, static_cast<std::uint32_t>(f.height));
    file[kPlanesAt] = 1;
    // The bit count is a 16-bit little-endian field, written one byte at a time.
    file[kBitsAt] = static_cast<std::uint8_t>(f.bits);
    file[kBitsAt + 1] = static_cast<std::uint8_t>(f.bits >> 8);
    Put32(file, kCompressionAt, f.compression);
    Put32(file, kColoursUsedAt, f.coloursUsed);
    // Masks start right after the info header at byte 54, and the palette follows them.
    std::size_t at = 54;
    for (std::uint32_t mask : f.masks) {
        Put32(file, at, mask);
        at += 4;
    }
    for (const PaletteEntry& c : f.palette) {
        // Each entry is stored as blue, green, red and a zero byte.
        file[at++] = c.blue;
        file[at++] = c.green;
        file[at++] = c.red;
        file[at++] = 0;
    }
    file.insert(file.end(), f.pixels.begin(), f.pixels.end());
    return file;
}

// Evenly spaced grey levels from 0 to 255: 16 entries step by 17. A count of 1 divides by 1 and
// gives one black entry, and 0 gives an empty palette.
inline std::vector<PaletteEntry> GreyPalette(int count) {
    std::vector<PaletteEntry> palette(count);
    for (int i = 0; i < count; ++i) {
        const auto level = static_cast<std::uint8_t>(i * 255 / (count > 1 ? count - 1 : 1));
        palette[i] = {level, level, level, 0};
    }
    return palette;
}

// Binary mode writes the bytes unchanged, and the default open mode replaces any existing file.
inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace lumora::testing
