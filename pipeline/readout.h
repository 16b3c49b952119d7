// The readout of a decoding: every payload bit as expected and as read, which
// bits are erased, and the bit error over the bits that were really read.
//
// A bit is erased when its block lost a pixel (erasures.h) or when it was
// never read (the image gave back fewer bits than the watermark has). An
// erased bit says nothing about the watermark: it is left out of the bit
// error and counted apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/blocks/block_grid.h"

namespace lumora {

struct BitReadout {
    std::int32_t block = 8;
    std::vector<BlockPos> blocks;      // payload order, top-left pixel of the block read; only when asked for
    std::string expected;              // the source watermark's bits
    std::string read;                  // the extracted bits (an erased bit reads as found, usually "0")
    std::vector<std::uint8_t> erased;  // per expected bit, 1 when erased
    std::int64_t erasedBits = 0;
    std::int64_t comparedBits = 0;  // read and not erased
    std::int64_t wrongBits = 0;     // of the compared bits
    // Over the compared bits, rounded to hundredths; nothing when every bit is erased.
    std::optional<double> bitErrorPercent;
};

// Compares `read` with `expected` outside the erasures. `erased` has one entry
// per expected bit (bits past the end of `read` must be marked erased).
BitReadout ReadOut(std::string_view expected, std::string read, std::vector<std::uint8_t> erased);

}  // namespace lumora
