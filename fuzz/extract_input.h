// The layout of one input of the extraction fuzzer, shared by the check and
// the seed maker:
//   byte 0     bit 0: adaptive method (else DCT); bits 1-2: block size 4, 8,
//              16 (3 also 8); bits 3-4: channel b, g, r (3 also b); bit 5:
//              bitmap payload (else text)
//   bytes 1-2  payload size: a text of 1 + byte 1 bytes, or a bitmap of
//              (1 + byte 1 % 64) x (1 + byte 2 % 64) pixels
//   byte 3     password length, low 3 bits
//   bytes 4-7  length of the watermarked image, little endian (cut to what
//              follows the password)
//   then the password bytes, the watermarked BMP file and, as the rest, the
//   source BMP file.
// The adaptive method takes the password's first half as the watermark
// password and the second half as the block password.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pipeline/method_settings.h"

namespace lumora::fuzz {

struct ExtractInput {
    MethodSettings settings;
    bool bitmapPayload = false;
    std::uint8_t sizeA = 0;
    std::uint8_t sizeB = 0;
    std::span<const std::uint8_t> marked;
    std::span<const std::uint8_t> source;
};

// Nothing when the input is shorter than its fixed fields.
std::optional<ExtractInput> ParseExtractInput(std::span<const std::uint8_t> input);

// The inverse, for making seeds. `password` is cut to 7 bytes.
std::vector<std::uint8_t> MakeExtractInput(Method method, int block, char channel, bool bitmapPayload,
                                           std::uint8_t sizeA, std::uint8_t sizeB, const std::string& password,
                                           std::span<const std::uint8_t> marked, std::span<const std::uint8_t> source);

// The source watermark the input describes: its bit string (a fixed pattern)
// and, for a bitmap payload, the 8-bit image those bits make.
std::string SourceWatermarkBits(const ExtractInput& input);

}  // namespace lumora::fuzz
