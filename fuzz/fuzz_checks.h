// The properties the fuzz targets check, one function per parser. The
// fuzzers (fuzz_*.cpp) call them on every generated input; the regression
// suite (tests/reliability) calls them on every input that once failed.
//
// A check returns normally when the code under test handled the input
// soundly: a result that keeps its invariants, or a refusal by the typed
// error that input deserves (LoadError for a malformed bitmap, Refusal for a
// pair of images the decoder cannot compare). Anything else escapes: a
// CheckFailed for a broken invariant, or the unexpected exception itself.
// Memory errors and undefined behaviour are the sanitizers' part.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>

namespace lumora::fuzz {

struct CheckFailed : std::logic_error {
    using std::logic_error::logic_error;
};

// DecodeBmp on the bytes; a decoded raster must be well formed and survive
// EncodeBmp and DecodeBmp unchanged. The header check that LoadBitmap runs on
// a file's first bytes must refuse exactly what DecodeBmp refuses for its
// headers, reading nothing past those bytes.
void CheckBmpDecode(std::span<const std::uint8_t> input);

// DecodePng on the bytes; a decoded raster must be well formed and, up to
// 1 MiB of pixels, survive EncodePng and DecodePng with its pixels, alpha and
// kept chunks unchanged.
void CheckPngDecode(std::span<const std::uint8_t> input);

// DecodeJpeg on the bytes; a decoded raster must be well formed.
void CheckJpegDecode(std::span<const std::uint8_t> input);

// The first byte picks the payload file's name (BMP, PNG or text, lower or
// upper case, or a name of no payload kind); the rest is the file. The file
// is written into `scratch` and read with WatermarkToBits and
// ReadWatermarkInfo, whose results must agree with the in-memory readers.
void CheckPayloadRead(std::span<const std::uint8_t> input, const std::filesystem::path& scratch);

// A whole extraction (see extract_input.h for the layout of the input): two
// images decoded, the watermark extracted, the decoded payload written into
// `scratch`, measured against the source watermark and removed again.
void CheckExtract(std::span<const std::uint8_t> input, const std::filesystem::path& scratch);

// The option parser on arguments made of the input's zero-separated parts:
// a value always comes from the arguments (joined as --name=value, or the
// next argument, which never starts with "--"); the number readers take one
// sign at most and never give -0 or a number that is not finite.
void CheckOptions(std::span<const std::uint8_t> input);

// The first byte picks the file's extension; the rest is the file, written
// into `scratch`. When the file decodes, its headers alone (ReadImageShape)
// must give the same size and file format.
void CheckImageShape(std::span<const std::uint8_t> input, const std::filesystem::path& scratch);

// A picture of fuzzed size (1 to 128 per side), kind and pixels; an attack
// family and one of its strengths applied to it; the result aligned back to
// the picture and, when confident, extracted and drawn as an error map
// written into `scratch`. Any failure other than a refusal or a verdict with
// its reason escapes.
void CheckAlignAttack(std::span<const std::uint8_t> input, const std::filesystem::path& scratch);

}  // namespace lumora::fuzz
