// Bringing an image to the kind of another, so that a watermarked image that
// came back in another container can be compared with its source: a JPEG of
// an 8-bit palette image is decoded as colour (or as grey) and must be read
// as indices of the source's palette again.
#pragma once

#include "core/raster.h"

namespace lumora {

// Whether the two images are of one kind: 8-bit with the same palette colours,
// both 24-bit, or of the same other format.
bool SameKind(const Raster& image, const Raster& reference);

// `image` in the kind of `reference`, when both are 8- or 24-bit:
//   - 24-bit to 8-bit: each pixel becomes the index of the nearest colour of
//     reference's palette (squared distance, the lowest index on a tie); on
//     the grey palette that is the rounded mean of the three channels, the
//     grey level;
//   - 8-bit on another palette to 8-bit: each index maps to the nearest colour
//     of reference's palette in the same way;
//   - 8-bit to 24-bit: each index becomes its palette colour.
// The result carries reference's palette. An image already of the reference's
// kind, or of a kind neither 8- nor 24-bit, comes back unchanged.
Raster InKindOf(const Raster& image, const Raster& reference);

}  // namespace lumora
