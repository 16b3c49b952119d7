// Rows 0 and B/2 of the first inverse pass of the embedding rule
// (block_embedding.h), in the literal arithmetic, for many blocks side by side.
//
// At B = 4 and 16 these two rows hold exact ties (values on an odd multiple of
// 1/2) in nearly every block of a photograph, and only the literal arithmetic's
// own rounding errors decide which way such a value rounds. The fast embedding
// (fast_block.h) therefore recomputes them here. Every value is computed with
// the operations of the literal passes, in their order and precision (the
// tables of reference_arithmetic.h), so it equals the literal value bit for
// bit; the blocks are only interleaved, so that the long latencies of the
// extended-precision steps of one block overlap with those of the others.
#pragma once

#include <cstdint>

namespace lumora::detail {

// The most blocks one call takes.
constexpr int kTieBatch = 16;

// The sums before rounding: value i of row 0 at [0][i], of row B/2 at [1][i].
template <int B>
struct TieRowSums {
    double row[2][B];
};

// For blocks n < count (count <= kTieBatch): the b x b block pixels[n][r*b + c],
// embedded with `strength` and bits[n] ('0' lowers the DC, any other raises
// it). Writes sums[n].row[r][i] for the values flagged: bit i of
// flagged[n][r]; the other values are left as they are. B is 4 or 16; these
// two instances exist, each in its own unit.
template <int B>
void LiteralTieRows(const std::uint8_t* const* pixels, const char* bits, const std::uint32_t (*flagged)[2], int count,
                    std::int32_t strength, TieRowSums<B>* sums);

}  // namespace lumora::detail
