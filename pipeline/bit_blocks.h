// Where an extraction reads each payload bit: the top-left pixel of the block
// that carries it, in payload order (bit j of the decoded string was read from
// blocks[j]). The selection, walk and, for the adaptive method, the bit
// permutation are those of ExtractWatermark with the same settings and count,
// so a caller can tell which region of the image each bit depends on.
//
// Reads and writes no process-wide state (safe on worker threads). Throws
// RangeError when count exceeds the image's capacity.
#pragma once

#include <cstdint>
#include <vector>

#include "core/blocks/block_grid.h"
#include "core/raster.h"
#include "pipeline/method_settings.h"

namespace lumora {

std::vector<BlockPos> PayloadBitBlocks(const Raster& source, std::int32_t count, const MethodSettings& settings);

// True when `marked(x, y)` holds for a pixel of the block × block block at
// `pos`: with PayloadBitBlocks, which payload bits a lost or uncovered region
// of the image erases.
template <class Marked>
bool AnyPixelInBlock(BlockPos pos, int block, Marked marked) {
    for (std::int32_t y = pos.y; y < pos.y + block; ++y) {
        for (std::int32_t x = pos.x; x < pos.x + block; ++x) {
            if (marked(x, y)) return true;
        }
    }
    return false;
}

}  // namespace lumora
