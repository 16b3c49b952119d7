#include <string>

#include "core/bmp.h"
#include "core/errors.h"
#include "fuzz/fuzz_checks.h"

namespace lumora::fuzz {
namespace {

void Require(bool holds, const std::string& what) {
    if (!holds) throw CheckFailed("DecodeBmp: " + what);
}

bool Indexed(PixelFormat format) {
    return format == PixelFormat::Bit1 || format == PixelFormat::Bit4 || format == PixelFormat::Bit8;
}

}  // namespace

void CheckBmpDecode(std::span<const std::uint8_t> input) {
    Raster image;
    try {
        image = DecodeBmp(input, "fuzz.bmp");
    } catch (const LoadError&) {
        return;
    }
    Require(image.width() > 0 && image.height() > 0, "a raster without pixels");
    Require(image.pixelFormat() != PixelFormat::Device, "a raster of unknown layout");
    Require(image.pixels().size() == image.rowBytes() * static_cast<std::size_t>(image.height()),
            "pixel storage does not match the rows");
    Require(image.pixels().size() <= kMaxPixelBytes, "pixels above the size limit");
    if (Indexed(image.pixelFormat())) {
        const std::size_t most = std::size_t{1} << image.bitsPerPixel();
        Require(!image.palette().empty() && image.palette().size() <= most, "palette size out of range");
    }

    const std::vector<std::uint8_t> written = EncodeBmp(image);
    Raster again;
    try {
        again = DecodeBmp(written, "fuzz-again.bmp");
    } catch (const LoadError& e) {
        throw CheckFailed(std::string("DecodeBmp refuses what EncodeBmp wrote: ") + e.what());
    }
    Require(again.sameContent(image), "a decoded raster changes when written and read again");
}

}  // namespace lumora::fuzz
