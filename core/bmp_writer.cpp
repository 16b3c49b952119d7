#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "core/bmp.h"
#include "core/bmp_file_io.h"
#include "core/bmp_format.h"
#include "core/errors.h"

namespace lumora {

namespace {

using namespace bmp;

// Everything of the file before the pixel rows, and the shape of the rows.
struct EncodedLayout {
    std::vector<std::uint8_t> head;  // file header, DIB header, masks, palette
    std::size_t rowBytes = 0;
    std::size_t storedRowBytes = 0;
    std::uint64_t fileBytes = 0;
};

bool HasDefaultMasks(const Raster& raster) {
    const ChannelMasks& m = raster.masks();
    if (raster.bitsPerPixel() == 16) return m == ChannelMasks{kRed555, kGreen555, kBlue555, 0};
    return m == ChannelMasks{kRed888, kGreen888, kBlue888, 0};
}

// An indexed raster without a palette gets a grey ramp, since a file without
// one cannot be shown; more entries than the depth can address are dropped.
std::vector<PaletteEntry> PaletteToWrite(const Raster& raster) {
    const int bits = raster.bitsPerPixel();
    if (bits > 8) return {};
    const std::size_t most = std::size_t{1} << bits;
    if (raster.palette().empty()) {
        std::vector<PaletteEntry> ramp(most);
        for (std::size_t i = 0; i < most; ++i) {
            const auto level = static_cast<std::uint8_t>(i * 255 / (most - 1));
            ramp[i] = {level, level, level, 0};
        }
        return ramp;
    }
    const auto& held = raster.palette();
    return {held.begin(), held.begin() + static_cast<std::ptrdiff_t>(std::min(held.size(), most))};
}

// Throws IoError when the raster cannot be written as a BMP file.
EncodedLayout LayoutFor(const Raster& raster) {
    const int bits = raster.bitsPerPixel();
    if (bits == 0) throw IoError("Format piksel citra ini tidak dapat disimpan sebagai BMP");
    if (raster.empty()) throw IoError("Citra kosong tidak dapat disimpan sebagai BMP");

    std::uint32_t compression = kRgb;
    std::uint32_t headerBytes = kInfoHeader;
    std::size_t maskBytes = 0;
    if ((bits == 16 || bits == 32) && !HasDefaultMasks(raster)) {
        compression = kBitfields;
        // An alpha mask needs the larger header; the others follow the small one.
        if (raster.masks().alpha != 0) {
            headerBytes = kV4Header;
        } else {
            maskBytes = 12;
        }
    }
    const std::vector<PaletteEntry> palette = PaletteToWrite(raster);

    EncodedLayout layout;
    layout.rowBytes = raster.rowBytes();
    layout.storedRowBytes = StoredRowBytes(static_cast<std::uint64_t>(raster.width()), bits);
    const std::size_t headBytes = kFileHeaderBytes + headerBytes + maskBytes + 4 * palette.size();
    const std::uint64_t pixelBytes =
        std::uint64_t{layout.storedRowBytes} * static_cast<std::uint64_t>(raster.height());
    layout.fileBytes = headBytes + pixelBytes;
    if (layout.fileBytes > std::numeric_limits<std::uint32_t>::max()) {
        throw IoError("Citra terlalu besar untuk sebuah berkas BMP");
    }

    std::vector<std::uint8_t>& h = layout.head;
    h.assign(headBytes, 0);
    h[0] = 'B';
    h[1] = 'M';
    PutU32(&h[2], static_cast<std::uint32_t>(layout.fileBytes));
    PutU32(&h[10], static_cast<std::uint32_t>(headBytes));
    std::uint8_t* info = &h[kFileHeaderBytes];
    PutU32(info + 0, headerBytes);
    PutU32(info + 4, static_cast<std::uint32_t>(raster.width()));
    PutU32(info + 8, static_cast<std::uint32_t>(raster.height()));  // positive: bottom-up
    PutU16(info + 12, 1);
    PutU16(info + 14, static_cast<std::uint32_t>(bits));
    PutU32(info + 16, compression);
    PutU32(info + 20, static_cast<std::uint32_t>(pixelBytes));
    PutU32(info + 24, 2835);  // 72 dots per inch
    PutU32(info + 28, 2835);
    PutU32(info + 32, static_cast<std::uint32_t>(palette.size()));
    if (compression == kBitfields) {
        // The masks sit at the same place whether they follow the small header
        // or belong to the large one.
        const ChannelMasks& m = raster.masks();
        PutU32(info + 40, m.red);
        PutU32(info + 44, m.green);
        PutU32(info + 48, m.blue);
        if (headerBytes == kV4Header) {
            PutU32(info + 52, m.alpha);
            std::memcpy(info + 56, "BGRs", 4);  // the sRGB colour space tag, stored little-endian
        }
    }
    std::uint8_t* entry = info + headerBytes + maskBytes;
    for (const PaletteEntry& colour : palette) {
        entry[0] = colour.blue;
        entry[1] = colour.green;
        entry[2] = colour.red;
        entry[3] = 0;
        entry += 4;
    }
    return layout;
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const Raster& raster) {
    EncodedLayout layout = LayoutFor(raster);
    std::vector<std::uint8_t> file(static_cast<std::size_t>(layout.fileBytes));
    std::memcpy(file.data(), layout.head.data(), layout.head.size());
    std::uint8_t* out = file.data() + layout.head.size();
    for (std::int32_t y = raster.height() - 1; y >= 0; --y) {
        std::memcpy(out, raster.row(y).data(), layout.rowBytes);  // padding stays zero
        out += layout.storedRowBytes;
    }
    return file;
}

void SaveBitmap(const Raster& raster, const std::string& path) {
    EncodedLayout layout;
    try {
        layout = LayoutFor(raster);
    } catch (const IoError& e) {
        throw IoError("Berkas " + path + " tidak dapat disimpan: " + e.what());
    }
    // The rows go straight from the raster to the file, bottom row first,
    // each followed by its padding: no copy of the image is made.
    static constexpr std::array<std::uint8_t, 4> kPadding{};
    const std::size_t padding = layout.storedRowBytes - layout.rowBytes;
    std::vector<std::span<const std::uint8_t>> parts;
    parts.reserve(1 + 2 * static_cast<std::size_t>(raster.height()));
    parts.emplace_back(layout.head);
    for (std::int32_t y = raster.height() - 1; y >= 0; --y) {
        parts.push_back(raster.row(y));
        if (padding) parts.emplace_back(kPadding.data(), padding);
    }
    WriteFileAtomically(path, parts);
}

}  // namespace lumora
