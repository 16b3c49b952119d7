/*
 * Writes the input, minus its first byte, to a scratch file under a name byte 0 picks. It then
 * reads the file as a watermark payload through the file readers and checks them against the
 * in-memory readers and against one another. Bitmap names must give one bit per pixel and an
 * InfoWM matching the decoded image, and text names must match TextPayloadBits. Names of no kind
 * must leave the bits and the kind fields as passed. Sentinels in the outputs show which fields a
 * reader left alone, and the file is removed when the check ends.
 */
#include <fstream>
#include <optional>
#include <string>

#include "core/errors.h"
#include "core/io/image_file.h"
#include "fuzz/fuzz_checks.h"
#include "payload/payload_reader.h"

namespace lumora::fuzz {
namespace {

void Require(bool holds, const std::string& what) {
    if (!holds) throw CheckFailed("payload reading: " + what);
}

// Names of every kind: bitmap (BMP, PNG) and text in both cases, and names
// of no payload kind at all. A bitmap's content decides its format, whatever
// the name.
constexpr const char* kNames[] = {"wm.bmp", "WM.BMP", "wm.txt", "WM.TXT", "wm.Bmp", "wm.wav", "wm.png", "WM.PNG"};

// Bitmaps with more pixel bytes than this skip the payload checks.
constexpr std::size_t kLargePayloadBytes = std::size_t{1} << 20;

enum class Kind { Bitmap, Text, None };

// Indices 0, 1, 6 and 7 of kNames are bitmap names, 2 and 3 are text, and 4 and 5 are neither.
Kind KindOf(std::size_t nameIndex) {
    if (nameIndex < 2 || nameIndex >= 6) return Kind::Bitmap;
    return nameIndex < 4 ? Kind::Text : Kind::None;
}

}  // namespace

void CheckPayloadRead(std::span<const std::uint8_t> input, const std::filesystem::path& scratch) {
    if (input.empty()) return;
    const std::size_t nameIndex = input[0] % std::size(kNames);
    const auto content = input.subspan(1);
    const std::string path = (scratch / kNames[nameIndex]).string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
        // A failed write would leave nothing meaningful to read, so it fails the check.
        Require(static_cast<bool>(out), "the fuzz input could not be written to " + path);
    }
    // Removes the scratch file on every return and exception, ignoring any error from the removal.
    struct Remove {
        std::string path;
        ~Remove() {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    } remove{path};

    // Sentinels show which fields the readers leave as they were.
    const InfoWM before{"sebelumnya", 7, 7, 7, PixelFormat::Bit16};
    std::string bits = "sentinel";
    InfoWM info = before;
    std::optional<Raster> decoded;
    const Kind kind = KindOf(nameIndex);

    if (kind == Kind::Bitmap) {
        try {
            decoded = DecodeImage(content, path);
        } catch (const LoadError&) {}
        // Reading a large bitmap three times over only slows the search; the
        // decoder's own target covers large images.
        if (decoded && decoded->pixels().size() > kLargePayloadBytes) return;
        try {
            WatermarkToBits(path, bits);
            // WatermarkToBits may accept a bitmap only when DecodeImage also decodes it.
            Require(decoded.has_value(), "WatermarkToBits accepted a bitmap that DecodeImage refuses");
            ReadWatermarkInfo(path, info);
        } catch (const LoadError&) {
            // On refusal, the accept or refuse decision must match DecodeImage, and neither output
            // may have been touched.
            Require(!decoded, "a bitmap that DecodeImage accepts could not be read as a payload");
            Require(bits == "sentinel" && info == before, "a refused bitmap changed the results");
            return;
        }
        Require(bits == BitmapPayloadBits(*decoded), "file and memory readers disagree on the bits");
        Require(bits.size() == std::size_t(decoded->width()) * std::size_t(decoded->height()),
                "a bitmap payload must give one bit per pixel");
        // The recorded extension follows the content's format, not the name, so "wm.bmp" holding
        // PNG bytes must record png.
        const bool png = ImageFormatOfBytes(content) == ImageFormat::Png;
        Require(info.Ext == (png ? "png" : "bmp") && info.Width == decoded->width() &&
                    info.Height == decoded->height() && info.PixelFormat == decoded->pixelFormat(),
                "InfoWM does not describe the bitmap");
    } else {
        // Non-bitmap names are read with no catch here, so any LoadError escapes the check.
        WatermarkToBits(path, bits);
        ReadWatermarkInfo(path, info);
        if (kind == Kind::Text) {
            const std::string_view text(reinterpret_cast<const char*>(content.data()), content.size());
            Require(bits == TextPayloadBits(text), "file and memory readers disagree on the text bits");
            Require(info.Ext == "txt", "a text payload must record Ext txt");
        } else {
            Require(bits == "sentinel", "a name of no payload kind must leave the bits as passed");
            Require(info.Ext == before.Ext && info.PixelFormat == before.PixelFormat,
                    "a name of no payload kind must leave Ext and PixelFormat");
        }
        // Text and names of no kind both end with zero width and height.
        Require(info.Width == 0 && info.Height == 0, "only bitmaps have a width and height");
    }
    // Size must equal the content's length for every kind, including names of no payload kind.
    Require(info.Size == static_cast<std::int32_t>(content.size()), "Size is not the file's length");
    // The one-pass reader the command-line tool uses gives the same results.
    std::string onePassBits = "sentinel";
    InfoWM onePassInfo = before;
    // Starts from the same sentinels, so it must also leave untouched whatever the two-step
    // reading left.
    ReadPayloadFile(path, onePassBits, onePassInfo);
    Require(onePassBits == bits && onePassInfo == info, "ReadPayloadFile disagrees with the two-step reading");
    if (kind == Kind::Bitmap || kind == Kind::Text) {
        // Names of no kind are not compared here.
        Require(PayloadBitCount(path) == bits.size(), "PayloadBitCount disagrees with the bits read");
    }
    if (kind != Kind::None) {
        Require(bits.find_first_not_of("01") == std::string::npos, "a bit string holds only 0 and 1");
    }
}

}  // namespace lumora::fuzz
