/*
 * Works out an image's format from its leading bytes and routes loading and saving to the BMP, PNG
 * and JPEG code. Loading reads the file once through bmp::ReadWholeFile, whose head check refuses
 * unknown files and bad BMP headers early; DecodeImage then detects the format again from the full
 * bytes and picks the decoder. Saving takes the format from the file name's extension, and
 * SaveImageAs refuses JPEG outright and BMP for a raster with alpha.
 */
#include "core/image_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "core/bmp.h"
#include "core/bmp_file_io.h"
#include "core/bmp_header.h"
#include "core/errors.h"
#include "core/jpeg_codec.h"
#include "core/png_codec.h"
#include "core/posix_file.h"

namespace lumora {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Room beyond the largest pixel data for headers, palettes, compressed data
// that does not shrink and embedded colour profiles.
constexpr std::uint64_t kMaxFileBytes = kMaxPixelBytes + (std::uint64_t{64} << 20);

// Returns the last dot and what follows it in the last path component, lowercased, or empty when
// that component has no dot: "shots/Day.2/Scan.BMP" gives ".bmp", and "shots/v1.0/scan" gives
// empty because dots in folder names are ignored.
std::string LowerExtension(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = last.find_last_of('.');
    if (dot == std::string_view::npos) return {};
    std::string extension(last.substr(dot));
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

[[noreturn]] void ThrowUnknown(const std::string& path) {
    throw LoadError("Berkas " + path + " bukan citra yang dikenal: yang dapat dibaca hanya BMP, PNG dan JPEG");
}

}  // namespace

const char* ImageFormatName(ImageFormat format) {
    switch (format) {
        case ImageFormat::Bmp: return "BMP";
        case ImageFormat::Png: return "PNG";
        case ImageFormat::Jpeg: return "JPEG";
    }
    return "";
}

// Each signature needs its own number of bytes, so a short head is only compared as far as it
// reaches: a 2-byte head can still be BMP, but PNG needs all eight signature bytes and JPEG three.
std::optional<ImageFormat> ImageFormatOfBytes(std::span<const std::uint8_t> head) {
    if (head.size() >= 2 && head[0] == 'B' && head[1] == 'M') return ImageFormat::Bmp;
    if (head.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), head.begin())) {
        return ImageFormat::Png;
    }
    if (head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return ImageFormat::Jpeg;
    return std::nullopt;
}

// Only .bmp and .png map to a format, so a name ending in .jpg gives nothing and SaveImage refuses
// it.
std::optional<ImageFormat> ImageFormatForName(std::string_view path) {
    const std::string extension = LowerExtension(path);
    if (extension == ".bmp") return ImageFormat::Bmp;
    if (extension == ".png") return ImageFormat::Png;
    return std::nullopt;
}

std::string ImageExtensionFor(ImageFormat source) {
    // Any source other than BMP, JPEG included, gets .png, the other format that can be written.
    return source == ImageFormat::Bmp ? ".bmp" : ".png";
}

ImageFormat ImageFileFormat(const std::string& path) {
    const posix::ReadableFile file = posix::OpenForReading(path);
    if (!file.opened() || !file.regular()) {
        throw LoadError("Berkas " + path + " tidak dapat dibaca" +
                        (file.opened() ? std::string(": bukan berkas biasa") : ": " + posix::DescribeErrno(file.error)));
    }
    // Only as many bytes as the longest signature are read; a shorter file is judged on the `got`
    // bytes it has.
    std::array<std::uint8_t, kPngSignature.size()> head{};
    std::size_t got = 0;
    try {
        got = posix::ReadAt(file.handle, head.data(), head.size(), 0, path);
    } catch (const IoError& e) {
        throw LoadError(e.what());
    }
    const std::optional<ImageFormat> format = ImageFormatOfBytes({head.data(), got});
    if (!format) ThrowUnknown(path);
    return *format;
}

Raster DecodeImage(std::span<const std::uint8_t> bytes, const std::string& name) {
    const std::optional<ImageFormat> format = ImageFormatOfBytes(bytes);
    if (!format) ThrowUnknown(name);
    switch (*format) {
        case ImageFormat::Bmp: return DecodeBmp(bytes, name);
        case ImageFormat::Png: return DecodePng(bytes, name);
        case ImageFormat::Jpeg: return DecodeJpeg(bytes, name);
    }
    // Reached only for a value outside the three enumerators, so every path either returns or
    // throws.
    ThrowUnknown(name);
}

Raster LoadImage(const std::string& path) {
    // The head is checked before the whole file is read: an unknown file, or
    // a BMP whose headers claim an absurd size, costs no large buffer.
    const bmp::FileBytes file = bmp::ReadWholeFile(
        path, kMaxFileBytes, bmp::kLayoutBytes, [&path](std::span<const std::uint8_t> head, std::uint64_t fileBytes) {
            // The format is detected here from the head and again in DecodeImage from the whole
            // file; only BMP gets a full header check now, against the file's real size so that
            // offsets and data lengths can be compared with it.
            const std::optional<ImageFormat> format = ImageFormatOfBytes(head);
            if (!format) ThrowUnknown(path);
            if (*format == ImageFormat::Bmp) bmp::ReadBmpLayout(head, fileBytes, path);
        });
    return DecodeImage(file.bytes(), path);
}

void SaveImage(const Raster& raster, const std::string& path) {
    const std::optional<ImageFormat> format = ImageFormatForName(path);
    if (!format) {
        throw IoError("Berkas " + path + " tidak dapat disimpan: format tidak dikenal dari namanya; " +
                      "gunakan akhiran .bmp atau .png");
    }
    SaveImageAs(raster, path, *format);
}

void SaveImageAs(const Raster& raster, const std::string& path, ImageFormat format) {
    // JPEG is refused first, then BMP for a raster with alpha data; anything else is encoded as
    // PNG in memory and handed to posix::WriteFileAtomically.
    if (format == ImageFormat::Jpeg) throw IoError("Berkas " + path + " tidak dapat disimpan: JPEG hanya dibaca");
    if (format == ImageFormat::Bmp) {
        if (!raster.alpha().empty()) {
            throw IoError("Berkas " + path + " tidak dapat disimpan: citra ini memiliki kanal alfa " +
                          "(transparansi), yang hanya dapat disimpan sebagai PNG");
        }
        SaveBitmap(raster, path);
        return;
    }
    const std::vector<std::uint8_t> bytes = EncodePng(raster, path);
    posix::WriteFileAtomically(path, {std::span<const std::uint8_t>(bytes)});
}

}  // namespace lumora
