#include <cstring>

#include "core/bmp.h"
#include "core/bmp_file_io.h"
#include "core/bmp_format.h"
#include "core/bmp_header.h"
#include "core/bmp_rle.h"

namespace lumora {

namespace {

// Room beyond the largest pixel data for headers, palette, row padding and an
// embedded colour profile.
constexpr std::uint64_t kMaxFileBytes = kMaxPixelBytes + (std::uint64_t{64} << 20);

}  // namespace

Raster DecodeBmp(std::span<const std::uint8_t> bytes, const std::string& name) {
    bmp::BmpLayout layout = bmp::ReadBmpLayout(bytes, name);
    Raster raster(layout.width, layout.height, layout.format);
    raster.palette() = std::move(layout.palette);
    raster.masks() = layout.masks;

    const auto data = bytes.subspan(static_cast<std::size_t>(layout.pixelOffset));
    if (layout.compression == bmp::kRle8 || layout.compression == bmp::kRle4) {
        bmp::DecodeRle(data, raster, name);
        return raster;
    }
    // The headers were checked against the file size: every row is there.
    const std::uint8_t* stored = data.data();
    const std::size_t rowBytes = static_cast<std::size_t>(layout.rowBytes);
    const std::size_t storedRowBytes = static_cast<std::size_t>(layout.storedRowBytes);
    std::uint8_t* out = raster.pixels().data();
    for (std::int32_t i = 0; i < layout.height; ++i) {
        const std::int32_t y = layout.topDown ? i : layout.height - 1 - i;
        std::memcpy(out + rowBytes * static_cast<std::size_t>(y), stored, rowBytes);
        stored += storedRowBytes;
    }
    return raster;
}

Raster LoadBitmap(const std::string& path) { return LoadBitmap(path, SizeCheck()); }

Raster LoadBitmap(const std::string& path, const SizeCheck& check) {
    // The headers are checked before the whole file is read, so that a file
    // claiming an absurd size costs no large buffer.
    const bmp::FileBytes file = bmp::ReadWholeFile(
        path, kMaxFileBytes, bmp::kLayoutBytes, [&](std::span<const std::uint8_t> head, std::uint64_t fileBytes) {
            const bmp::BmpLayout layout = bmp::ReadBmpLayout(head, fileBytes, path);
            if (check) check(layout.width, layout.height);
        });
    return DecodeBmp(file.bytes(), path);
}

BitmapSize ReadBitmapSize(const std::string& path) {
    const bmp::FileHead head = bmp::ReadFileHead(path, kMaxFileBytes, bmp::kLayoutBytes);
    const bmp::BmpLayout layout = bmp::ReadBmpLayout(head.bytes, head.fileBytes, path);
    return {layout.width, layout.height};
}

}  // namespace lumora
