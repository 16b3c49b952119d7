#include <string>
#include <vector>

#include "core/errors.h"
#include "core/io/jpeg_codec.h"
#include "core/io/png_codec.h"
#include "fuzz/fuzz_checks.h"

namespace lumora::fuzz {
namespace {

constexpr std::size_t kLargeImageBytes = std::size_t{1} << 20;

void Require(bool holds, const std::string& what) {
    if (!holds) throw CheckFailed(what);
}

// What every decoded raster must hold, whichever codec made it.
void RequireWellFormed(const Raster& image, const std::string& codec) {
    Require(image.width() > 0 && image.height() > 0, codec + ": a raster without pixels");
    Require(image.pixelFormat() == PixelFormat::Bit8 || image.pixelFormat() == PixelFormat::Bit24,
            codec + ": a raster neither 8- nor 24-bit");
    Require(image.pixels().size() == image.rowBytes() * static_cast<std::size_t>(image.height()),
            codec + ": pixel storage does not match the rows");
    Require(image.pixels().size() <= kMaxPixelBytes, codec + ": pixels above the size limit");
    Require(image.alpha().empty() || image.alpha().size() == static_cast<std::size_t>(image.width()) * image.height(),
            codec + ": an alpha plane of another size");
    if (image.pixelFormat() == PixelFormat::Bit8) {
        Require(!image.palette().empty() && image.palette().size() <= 256, codec + ": palette size out of range");
    }
}

}  // namespace

void CheckPngDecode(std::span<const std::uint8_t> input) {
    Raster image;
    try {
        image = DecodePng(input, "fuzz.png");
    } catch (const LoadError&) {
        return;
    }
    RequireWellFormed(image, "DecodePng");
    // Writing a large image again only slows the search; the round trip of
    // every kind is the same code at any size.
    if (image.pixels().size() > kLargeImageBytes) return;
    std::vector<std::uint8_t> written;
    try {
        written = EncodePng(image, "fuzz-again.png", 1);
    } catch (const IoError& e) {
        throw CheckFailed(std::string("EncodePng refuses what DecodePng made: ") + e.what());
    }
    Raster again;
    try {
        again = DecodePng(written, "fuzz-again.png");
    } catch (const LoadError& e) {
        throw CheckFailed(std::string("DecodePng refuses what EncodePng wrote: ") + e.what());
    }
    // A palette shorter than the indices used is written lengthened by its
    // last colour (readers refuse an index past the palette).
    Raster expectedImage = image;
    auto& palette = expectedImage.palette();
    if (again.palette().size() > palette.size() && !palette.empty()) {
        palette.resize(again.palette().size(), palette.back());
    }
    Require(again.sameContent(expectedImage), "a decoded PNG changes when written and read again");
    // Narrow palettes are written back with 8-bit indices; all else stays.
    ImageMetadata expected = image.metadata();
    expected.paletteBits = 0;
    Require(again.metadata() == expected, "the kept chunks change when written and read again");
}

void CheckJpegDecode(std::span<const std::uint8_t> input) {
    try {
        RequireWellFormed(DecodeJpeg(input, "fuzz.jpg"), "DecodeJpeg");
    } catch (const LoadError&) {}
}

}  // namespace lumora::fuzz
