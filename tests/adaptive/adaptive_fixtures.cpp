/*
 * Helpers shared by the adaptive tests: build 8-bit rasters from a sample function, copy one
 * channel of a 24-bit raster into such a plane, and sum a block's samples through ReadBlock.
 */
#include "adaptive_fixtures.h"

#include <random>
#include <vector>

namespace lumora::testing {

Raster Gray(std::int32_t width, std::int32_t height, const std::function<int(int x, int y)>& sample) {
    Raster image(width, height, PixelFormat::Bit8);
    for (int y = 0; y < height; ++y) {
        auto row = image.row(y);
        // The int returned by sample is narrowed to a byte, so values outside 0..255 keep only
        // their low 8 bits.
        for (int x = 0; x < width; ++x) row[x] = static_cast<std::uint8_t>(sample(x, y));
    }
    return image;
}

Raster ChannelPlane(const Raster& image, char channel) {
    const int offset = ChannelOffset(channel);
    // ChannelOffset picks the byte within each 3-byte pixel; the result is an 8-bit plane of the
    // same width and height.
    return Gray(image.width(), image.height(), [&](int x, int y) { return image.row(y)[3 * x + offset]; });
}

std::int64_t BlockSum(const Raster& image, BlockPos pos, ChannelLayout layout) {
    // The buffer is sized from the current BlockSize, so pos must be a block of a grid built for
    // that size.
    std::vector<std::int32_t> block(BlockSize * BlockSize);
    ReadBlock(image, pos, BlockSize, layout, block.data());
    std::int64_t sum = 0;
    for (const std::int32_t v : block) sum += v;
    return sum;
}

}  // namespace lumora::testing
