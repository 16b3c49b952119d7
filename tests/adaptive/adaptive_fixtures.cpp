#include "adaptive_fixtures.h"

#include <random>
#include <vector>

namespace lumora::testing {

Raster Gray(std::int32_t width, std::int32_t height, const std::function<int(int x, int y)>& sample) {
    Raster image(width, height, PixelFormat::Bit8);
    for (int y = 0; y < height; ++y) {
        auto row = image.row(y);
        for (int x = 0; x < width; ++x) row[x] = static_cast<std::uint8_t>(sample(x, y));
    }
    return image;
}

namespace {

int TextureSample(int x, int y, std::mt19937& random, int low, int high) {
    const int patch = ((x / 12) * 7 + (y / 12) * 3) % 11;
    int v;
    if (patch == 0) {
        v = 90;  // flat patch
    } else if (patch == 1 && low == 0) {
        v = (random() & 1) ? 255 : 0;  // extremes, whose noise wraps
    } else if (patch == 2 && low == 0) {
        v = 250 + static_cast<int>(random() % 6);
    } else {
        v = (x * 3 + y * 2) % 200 + 20 + static_cast<int>(random() % 31) - 15;
    }
    return v < low ? low : (v > high ? high : v);
}

}  // namespace

Raster Textured(std::int32_t width, std::int32_t height, PixelFormat format, std::uint32_t seed) {
    std::mt19937 random(seed);
    Raster image(width, height, format);
    const int samplesPerPixel = format == PixelFormat::Bit24 ? 3 : 1;
    for (int y = 0; y < height; ++y) {
        auto row = image.row(y);
        for (int x = 0; x < width; ++x) {
            for (int s = 0; s < samplesPerPixel; ++s) {
                row[x * samplesPerPixel + s] =
                    static_cast<std::uint8_t>(TextureSample(x + 5 * s, y + 3 * s, random, 0, 255));
            }
        }
    }
    return image;
}

Raster TexturedWithoutWraps(std::int32_t width, std::int32_t height, std::uint32_t seed) {
    std::mt19937 random(seed);
    return Gray(width, height, [&](int x, int y) { return TextureSample(x, y, random, 30, 225); });
}

Raster ChannelPlane(const Raster& image, char channel) {
    const int offset = ChannelOffset(channel);
    return Gray(image.width(), image.height(), [&](int x, int y) { return image.row(y)[3 * x + offset]; });
}

std::string RandomBits(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::string bits(count, '0');
    for (char& bit : bits) bit = (random() & 1) ? '1' : '0';
    return bits;
}

std::int64_t BlockSum(const Raster& image, BlockPos pos, ChannelLayout layout) {
    std::vector<std::int32_t> block(BlockSize * BlockSize);
    ReadBlock(image, pos, BlockSize, layout, block.data());
    std::int64_t sum = 0;
    for (const std::int32_t v : block) sum += v;
    return sum;
}

}  // namespace lumora::testing
