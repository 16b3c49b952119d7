// Erasures and the readout: which bits a lost region erases, and the bit
// error over the bits that were really read.
#include <gtest/gtest.h>

#include "core/errors.h"
#include "pipeline/erasures.h"
#include "pipeline/readout.h"

namespace lumora {
namespace {

TEST(ErasedBits, ABitIsErasedWhenItsBlockLostAPixel) {
    // A 12 x 8 image in 4 x 4 blocks: a 3 x 2 grid. One lost pixel at (5, 6)
    // lies in the block of column 1, band 1 (position 4).
    const BlockGrid grid = BlockGrid::For(12, 8, 4);
    LostPixels lost{12, 8, std::vector<std::uint8_t>(96, 0)};
    lost.mask[6 * 12 + 5] = 1;
    // Bits read from positions 4, 0, 4 and 5; the fifth bit was never read.
    EXPECT_EQ(ErasedBits(lost, grid, {4, 0, 4, 5}, 5), (std::vector<std::uint8_t>{1, 0, 1, 0, 1}));
    EXPECT_EQ(ErasedBits(LostPixels{}, grid, {4, 0}, 3), (std::vector<std::uint8_t>{0, 0, 1}));
    EXPECT_THROW(ErasedBits(LostPixels{8, 8, std::vector<std::uint8_t>(64, 0)}, grid, {0}, 1), RangeError);
}

TEST(ReadOut, ErasedAndUnreadBitsAreLeftOutOfTheBitError) {
    // Bit 1 is wrong but erased; bit 2 is wrong; bit 4 was never read.
    const BitReadout r = ReadOut("10110", "1101", {0, 1, 0, 0, 0});
    EXPECT_EQ(r.erased, (std::vector<std::uint8_t>{0, 1, 0, 0, 1}));
    EXPECT_EQ(r.erasedBits, 2);
    EXPECT_EQ(r.comparedBits, 3);
    EXPECT_EQ(r.wrongBits, 1);
    EXPECT_EQ(r.bitErrorPercent, 33.33);

    const BitReadout none = ReadOut("10", "10", {1, 1});
    EXPECT_EQ(none.comparedBits, 0);
    EXPECT_FALSE(none.bitErrorPercent.has_value());
    EXPECT_THROW(ReadOut("10", "10", {0}), RangeError);
}

}  // namespace
}  // namespace lumora
