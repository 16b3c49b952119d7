#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "core/io/bmp.h"
#include "core/io/bmp_format.h"
#include "core/errors.h"
#include "core/io/posix_file.h"

namespace lumora {

namespace {

using namespace bmp;

// Everything of the file before the pixel rows, and the shape of the rows.
struct FilePlan {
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
FilePlan PlanFile(const Raster& raster) {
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
            maskBytes = kInfoHeaderMaskBytes;
        }
    }
    const std::vector<PaletteEntry> palette = PaletteToWrite(raster);

    FilePlan plan;
    plan.rowBytes = raster.rowBytes();
    plan.storedRowBytes = StoredRowBytes(static_cast<std::uint64_t>(raster.width()), bits);
    const std::size_t headBytes = kFileHeaderBytes + headerBytes + maskBytes + kPaletteEntryBytes * palette.size();
    const std::uint64_t pixelBytes = std::uint64_t{plan.storedRowBytes} * static_cast<std::uint64_t>(raster.height());
    plan.fileBytes = headBytes + pixelBytes;
    if (plan.fileBytes > std::numeric_limits<std::uint32_t>::max()) {
        throw IoError("Citra terlalu besar untuk sebuah berkas BMP");
    }

    std::vector<std::uint8_t>& h = plan.head;
    h.assign(headBytes, 0);
    h[file_header::kSignature] = 'B';
    h[file_header::kSignature + 1] = 'M';
    PutU32(&h[file_header::kFileSize], static_cast<std::uint32_t>(plan.fileBytes));
    PutU32(&h[file_header::kPixelOffset], static_cast<std::uint32_t>(headBytes));
    std::uint8_t* info = &h[kFileHeaderBytes];
    PutU32(info + info_header::kHeaderSize, headerBytes);
    PutU32(info + info_header::kWidth, static_cast<std::uint32_t>(raster.width()));
    PutU32(info + info_header::kHeight, static_cast<std::uint32_t>(raster.height()));  // positive: bottom-up
    PutU16(info + info_header::kPlanes, 1);
    PutU16(info + info_header::kBitCount, static_cast<std::uint32_t>(bits));
    PutU32(info + info_header::kCompression, compression);
    PutU32(info + info_header::kImageSize, static_cast<std::uint32_t>(pixelBytes));
    PutU32(info + info_header::kXPixelsPerMetre, kPixelsPerMetre72Dpi);
    PutU32(info + info_header::kYPixelsPerMetre, kPixelsPerMetre72Dpi);
    PutU32(info + info_header::kColoursUsed, static_cast<std::uint32_t>(palette.size()));
    if (compression == kBitfields) {
        // The masks sit at the same place whether they follow the small header
        // or belong to the large one.
        const ChannelMasks& m = raster.masks();
        PutU32(info + info_header::kRedMask, m.red);
        PutU32(info + info_header::kGreenMask, m.green);
        PutU32(info + info_header::kBlueMask, m.blue);
        if (headerBytes == kV4Header) {
            PutU32(info + info_header::kAlphaMask, m.alpha);
            // the sRGB colour space tag, stored little-endian
            std::memcpy(info + info_header::kColourSpace, "BGRs", 4);
        }
    }
    std::uint8_t* entry = info + headerBytes + maskBytes;
    for (const PaletteEntry& colour : palette) {
        entry[0] = colour.blue;
        entry[1] = colour.green;
        entry[2] = colour.red;
        entry[3] = 0;
        entry += kPaletteEntryBytes;
    }
    return plan;
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const Raster& raster) {
    const FilePlan plan = PlanFile(raster);
    std::vector<std::uint8_t> file(static_cast<std::size_t>(plan.fileBytes));
    std::memcpy(file.data(), plan.head.data(), plan.head.size());
    std::uint8_t* out = file.data() + plan.head.size();
    for (std::int32_t y = raster.height() - 1; y >= 0; --y) {
        std::memcpy(out, raster.row(y).data(), plan.rowBytes);  // padding stays zero
        out += plan.storedRowBytes;
    }
    return file;
}

namespace {

// The file as parts that point into the raster: the rows go straight from the
// raster to the file, bottom row first, each followed by its padding, so no
// copy of the image is made. `plan` keeps the head alive.
posix::ByteParts FileParts(const Raster& raster, const FilePlan& plan) {
    static constexpr std::array<std::uint8_t, 4> kPadding{};
    const std::size_t padding = plan.storedRowBytes - plan.rowBytes;
    posix::ByteParts parts;
    parts.reserve(1 + 2 * static_cast<std::size_t>(raster.height()));
    parts.emplace_back(plan.head);
    for (std::int32_t y = raster.height() - 1; y >= 0; --y) {
        parts.push_back(raster.row(y));
        if (padding) parts.emplace_back(kPadding.data(), padding);
    }
    return parts;
}

FilePlan PlanFileToSave(const Raster& raster, const std::string& path) {
    try {
        return PlanFile(raster);
    } catch (const IoError& e) {
        throw IoError("Berkas " + path + " tidak dapat disimpan: " + e.what());
    }
}

}  // namespace

void SaveBitmap(const Raster& raster, const std::string& path) {
    const FilePlan plan = PlanFileToSave(raster, path);
    posix::WriteFileAtomically(path, FileParts(raster, plan));
}

bool SaveNewBitmap(const Raster& raster, const std::string& path) {
    const FilePlan plan = PlanFileToSave(raster, path);
    return posix::WriteNewFileAtomically(path, FileParts(raster, plan));
}

}  // namespace lumora
