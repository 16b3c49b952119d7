#include <limits.h>
#include <sys/uio.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/io/bmp.h"
#include "core/io/bmp_file_io.h"
#include "core/io/bmp_format.h"
#include "core/io/bmp_header.h"
#include "core/io/bmp_rle.h"
#include "core/errors.h"
#include "core/io/posix_file.h"

namespace lumora {

namespace {

using bmp::kMaxImageFileBytes;

// Reads the stored rows of an uncompressed file straight into the raster's
// rows, which need no buffer of the whole file and no copy: one scattered read
// per band of rows, each row's bytes to its place (bottom-up files fill the
// raster from its last row) and any row padding to a scratch word. The last
// stored row's padding is not read: the header check lets a file end without
// it, as the in-memory decoder does.
void ReadRowsInto(const posix::FileHandle& file, const bmp::BmpLayout& layout, Raster& raster,
                  const std::string& path) {
    const std::size_t rowBytes = static_cast<std::size_t>(layout.rowBytes);
    const std::size_t padding = static_cast<std::size_t>(layout.storedRowBytes - layout.rowBytes);
    std::uint8_t scratch[4];
    const int perRow = padding != 0 ? 2 : 1;
    const int bandRows = std::max(1, std::min(IOV_MAX, 1024) / perRow);
    std::vector<iovec> parts(static_cast<std::size_t>(bandRows * perRow));
    std::uint64_t offset = layout.pixelOffset;
    for (std::int32_t first = 0; first < layout.height; first += bandRows) {
        const std::int32_t rows = std::min(bandRows, layout.height - first);
        std::size_t count = 0;
        std::size_t bytes = 0;
        for (std::int32_t i = first; i < first + rows; ++i) {
            const std::int32_t y = layout.topDown ? i : layout.height - 1 - i;
            parts[count++] = {raster.row(y).data(), rowBytes};
            bytes += rowBytes;
            if (padding != 0 && i + 1 < layout.height) {
                parts[count++] = {scratch, padding};
                bytes += padding;
            }
        }
        // The headers were checked against the file's size: only a file that
        // shrank meanwhile ends early.
        std::size_t got = 0;
        try {
            got = posix::ReadScattered(file, {parts.data(), count}, offset, path);
        } catch (const IoError& e) {
            throw LoadError(e.what());
        }
        if (got != bytes) throw LoadError("Berkas " + path + ": data piksel terpotong");
        offset += bytes;
    }
}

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
    // The headers are checked before anything else is read, so that a file
    // claiming an absurd size costs no large buffer.
    return bmp::LoadOpenedBitmap(bmp::OpenBitmapFile(path, kMaxImageFileBytes, bmp::kLayoutBytes), path, check);
}

Raster bmp::LoadOpenedBitmap(bmp::OpenedBitmap opened, const std::string& path, const SizeCheck& check) {
    bmp::BmpLayout layout = bmp::ReadBmpLayout(opened.head, opened.size, path);
    if (check) check(layout.width, layout.height);
    if (layout.compression == bmp::kRle8 || layout.compression == bmp::kRle4) {
        const bmp::FileBytes file = bmp::ReadOpenedFile(opened, path);
        return DecodeBmp(file.bytes(), path);
    }
    Raster raster(layout.width, layout.height, layout.format);
    raster.palette() = std::move(layout.palette);
    raster.masks() = layout.masks;
    ReadRowsInto(opened.file.handle, layout, raster, path);
    return raster;
}

BitmapShape ReadBitmapShape(const std::string& path) {
    return bmp::ShapeOfOpenedBitmap(bmp::OpenBitmapFile(path, kMaxImageFileBytes, bmp::kLayoutBytes), path);
}

BitmapShape bmp::ShapeOfOpenedBitmap(const bmp::OpenedBitmap& opened, const std::string& path) {
    const bmp::BmpLayout layout = bmp::ReadBmpLayout(opened.head, opened.size, path);
    return {layout.width, layout.height, layout.format};
}

}  // namespace lumora
