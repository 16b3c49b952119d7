#include "payload/payload_writer.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "core/errors.h"
#include "core/io/image_file.h"
#include "core/io/posix_file.h"

namespace lumora {
namespace {

// What a decoded payload file will hold, prepared before any name is taken so
// that a failure to build it leaves nothing on disk.
struct PayloadContent {
    std::optional<Raster> image;     // "bmp", "png"
    std::vector<std::uint8_t> text;  // "txt"
    // The payload's own format; a name with another extension is written in it.
    ImageFormat format = ImageFormat::Bmp;
};

std::vector<std::uint8_t> BitsToBytes(std::string_view bits) {
    std::vector<std::uint8_t> bytes(bits.size() / 8);
    for (std::size_t m = 0; m < bytes.size(); ++m) {
        std::uint8_t byte = 0;
        for (std::size_t j = 0; j < 8; ++j) byte = static_cast<std::uint8_t>(byte << 1 | (bits[8 * m + j] != '0'));
        bytes[m] = byte;
    }
    return bytes;
}

bool KnownKind(const InfoWM& info) { return IsPictureKind(info) || info.Ext == "txt"; }

PayloadContent MakeContent(std::string_view bits, const InfoWM& info) {
    PayloadContent content;
    if (IsPictureKind(info)) {
        content.image = BitsToRaster(bits, info.Width, info.Height);
        content.format = info.Ext == "png" ? ImageFormat::Png : ImageFormat::Bmp;
    } else {
        content.text = BitsToBytes(bits);
    }
    return content;
}

// Writes the content atomically under `path` unless that name is taken, so
// that neither an existing file nor a partial file is ever left there.
bool WriteIfFree(const PayloadContent& content, const std::string& path) {
    if (content.image) {
        return SaveNewImageAs(*content.image, path, ImageFormatForName(path).value_or(content.format));
    }
    return posix::WriteNewFileAtomically(path, {content.text});
}

std::filesystem::path TargetFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::path path =
        folder.empty() ? std::filesystem::current_path(error) : std::filesystem::absolute(folder, error);
    if (error) {
        throw IoError("Folder " + (folder.empty() ? std::string("kerja") : folder) +
                      " tidak dapat dipakai untuk watermark hasil dekode: " + posix::DescribeErrno(error.value()));
    }
    return path;
}

std::string NumberedName(std::uint64_t n, const std::string& ext) {
    return std::string(kDecodedPrefix) + std::to_string(n) + "." + ext;
}

// name + "#" before the extension; a name without extension just gets "#".
std::string WithHash(const std::string& path) {
    const FileNameParts parts = SplitFileName(path);
    return parts.ext.empty() ? parts.name + "#" : parts.name + "#." + parts.ext;
}

}  // namespace

Raster BitsToRaster(std::string_view bits, std::int32_t width, std::int32_t height) {
    Raster image(width, height, PixelFormat::Bit8);
    image.palette() = GreyPalette();
    // 8-bit rows are stored back to back from the top, so pixel k is byte k.
    const auto pixels = image.pixels();
    const std::size_t filled = std::min(bits.size(), pixels.size());
    for (std::size_t k = 0; k < filled; ++k) pixels[k] = bits[k] == '0' ? 0 : 255;
    return image;
}

std::string BitsToWatermarkFile(std::string_view bits, InfoWM info, const std::string& folder) {
    const std::filesystem::path target = TargetFolder(folder);
    if (!KnownKind(info)) {
        for (std::uint64_t n = 1;; ++n) {
            std::string name = NumberedName(n, info.Ext);
            if (!posix::NameTaken((target / name).string())) return name;
        }
    }
    const PayloadContent content = MakeContent(bits, info);
    for (std::uint64_t n = 1;; ++n) {
        const std::string path = (target / NumberedName(n, info.Ext)).string();
        if (WriteIfFree(content, path)) return path;
    }
}

void WriteWatermarkFile(std::string_view bits, const InfoWM& info, const std::string& path) {
    if (!KnownKind(info)) {
        throw RangeError("Jenis watermark \"" + info.Ext + "\" tidak dikenal; berkas " + path + " tidak ditulis");
    }
    const PayloadContent content = MakeContent(bits, info);
    if (!WriteIfFree(content, path)) throw IoError("Berkas " + path + " sudah ada dan tidak ditimpa");
}

std::string SaveUnique(const Raster& raster, const std::string& name) {
    for (std::string path = name;; path = WithHash(path)) {
        if (SaveNewImageAs(raster, path, ImageFormatForName(path).value_or(ImageFormat::Bmp))) return path;
    }
}

}  // namespace lumora
