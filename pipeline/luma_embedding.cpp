/*
 * Carries an embedding into the luminance of a 24-bit image. LumaPlane builds an 8-bit grey plane
 * from the rounded channel means. EmbedInChannel lets the method move that plane, then adds each
 * sample's shift to all three channels of its pixel. Any other channel, and any 8-bit image, goes
 * straight to the callback.
 */
#include "pipeline/luma_embedding.h"

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/blocks/block_grid.h"

namespace lumora {

Raster LumaPlane(const Raster& image) {
    Raster plane(image.width(), image.height(), PixelFormat::Bit8);
    plane.palette() = GreyPalette();
    const std::span<const std::uint8_t> from = image.pixels();
    const std::span<std::uint8_t> to = plane.pixels();
    for (std::size_t i = 0; i < to.size(); ++i) {
        const std::size_t p = 3 * i;
        // Reads three bytes per pixel, so the source must be 24-bit. The added 1 rounds the mean
        // to nearest: channels 10, 11, 11 sum to 32, and 33 / 3 gives 11.
        to[i] = static_cast<std::uint8_t>((from[p] + from[p + 1] + from[p + 2] + 1) / 3);
    }
    return plane;
}

void EmbedInChannel(Raster& image, char channel, StoreMode store,
                    const std::function<void(Raster& target, char channel)>& embed) {
    if (channel != kLumaChannel || image.pixelFormat() != PixelFormat::Bit24) {
        embed(image, channel);
        return;
    }
    const Raster plane = LumaPlane(image);
    // The method moves a copy, so the untouched plane remains to measure each shift against.
    Raster moved = plane;
    embed(moved, channel);
    // The plane has no channels of its own: the method reads and writes its
    // single sample per pixel whatever the letter.
    const std::span<const std::uint8_t> before = plane.pixels();
    const std::span<const std::uint8_t> after = moved.pixels();
    const std::span<std::uint8_t> pixels = image.pixels();
    for (std::size_t i = 0; i < before.size(); ++i) {
        // A shift of +5 on channels 252, 100, 40 asks for 257, 105, 45, and StoreSample settles
        // the 257 by the store mode.
        const int shift = after[i] - before[i];
        if (shift == 0) continue;
        for (std::size_t c = 3 * i; c < 3 * i + 3; ++c) pixels[c] = StoreSample(pixels[c] + shift, store);
    }
}

}  // namespace lumora
