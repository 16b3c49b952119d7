#include <cmath>
#include <filesystem>
#include <string>

#include "core/io/bmp.h"
#include "core/errors.h"
#include "fuzz/extract_input.h"
#include "fuzz/fuzz_checks.h"
#include "payload/payload_writer.h"
#include "pipeline/decode.h"

namespace lumora::fuzz {
namespace {

void Require(bool holds, const std::string& what) {
    if (!holds) throw CheckFailed("extraction: " + what);
}

bool SameShape(const Raster& a, const Raster& b) {
    return a.width() == b.width() && a.height() == b.height() && a.pixelFormat() == b.pixelFormat();
}

// Removes a file when the check ends, also by an exception.
struct RemoveOnExit {
    std::string path;
    ~RemoveOnExit() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove(path, ignored);
    }
};

}  // namespace

void CheckExtract(std::span<const std::uint8_t> input, const std::filesystem::path& scratch) {
    const auto parsed = ParseExtractInput(input);
    if (!parsed) return;
    Raster marked, source;
    try {
        marked = DecodeBmp(parsed->marked, "ber-watermark.bmp");
        source = DecodeBmp(parsed->source, "asal.bmp");
    } catch (const LoadError&) {
        return;
    }

    const std::string sourceBits = SourceWatermarkBits(*parsed);
    InfoWM info;
    RemoveOnExit sourceFile;
    if (parsed->bitmapPayload) {
        info.Ext = "bmp";
        info.Width = 1 + parsed->sizeA % 64;
        info.Height = 1 + parsed->sizeB % 64;
        info.PixelFormat = PixelFormat::Bit8;
        sourceFile.path = (scratch / "asal-watermark.bmp").string();
        SaveBitmap(BitsToRaster(sourceBits, info.Width, info.Height), sourceFile.path);
    } else {
        info.Ext = "txt";
        info.Size = static_cast<std::int32_t>(sourceBits.size() / 8);
    }

    DecodeOptions literal;
    literal.completeness = Completeness::Literal;
    literal.processWide = true;
    Decoded decoded;
    try {
        decoded = Decode(marked, source, sourceBits, parsed->settings, literal);
    } catch (const Refusal&) {
        return;
    } catch (const RangeError&) {
        // Images of the same pixel count but another shape or format are
        // refused by the extraction routines; any other range error is a fault.
        if (SameShape(marked, source)) throw;
        return;
    }
    const std::string& extracted = decoded.readout.read;
    // One bit per handled block: selected blocks that reach past the image
    // (possible with a password or image the embedding never used) give none.
    Require(extracted.size() <= sourceBits.size(), "more bits than the source watermark has");
    Require(extracted.find_first_not_of("01") == std::string::npos, "bits other than 0 and 1");

    RemoveOnExit written{WriteDecodedPayload(extracted, info, scratch.string())};
    Require(std::filesystem::is_regular_file(written.path), "no decoded payload file was written");
    if (!parsed->bitmapPayload) {
        Require(std::filesystem::file_size(written.path) == extracted.size() / 8, "wrong decoded text length");
    }
    const std::optional<double> bitError = decoded.readout.bitErrorPercent;
    Require(bitError.has_value(), "no bit error given");
    if (extracted.size() == sourceBits.size()) {
        Require(*bitError >= 0 && *bitError <= 100, "bit error outside 0..100 %");
    } else {
        Require(*bitError == -99.99, "bit strings of different lengths must give -99.99");
    }
    const std::optional<double> psnr = DecodedPsnr(info, written.path, sourceFile.path);
    Require(psnr.has_value() == parsed->bitmapPayload, "PSNR given for the wrong payload kind");
    // The decoded image leaves the pixels of missing bits black, as "0" bits.
    std::string asDrawn = extracted;
    asDrawn.resize(sourceBits.size(), '0');
    Require(!psnr || std::isinf(*psnr) == (asDrawn == sourceBits),
            "PSNR must be infinite exactly when the decoded image equals the source watermark");
}

}  // namespace lumora::fuzz
