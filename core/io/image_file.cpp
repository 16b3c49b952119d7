/*
 * Routes image files in and out of the program by format. Loading opens the file once with a head
 * of kHeadBytes and picks the format from that head's signature. A BMP then goes to the BMP loader
 * with the opened file, a PNG has its header checked from the head before the whole file is read,
 * and a JPEG is read whole. Shape queries read only the head, except that a JPEG reads up to
 * kJpegHeadBytes and falls back to the whole file. Saving picks the format from the name and
 * funnels through Save, which refuses what the format cannot hold. The overwriting and the
 * new-file variants differ only in the writer callbacks they pass.
 */
#include "core/io/image_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "core/io/bmp.h"
#include "core/io/bmp_file_io.h"
#include "core/io/bmp_header.h"
#include "core/errors.h"
#include "core/io/jpeg_codec.h"
#include "core/io/png_codec.h"
#include "core/io/posix_file.h"

namespace lumora {

namespace {

// The eight bytes that start every PNG file.
constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The head read first is enough for every format's signature, a BMP's
// headers and a PNG's header.
constexpr std::size_t kHeadBytes = bmp::kLayoutBytes;
static_assert(kHeadBytes >= 33, "a PNG header ends at byte 33");

// A JPEG's headers before its first scan: markers, tables, EXIF and colour
// profiles rarely take more; a file whose headers reach further is read whole.
constexpr std::size_t kJpegHeadBytes = std::size_t{256} << 10;

// Returns the text from the last dot of the last path component, dot included, in lower case. For
// example, "a/B.PNG" gives ".png", "x.tar.BMP" gives ".bmp", and "dir.d/file" gives nothing
// because the dot is searched only after the slash.
std::string LowerExtension(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = last.find_last_of('.');
    if (dot == std::string_view::npos) return {};
    std::string extension(last.substr(dot));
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

std::optional<ImageFormat> ImageFormatOfBytes(std::span<const std::uint8_t> head) {
    // Two bytes are enough to pick BMP; whether the headers behind them are valid is decided later
    // by the BMP header check.
    if (head.size() >= 2 && head[0] == 'B' && head[1] == 'M') return ImageFormat::Bmp;
    if (head.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), head.begin())) {
        return ImageFormat::Png;
    }
    // A JPEG starts with its start-of-image marker, FF D8, and the FF that opens the next marker.
    if (head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return ImageFormat::Jpeg;
    return std::nullopt;
}

std::optional<ImageFormat> ImageFormatForName(std::string_view path) {
    const std::string extension = LowerExtension(path);
    if (extension == ".bmp") return ImageFormat::Bmp;
    if (extension == ".png") return ImageFormat::Png;
    // JPEG is never returned here, because only BMP and PNG are written.
    return std::nullopt;
}

// Every source other than BMP, JPEG included, is given ".png".
std::string ImageExtensionFor(ImageFormat source) { return source == ImageFormat::Bmp ? ".bmp" : ".png"; }

Raster DecodeImage(std::span<const std::uint8_t> bytes, const std::string& name) {
    const std::optional<ImageFormat> format = ImageFormatOfBytes(bytes);
    if (!format) ThrowUnknown(name);
    switch (*format) {
        case ImageFormat::Bmp: return DecodeBmp(bytes, name);
        case ImageFormat::Png: return DecodePng(bytes, name);
        case ImageFormat::Jpeg: return DecodeJpeg(bytes, name);
    }
    // Reached only for a value outside the three enumerators.
    ThrowUnknown(name);
}

namespace {

bmp::OpenedBitmap OpenImageFile(const std::string& path, std::size_t headBytes) {
    return bmp::OpenBitmapFile(path, bmp::kMaxImageFileBytes, headBytes);
}

// The first `bytes` bytes of an opened file (fewer when it is shorter).
std::vector<std::uint8_t> ReadHead(const bmp::OpenedBitmap& opened, std::size_t bytes, const std::string& path) {
    // The head is never larger than the file, and the resize keeps only the bytes the read
    // actually returned, in case the file has shrunk since it was opened.
    std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uint64_t>(opened.size, bytes)));
    try {
        head.resize(posix::ReadAt(opened.file.handle, head.data(), head.size(), 0, path));
    } catch (const IoError& e) {
        // Read failures are reported as LoadError, the same error type as every other load fault.
        throw LoadError(e.what());
    }
    return head;
}

ImageFormat FormatOfHead(const bmp::OpenedBitmap& opened, const std::string& path) {
    const std::optional<ImageFormat> format = ImageFormatOfBytes(opened.head);
    if (!format) ThrowUnknown(path);
    return *format;
}

}  // namespace

LoadedImage LoadImageFile(const std::string& path, const SizeCheck& check) {
    // The head is checked before the whole file is read: an unknown file, or
    // a BMP whose headers claim an absurd size, costs no large buffer.
    bmp::OpenedBitmap opened = OpenImageFile(path, kHeadBytes);
    const ImageFormat format = FormatOfHead(opened, path);
    switch (format) {
        // The BMP loader takes the opened file, so it reads the rows through the same handle
        // without opening the file again.
        case ImageFormat::Bmp: return {bmp::LoadOpenedBitmap(std::move(opened), path, check), format};
        case ImageFormat::Png:
            // The header is checked before the whole file is read.
            (void)ReadPngShape(opened.head, path);
            // The size check is passed to the PNG decoder, which applies it to the full file.
            return {DecodePng(bmp::ReadOpenedFile(opened, path).bytes(), path, check), format};
        case ImageFormat::Jpeg: return {DecodeJpeg(bmp::ReadOpenedFile(opened, path).bytes(), path, check), format};
    }
    ThrowUnknown(path);
}

Raster LoadImage(const std::string& path, const SizeCheck& check) {
    return std::move(LoadImageFile(path, check).raster);
}

ImageFormat ImageFileFormat(const std::string& path) {
    // Eight bytes cover the longest signature, so nothing beyond them is read.
    return FormatOfHead(OpenImageFile(path, kPngSignature.size()), path);
}

ImageShape ReadImageShape(const std::string& path) {
    bmp::OpenedBitmap opened = OpenImageFile(path, kHeadBytes);
    const ImageFormat format = FormatOfHead(opened, path);
    switch (format) {
        case ImageFormat::Bmp: return {bmp::ShapeOfOpenedBitmap(opened, path), format};
        case ImageFormat::Png: return {ReadPngShape(opened.head, path), format};
        case ImageFormat::Jpeg: {
            // Reads up to kJpegHeadBytes, beyond the common head, because JPEG headers can be much
            // larger.
            const std::vector<std::uint8_t> head = ReadHead(opened, kJpegHeadBytes, path);
            try {
                return {ReadJpegShape(head, path), format};
            } catch (const LoadError&) {
                // Headers reaching past the head, or a broken file: the whole
                // file decides.
                if (head.size() >= opened.size) throw;
            }
            // Reached only when the head was shorter than the file, so the whole file is read for
            // a second attempt.
            return {ReadJpegShape(bmp::ReadOpenedFile(opened, path).bytes(), path), format};
        }
    }
    ThrowUnknown(path);
}

namespace {

ImageFormat WritableFormatForName(const std::string& path) {
    const std::optional<ImageFormat> format = ImageFormatForName(path);
    if (!format) {
        throw IoError("Berkas " + path + " tidak dapat disimpan: format tidak dikenal dari namanya; " +
                      "gunakan akhiran .bmp atau .png");
    }
    return *format;
}

// Saves through `writeBmp` or `writeBytes` after refusing what the format
// cannot hold; returns what the writer returned.
template <typename WriteBmp, typename WriteBytes>
bool Save(const Raster& raster, const std::string& path, ImageFormat format, WriteBmp writeBmp, WriteBytes writeBytes) {
    // JPEG is refused before anything is encoded or opened.
    if (format == ImageFormat::Jpeg) throw IoError("Berkas " + path + " tidak dapat disimpan: JPEG hanya dibaca");
    if (format == ImageFormat::Bmp) {
        // A BMP has no place for the raster's alpha plane, so a raster that has one is refused
        // instead of losing its transparency.
        if (!raster.alpha().empty()) {
            throw IoError("Berkas " + path + " tidak dapat disimpan: citra ini memiliki kanal alfa " +
                          "(transparansi), yang hanya dapat disimpan sebagai PNG");
        }
        return writeBmp();
    }
    const std::vector<std::uint8_t> bytes = EncodePng(raster, path);
    // The PNG is encoded completely in memory and then written as a single part.
    return writeBytes(posix::ByteParts{std::span<const std::uint8_t>(bytes)});
}

}  // namespace

void SaveImage(const Raster& raster, const std::string& path) {
    SaveImageAs(raster, path, WritableFormatForName(path));
}

void SaveImageAs(const Raster& raster, const std::string& path, ImageFormat format) {
    Save(
        raster, path, format,
        [&] {
            SaveBitmap(raster, path);
            // SaveBitmap reports failure by throwing, so true only satisfies Save's bool result.
            return true;
        },
        [&](const posix::ByteParts& parts) {
            posix::WriteFileAtomically(path, parts);
            return true;
        });
}

bool SaveNewImage(const Raster& raster, const std::string& path) {
    return SaveNewImageAs(raster, path, WritableFormatForName(path));
}

bool SaveNewImageAs(const Raster& raster, const std::string& path, ImageFormat format) {
    return Save(
        raster, path, format, [&] { return SaveNewBitmap(raster, path); },
        [&](const posix::ByteParts& parts) { return posix::WriteNewFileAtomically(path, parts); });
}

}  // namespace lumora
