// The embedding rule for one block, in the literal arithmetic: transform the
// block, shift its DC coefficient by the strength, transform back. This is the
// reference the fast embedding (fast_block.h) reproduces byte for byte.
#pragma once

#include <cstdint>

namespace lumora::detail {

// The DC coefficient lowered by the strength for a "0" bit and raised by it for
// any other character, computed in extended precision and stored as a double.
double ShiftDc(double dc, std::int32_t strength, char bit);

// Embeds `bit` into the b x b block pixels[r*b + c] (r down, c across) with
// Dct2D, ShiftDc and Idct2D at block size b, and writes the resulting pixel
// values (whole numbers, not reduced to 0..255; StoreSample makes them bytes)
// to out[r*b + c]. Throws RangeError unless 1 <= b <= 16.
void EmbedBlockLiteral(int b, const std::int32_t* pixels, std::int32_t strength, char bit, std::int64_t* out);

}  // namespace lumora::detail
