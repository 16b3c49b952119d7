/*
 * Builds reproducible rasters: one mt19937 per image feeds every sample in row, pixel, channel
 * order, so equal size, format and seed give equal pixels. TextureSample chooses a pattern from
 * the 12x12 cell a point lies in and clamps the result to the texture's range.
 */
#include "tests/support/test_images.h"

#include <random>

namespace lumora::testing {

namespace {

int TextureSample(int x, int y, std::mt19937& random, Texture texture) {
    const bool full = texture == Texture::Full;
    // Cell (1,0) gives 7 % 11 = 7, a ramp cell; cell (0,0) gives 0, a flat patch unless the
    // texture is Busy.
    const int patch = ((x / 12) * 7 + (y / 12) * 3) % 11;
    int v;
    if (patch == 0 && texture != Texture::Busy) {
        v = 90;  // flat patch
    } else if (patch == 1 && full) {
        v = (random() & 1) ? 255 : 0;  // extremes, whose noise wraps or saturates
    } else if (patch == 2 && full) {
        v = 250 + static_cast<int>(random() % 6);
    } else {
        // Ramp plus noise of -15..15; point (10,5) gives 40 + 20 = 60 before noise.
        v = (x * 3 + y * 2) % 200 + 20 + static_cast<int>(random() % 31) - 15;
    }
    const int low = full ? 0 : 30;
    const int high = full ? 255 : 225;
    return v < low ? low : (v > high ? high : v);
}

}  // namespace

Raster Textured(std::int32_t width, std::int32_t height, PixelFormat format, std::uint32_t seed, Texture texture) {
    std::mt19937 random(seed);
    Raster image(width, height, format);
    if (format == PixelFormat::Bit8) image.palette() = GreyPalette();
    const int samplesPerPixel = format == PixelFormat::Bit24 ? 3 : 1;
    for (int y = 0; y < height; ++y) {
        auto row = image.row(y);
        for (int x = 0; x < width; ++x) {
            for (int s = 0; s < samplesPerPixel; ++s) {
                row[x * samplesPerPixel + s] =
                    static_cast<std::uint8_t>(TextureSample(x + 5 * s, y + 3 * s, random, texture));
            }
        }
    }
    return image;
}

}  // namespace lumora::testing
