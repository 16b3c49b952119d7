/*
 * Builds a picture from fuzz bytes, attacks it with a chosen family and strength, aligns the
 * attacked image back to the picture, and runs the aligned extraction through to a saved error
 * map. Header bytes 0 to 5 choose width, height, colour, attack family, strength and the attack's
 * last argument; the bytes after them fill the pixels. A broken property throws CheckFailed, while
 * refusals, alignments that are not confident and empty extractions end the check quietly.
 */
#include <string>

#include "align/align.h"
#include "align/error_map.h"
#include "attacks/attack_table.h"
#include "attacks/serial_opencv.h"
#include "core/blocks/block_grid.h"
#include "core/errors.h"
#include "fuzz/fuzz_checks.h"
#include "pipeline/decode.h"

namespace lumora::fuzz {
namespace {

void Require(bool holds, const std::string& what) {
    if (!holds) throw CheckFailed(what);
}

// The first six input bytes configure the run; the pixels start after them.
constexpr std::size_t kHeader = 6;

// A picture of the fuzzed size and kind whose pixels are the rest of the
// input, repeated.
Raster Picture(std::span<const std::uint8_t> input) {
    // Width and height fall in 1..128: a byte of 200, for example, gives 200 % 128 + 1 = 73.
    const int width = input[0] % 128 + 1;
    const int height = input[1] % 128 + 1;
    const bool colour = (input[2] & 1) != 0;
    Raster image(width, height, colour ? PixelFormat::Bit24 : PixelFormat::Bit8);
    if (!colour) image.palette() = GreyPalette();
    const std::span<const std::uint8_t> pixels = input.subspan(kHeader);
    std::size_t next = 0;
    for (int y = 0; y < height; ++y) {
        for (std::uint8_t& byte : image.row(y)) {
            // With no bytes after the header, a pattern from the running index fills the picture;
            // otherwise the pixel bytes repeat cyclically across all rows.
            byte = pixels.empty() ? static_cast<std::uint8_t>(next * 37) : pixels[next % pixels.size()];
            ++next;
        }
    }
    return image;
}

}  // namespace

void CheckAlignAttack(std::span<const std::uint8_t> input, const std::filesystem::path& scratch) {
    // One input at a time, in one thread: OpenCV's pool would only spin
    // between the small calls.
    static const SerialOpenCv serial;
    // Shorter inputs have no complete header and are skipped.
    if (input.size() < kHeader) return;
    const Raster host = Picture(input);
    const auto& families = AttackFamilies();
    const AttackFamily& family = families[input[3] % families.size()];
    const double strength = family.full[input[4] % family.full.size()];
    const AttackedImage attacked = ApplyAttack(family, host, strength, input[5]);
    Require(attacked.image.pixelFormat() == host.pixelFormat(), "an attack changes the pixel format");
    Require(family.raw || (attacked.image.width() == host.width() && attacked.image.height() == host.height()),
            "an aligned attack changes the size");

    const align::RegistrationAligner aligner;
    const align::AlignedFrame frame = aligner.align(attacked.image, host);
    // Only a confident alignment must land in the source's frame; any other verdict must at least
    // carry a message.
    if (frame.report.verdict != align::Verdict::Confident) {
        Require(!frame.report.message.empty(), "an alignment that is not confident without a reason");
        return;
    }
    Require(frame.image.width() == host.width() && frame.image.height() == host.height(),
            "a confident alignment not in the source's frame");

    // The whole aligned extraction with its error map, as lumora-align runs it.
    const std::int32_t capacity = Capacity(host.width(), host.height(), 4);
    // With no capacity there are no bits to extract, so the check stops here.
    if (capacity <= 0) return;
    std::string bits(static_cast<std::size_t>(capacity), '0');
    // Since i * 7 has the parity of i, the bits alternate, starting from input[5]'s parity:
    // input[5] = 3 gives "1010...".
    for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<char>('0' + (i * 7 + input[5]) % 2);
    MethodSettings settings;
    settings.block = 4;
    DecodeOptions options;
    options.align = align::AlignMode::On;
    options.aligner = &aligner;
    options.completeness = Completeness::Literal;
    options.locateBits = true;
    Decoded decoded;
    try {
        decoded = Decode(attacked.image, host, bits, settings, options);
    } catch (const Refusal&) {
        return;
    }
    if (!decoded.extracted) return;
    const Raster map = align::DrawErrorMap(decoded, attacked.image);
    const std::string path = (scratch / "peta.png").string();
    // Removing the old map first means each run writes a fresh file.
    std::filesystem::remove(path);
    align::SaveErrorMapPng(map, path);
}

}  // namespace lumora::fuzz
