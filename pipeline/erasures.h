// Erasures: payload bits whose block lost a pixel of the picture, so that
// what they read says nothing about the watermark.
//
// One convention everywhere: a mask marks what is lost with 1 (any non-zero
// byte), what is kept with 0; an empty mask loses nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "core/blocks/block_grid.h"

namespace lumora {

// The pixels of an image (in the source's frame) that carry nothing of the
// suspect: a region an attack cut away, or the part of the source's frame an
// aligned copy does not cover. width*height bytes, row-major.
struct LostPixels {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> mask;  // empty: nothing is lost

    bool none() const { return mask.empty(); }
    bool at(std::int32_t x, std::int32_t y) const {
        return mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] != 0;
    }
};

// Per payload bit, 1 when its block (the grid position `positions[j]`, a
// row-major index of `grid`, the image's grid) holds a lost pixel; bits
// j >= positions.size() (never read) are erased too. `count` bits in all.
// An empty mask erases only the bits never read. Throws RangeError when a
// non-empty mask is not of the grid's image size.
std::vector<std::uint8_t> ErasedBits(const LostPixels& lost, const BlockGrid& grid,
                                     const std::vector<std::uint32_t>& positions, std::size_t count);

}  // namespace lumora
