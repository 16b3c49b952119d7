#include "dct/dct_embed.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/blocks/block_sums.h"
#include "core/blocks/block_walk.h"
#include "core/errors.h"
#include "core/store_mode.h"
#include "dct/dct_embed_detail.h"
#include "dct_test_support.h"
#include "tests/support/test_images.h"

namespace lumora {
namespace {

using testing::Noise;
using testing::Uniform;

struct UniformCase {
    const char* name;
    int block;
    std::int32_t strength;
    std::uint8_t value;
    char bit;
    std::uint8_t expected;
    StoreMode store = StoreMode::Saturate;
};

// Every block of a uniform image carries the same bit; each comes back uniform.
TEST(EmbedDct, UniformBlocks) {
    const UniformCase cases[] = {
        {"one raises", 8, 5, 100, '1', 101},
        {"zero lowers", 8, 5, 100, '0', 99},
        {"any other character raises", 8, 5, 100, 'x', 101},
        {"100.5 rounds to even", 16, 8, 100, '1', 100},
        {"99.5 rounds to even", 16, 8, 100, '0', 100},
        {"B=16 strength 12 up", 16, 12, 100, '1', 101},
        {"B=16 strength 12 down", 16, 12, 100, '0', 99},
        {"256 saturates to 255", 8, 5, 255, '1', 255},
        {"-1 saturates to 0", 8, 5, 0, '0', 0},
        {"254 becomes 255", 8, 5, 254, '1', 255},
        {"wrapping: 256 is stored as 0", 8, 5, 255, '1', 0, StoreMode::Wrap},
        {"wrapping: -1 is stored as 255", 8, 5, 0, '0', 255, StoreMode::Wrap},
        {"wrapping: 254 becomes 255", 8, 5, 254, '1', 255, StoreMode::Wrap},
        {"wrapping: inside 0..255 as saturating", 16, 12, 100, '0', 99, StoreMode::Wrap},
        {"negative strength", 8, -5, 100, '1', 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedBlockSize scope(c.block);
        Raster image = Uniform(32, 32, PixelFormat::Bit8, c.value);
        const std::int32_t count = Capacity(32, 32, c.block);
        EmbedDct8(image, c.strength, std::string(count, c.bit), "kunci", count, c.store);
        for (const auto byte : image.pixels()) ASSERT_EQ(byte, c.expected);
    }
}

TEST(EmbedDct, OnlyTheChosenChannelChanges) {
    ScopedBlockSize scope(8);
    const Raster host = Noise(24, 16, PixelFormat::Bit24, 3);
    Raster marked = host;
    EmbedDct24(marked, 40, std::string(6, '1'), "p", 6, 'g');
    int changed = 0;
    for (std::int32_t y = 0; y < 16; ++y) {
        for (std::size_t i = 0; i < host.rowBytes(); ++i) {
            if (i % 3 != 1) {
                ASSERT_EQ(marked.row(y)[i], host.row(y)[i]) << "byte " << i;
            } else {
                changed += marked.row(y)[i] != host.row(y)[i];
            }
        }
    }
    EXPECT_GT(changed, 0);
}

TEST(EmbedDct, CountZeroChangesNothing) {
    ScopedBlockSize scope(8);
    const Raster host = Noise(32, 32, PixelFormat::Bit8, 4);
    Raster marked = host;
    EmbedDct8(marked, 5, "", "p", 0);
    EXPECT_TRUE(marked.sameContent(host));
}

TEST(EmbedDct, RepeatedRunsAreByteIdentical) {
    ScopedBlockSize scope(4);
    const Raster host = Noise(40, 28, PixelFormat::Bit24, 5);
    const std::int32_t count = Capacity(40, 28, 4) - 3;
    const std::string bits(count, '1');
    Raster first = host;
    Raster second = host;
    EmbedDct24(first, 7, bits, "sama", count, 'r');
    EmbedDct24(second, 7, bits, "sama", count, 'r');
    EXPECT_TRUE(first.sameContent(second));
    EXPECT_FALSE(first.sameContent(host));
}

// 60 x 60 with B = 8: the last column and row of the 8 x 8 grid reach past the
// image; those blocks are never touched and consume no bit.
TEST(EmbedDct, BlocksPastTheEdgeStayUntouched) {
    ScopedBlockSize scope(8);
    Raster image = Uniform(60, 60, PixelFormat::Bit8, 100);
    const std::int32_t count = Capacity(60, 60, 8);  // 56: every flag set
    EmbedDct8(image, 5, std::string(count, '1'), "p", count);
    for (std::int32_t y = 0; y < 60; ++y) {
        for (std::int32_t x = 0; x < 60; ++x) {
            // Steps 0..55 cover columns 0..6; the blocks inside are rows 0..6 of them.
            const bool inside = x < 56 && y < 56;
            ASSERT_EQ(image.row(y)[x], inside ? 101 : 100) << x << "," << y;
        }
    }
}

TEST(EmbedDct, RefusalsLeaveTheImageUnchanged) {
    ScopedBlockSize scope(8);
    const Raster gray = Noise(16, 16, PixelFormat::Bit8, 6);
    const Raster colour = Noise(16, 16, PixelFormat::Bit24, 7);
    Raster g = gray;
    Raster c = colour;
    EXPECT_THROW(EmbedDct8(c, 5, "1111", "p", 4), RangeError);
    EXPECT_THROW(EmbedDct24(g, 5, "1111", "p", 4, 'r'), RangeError);
    EXPECT_THROW(EmbedDct24(c, 5, "1111", "p", 4, 'x'), RangeError);
    EXPECT_THROW(EmbedDct8(g, 5, "111", "p", 4), RangeError);    // fewer bits than blocks
    EXPECT_THROW(EmbedDct8(g, 5, "11111", "p", 5), RangeError);  // more blocks than the capacity
    BlockSize = 17;
    EXPECT_THROW(EmbedDct8(g, 5, "1", "p", 1), RangeError);
    EXPECT_TRUE(g.sameContent(gray));
    EXPECT_TRUE(c.sameContent(colour));
}

// Positions handed in by the caller are checked before any pixel changes: on
// the 60 x 60 image with B = 8, index 7 is the last column, index 56 the last
// band, and 64 is past the 8 x 8 grid.
TEST(EmbedDct, PositionsOffTheGridOrPastTheImageAreRefused) {
    const Raster host = Noise(60, 60, PixelFormat::Bit8, 3);
    const BlockGrid grid = BlockGrid::For(60, 60, 8);
    const std::vector<std::uint32_t> cases[] = {{0, 7}, {1, 56}, {63}, {2, 64}, {UINT32_MAX}};
    for (const auto& handled : cases) {
        for (const auto arithmetic : {detail::DctArithmetic::Fast, detail::DctArithmetic::Literal}) {
            SCOPED_TRACE("last position " + std::to_string(handled.back()));
            Raster image = host;
            EXPECT_THROW(detail::EmbedDctBlocks(image, grid, LayoutFor(image, 'b'), handled, "11", 5, arithmetic),
                         RangeError);
            EXPECT_TRUE(image.sameContent(host));
        }
    }
    // The positions HandledPositions gives write what the selection writes.
    const larik flags = SelectBlocks("p", grid.capacity, 20);
    const std::string bits(20, '1');
    Raster byFlags = host;
    Raster byPositions = host;
    EmbedDctBlocks(byFlags, grid, 'b', flags, bits, 5);
    EmbedDctBlocks(byPositions, grid, 'b', HandledPositions(grid, Walk::ColumnFirst, flags), bits, 5);
    EXPECT_TRUE(byPositions.sameContent(byFlags));
    EXPECT_FALSE(byPositions.sameContent(host));
}

// Whole images: the fast embedding writes exactly the bytes of the literal
// extended-precision one, for every block size, both formats, sizes that are
// and are not multiples of B, strengths across and beyond the usual range,
// and any number of threads.
struct ImageCase {
    std::int32_t width, height;
    int block;
    PixelFormat format;
    char channel;
};

TEST(EmbedDct, FastEqualsLiteralOnWholeImages) {
    const ImageCase cases[] = {
        {37, 29, 4, PixelFormat::Bit8, 'b'},  {64, 64, 4, PixelFormat::Bit24, 'r'},
        {60, 60, 8, PixelFormat::Bit8, 'b'},  {100, 100, 8, PixelFormat::Bit24, 'g'},
        {64, 48, 16, PixelFormat::Bit8, 'b'}, {40, 56, 16, PixelFormat::Bit24, 'b'},
    };
    std::mt19937 random(8);
    for (const auto& c : cases) {
        ScopedBlockSize scope(c.block);
        const std::int32_t capacity = Capacity(c.width, c.height, c.block);
        for (std::int32_t strength : {-20, 5, 12, 40, INT_MAX}) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " B=" + std::to_string(c.block) +
                         " strength=" + std::to_string(strength));
            const Raster host = testing::Textured(c.width, c.height, c.format, random());
            std::string bits(capacity, '0');
            for (auto& bit : bits) bit = "01x"[random() % 3];
            const std::string password = "kata" + std::to_string(random() % 100);
            const std::int32_t count = strength == 12 ? capacity / 2 : capacity;
            const ChannelLayout layout = LayoutFor(host, c.channel);
            const BlockGrid grid = BlockGrid::For(c.width, c.height, c.block);
            const larik flags = SelectBlocks(password, grid.capacity, count);
            for (const StoreMode store : {StoreMode::Saturate, StoreMode::Wrap}) {
                Raster literal = host;
                detail::EmbedDctBlocks(literal, grid, layout, flags, bits, strength, detail::DctArithmetic::Literal,
                                       store);
                EXPECT_FALSE(literal.sameContent(host));
                // One thread, and the block rows split over more threads than some images have rows.
                for (const int workers : {1, 3, 40}) {
                    Raster fast = host;
                    detail::EmbedDctBlocks(fast, grid, layout, flags, bits, strength, detail::DctArithmetic::Fast,
                                           store, workers);
                    ASSERT_TRUE(fast.sameContent(literal))
                        << "store " << StoreModeName(store) << ", " << workers << " workers";
                }
            }
        }
    }
}

}  // namespace
}  // namespace lumora
