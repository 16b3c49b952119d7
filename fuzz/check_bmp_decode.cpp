#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/io/bmp.h"
#include "core/io/bmp_header.h"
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

// LoadBitmap checks the headers from the file's first bytes before reading
// it whole: that check must read nothing beyond them (a copy of just those
// bytes lets the address sanitizer see it) and refuse exactly as DecodeBmp
// does. Returns its message, or nothing when it accepts.
std::optional<std::string> CheckFromHead(std::span<const std::uint8_t> input) {
    const auto headBytes = static_cast<std::ptrdiff_t>(std::min(input.size(), bmp::kLayoutBytes));
    const std::vector<std::uint8_t> head(input.begin(), input.begin() + headBytes);
    try {
        bmp::ReadBmpLayout(head, input.size(), "fuzz.bmp");
    } catch (const LoadError& e) {
        return e.what();
    }
    return std::nullopt;
}

}  // namespace

void CheckBmpDecode(std::span<const std::uint8_t> input) {
    const std::optional<std::string> headRefusal = CheckFromHead(input);
    Raster image;
    try {
        image = DecodeBmp(input, "fuzz.bmp");
    } catch (const LoadError& e) {
        Require(!headRefusal || *headRefusal == e.what(), "the header check and DecodeBmp refuse differently");
        return;
    }
    Require(!headRefusal, "the header check refuses what DecodeBmp accepts: " + headRefusal.value_or(""));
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
