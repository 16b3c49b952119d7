/*
 * Checks Raster's row size and bounds checking, deep copying of pixels and palette, zeroed large
 * buffers, and the byte order ChannelOffset reports: blue first, red last.
 */
#include "core/raster.h"

#include <gtest/gtest.h>

#include "core/errors.h"

namespace lumora {
namespace {

TEST(Raster, RowsHaveNoPaddingAndAreBoundsChecked) {
    Raster image(5, 3, PixelFormat::Bit24);
    EXPECT_EQ(image.rowBytes(), 15u);
    EXPECT_EQ(image.row(2).size(), 15u);
    EXPECT_THROW(image.row(3), RangeError);
    EXPECT_THROW(image.row(-1), RangeError);
    // Packed formats round up to whole bytes: 9 one-bit pixels need 2 bytes, and 3 four-bit pixels
    // need 12 bits, also 2 bytes.
    EXPECT_EQ(Raster(9, 1, PixelFormat::Bit1).rowBytes(), 2u);
    EXPECT_EQ(Raster(3, 1, PixelFormat::Bit4).rowBytes(), 2u);
}

TEST(Raster, CopyIsDeep) {
    Raster host(4, 4, PixelFormat::Bit8);
    host.palette().assign(256, PaletteEntry{1, 2, 3, 0});
    Raster marked = host;
    for (int y = 0; y < 4; ++y)
        for (auto& b : marked.row(y)) b = 200;
    marked.palette()[0].red = 9;
    EXPECT_EQ(host.row(0)[0], 0);
    EXPECT_EQ(host.palette()[0].red, 3);
    EXPECT_FALSE(host.sameContent(marked));
}

TEST(Raster, LargeBuffersAreZeroed) {
    Raster big(2048, 1024, PixelFormat::Bit24);  // 6 MiB, the huge-page path
    // Each row is 2048 x 3 = 6144 bytes, so this is the very last byte of the buffer.
    EXPECT_EQ(big.row(1023)[6143], 0);
    big.row(1023)[6143] = 7;
    const Raster copy = big;
    EXPECT_EQ(copy.row(1023)[6143], 7);
}

TEST(Raster, ChannelOffsets) {
    EXPECT_EQ(ChannelOffset('b'), 0);
    EXPECT_EQ(ChannelOffset('g'), 1);
    EXPECT_EQ(ChannelOffset('r'), 2);
    EXPECT_THROW(ChannelOffset('x'), RangeError);
}

}  // namespace
}  // namespace lumora
