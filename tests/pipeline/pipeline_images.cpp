/*
 * Builds the pipeline tests' inputs from fixed seeds, so each seed yields the same raster or
 * payload on every run and tests can compare outputs byte for byte.
 */
#include "pipeline_images.h"
#include "tests/support/test_settings.h"

#include <random>

namespace lumora::testing {

Raster Photo(std::int32_t width, std::int32_t height, PixelFormat format, std::uint32_t seed) {
    Raster image(width, height, format);
    std::mt19937 random(seed);
    for (std::int32_t y = 0; y < height; ++y) {
        auto row = image.row(y);
        for (std::size_t i = 0; i < row.size(); ++i) {
            // A ramp of (i*2 + y*3) % 180 + 30 plus a draw of 0..40 keeps every byte within
            // 30..249, never at 0 or 255.
            row[i] = static_cast<std::uint8_t>((i * 2 + static_cast<std::size_t>(y) * 3) % 180 + 30 + random() % 41);
        }
    }
    return image;
}

std::string Bits(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::string bits(count, '0');
    // Each character takes the low bit of one draw.
    for (auto& bit : bits) bit = (random() & 1) != 0 ? '1' : '0';
    return bits;
}

MethodSettings SettingsFor(Method method, std::int32_t block, char channel) {
    return Settings(method, block, channel, 9, {"kunci dct", "kunci bit", "kunci blok"});
}

const char* MethodName(Method method) { return method == Method::Dct ? "Dct" : "Adaptive"; }

}  // namespace lumora::testing
