// Embedding into the luminance of a 24-bit image: the method runs on a grey
// plane (each pixel the rounded mean of its three channels), and the amount
// it moved each plane sample is added to all three channels of that pixel.
// The extraction reads the sum of the three channels (ReadLayoutFor), which
// moves by three times that amount: a 4:2:0 JPEG keeps it best, since it
// keeps luminance at full resolution and chroma at a quarter.
#pragma once

#include <functional>

#include "core/raster.h"
#include "core/store_mode.h"

namespace lumora {

// Runs `embed(target, channel)` on the image: on `image` itself with
// `channel` unless `channel` is kLumaChannel and the image is 24-bit; then on
// the image's grey plane (an 8-bit raster of its size), whose changes are
// carried into the three channels of `image`, each sum stored in `store` mode
// (with Wrap the channels wrap as the plane did). Whatever `embed` throws
// passes through before `image` is changed.
void EmbedInChannel(Raster& image, char channel, StoreMode store,
                    const std::function<void(Raster& target, char channel)>& embed);

// The grey plane of a 24-bit raster: (b + g + r + 1) / 3 per pixel, 8-bit.
Raster LumaPlane(const Raster& image);

}  // namespace lumora
