// PNG and JPEG files built in the tests: PNGs chunk by chunk (so a test can
// write any header, including ones the codec must refuse) and JPEGs through
// libjpeg-turbo's compressor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumora::testing {

using Bytes = std::vector<std::uint8_t>;

// One chunk: length, type, data, CRC (correct unless `badCrc`).
void AppendChunk(Bytes& file, const char type[4], const Bytes& data, bool badCrc = false);

// The 13 bytes of an IHDR chunk.
Bytes Ihdr(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colorType,
           std::uint8_t interlace = 0);

// zlib-compressed `raw`.
Bytes Deflate(const Bytes& raw);

// A whole PNG: signature, IHDR, the extra chunks given as (type, data) pairs
// before the IDAT, one IDAT holding `raw` (filter bytes included) and IEND.
Bytes MakePng(const Bytes& ihdr, const Bytes& raw, const std::vector<std::pair<std::string, Bytes>>& extra = {});

// A JPEG of `pixels` (tightly packed rows of `channels` bytes: 1 grey, 3 BGR,
// 4 CMYK) at the given quality; progressive when asked.
Bytes MakeJpeg(const Bytes& pixels, int width, int height, int channels, int quality, bool progressive = false);

}  // namespace lumora::testing
