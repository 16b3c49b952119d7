#include "adaptive/adaptive_embed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "adaptive_fixtures.h"
#include "core/blocks/block_walk.h"
#include "core/errors.h"
#include "core/blocks/keyed_generator.h"
#include "literal_adaptive.h"

namespace lumora {
namespace {

struct Shape {
    std::int32_t width, height, block;
};

// Sides that are multiples of B, sides that are not (grids that stop short of
// the image or reach past it), walks that revisit the bottom-right block,
// grids too small for any block, and block sizes other than 4, 8 and 16.
const Shape kShapes[] = {
    {64, 48, 8}, {64, 64, 4}, {96, 64, 16}, {100, 100, 8}, {60, 60, 8}, {37, 29, 4},  {200, 100, 8}, {300, 200, 16},
    {24, 16, 8}, {5, 5, 8},   {4, 4, 8},    {20, 12, 16},  {45, 31, 5}, {64, 64, 32}, {14, 9, 3},    {10, 6, 1},
};

TEST(EmbedAdaptive, MatchesTheLiteralComputation) {
    std::uint32_t seed = 1;
    for (const Shape& s : kShapes) {
        ScopedBlockSize size(s.block);
        const std::int32_t n = Capacity(s.width, s.height, s.block);
        for (const std::int32_t count : {0, std::min(n, 1), n / 3, n}) {
            for (const char channel : {'\0', 'r', 'g', 'b'}) {
                SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) +
                             " B=" + std::to_string(s.block) + " count=" + std::to_string(count) +
                             " channel=" + (channel ? std::string(1, channel) : "8-bit"));
                ++seed;
                const PixelFormat format = channel ? PixelFormat::Bit24 : PixelFormat::Bit8;
                const Raster host = testing::Textured(s.width, s.height, format, seed);
                const std::string bits = testing::RandomBits(static_cast<std::size_t>(count), seed);
                const std::string password = "blok" + std::to_string(seed);

                for (const StoreMode store : {StoreMode::Saturate, StoreMode::Wrap}) {
                    Raster expected = host;
                    testing::LiteralEmbed(expected, password, bits, LayoutFor(expected, channel ? channel : 'b'),
                                          store);
                    const std::uint32_t expectedState = KeyedGenerator;

                    Raster actual = host;
                    KeyedGenerator = 12345;  // whatever came before must not matter
                    if (channel) {
                        EmbedAdaptive24(actual, password, bits, channel, store);
                    } else {
                        EmbedAdaptive8(actual, password, bits, store);
                    }
                    EXPECT_TRUE(actual.sameContent(expected)) << "store " << StoreModeName(store);
                    EXPECT_EQ(KeyedGenerator, expectedState);
                }
            }
        }
    }
}

TEST(EmbedAdaptive24, ChangesOnlyTheChosenChannel) {
    ScopedBlockSize size(8);
    const Raster host = testing::Textured(64, 48, PixelFormat::Bit24, 7);
    const std::string bits = testing::RandomBits(30, 7);
    Raster marked = host;
    EmbedAdaptive24(marked, "blok", bits, 'g');

    int greenChanged = 0;
    for (int y = 0; y < host.height(); ++y) {
        for (int x = 0; x < host.width(); ++x) {
            EXPECT_EQ(marked.row(y)[3 * x], host.row(y)[3 * x]) << x << "," << y;
            EXPECT_EQ(marked.row(y)[3 * x + 2], host.row(y)[3 * x + 2]) << x << "," << y;
            greenChanged += marked.row(y)[3 * x + 1] != host.row(y)[3 * x + 1];
        }
    }
    EXPECT_GT(greenChanged, 0);

    // The green bytes change exactly as the 8-bit routine changes the green plane.
    Raster plane = testing::ChannelPlane(host, 'g');
    EmbedAdaptive8(plane, "blok", bits);
    EXPECT_TRUE(testing::ChannelPlane(marked, 'g').sameContent(plane));
}

TEST(EmbedAdaptive, RepeatRunsAreByteIdentical) {
    ScopedBlockSize size(4);
    const Raster host = testing::Textured(64, 64, PixelFormat::Bit8, 3);
    const std::string bits = testing::RandomBits(200, 3);
    Raster first = host;
    EmbedAdaptive8(first, "blok", bits);
    KeyedGenerator = 999;
    Raster second = host;
    EmbedAdaptive8(second, "blok", bits);
    EXPECT_TRUE(first.sameContent(second));
    EXPECT_FALSE(first.sameContent(host));
}

// The block positions of the selected walk steps, in walk order.
std::vector<BlockPos> SelectedBlocks(const Raster& image, std::string_view password, std::int32_t count) {
    const BlockGrid grid = BlockGrid::For(image.width(), image.height(), BlockSize);
    std::vector<BlockPos> blocks;
    ForEachHandledBlock(grid, Walk::RowFirst, SelectBlocks(password, grid.capacity, count),
                        [&](BlockPos p) { blocks.push_back(p); });
    return blocks;
}

// The blocks (top-left corners) in which marked differs from host.
std::set<std::pair<int, int>> ChangedBlocks(const Raster& host, const Raster& marked) {
    std::set<std::pair<int, int>> changed;
    for (int y = 0; y < host.height(); ++y) {
        for (int x = 0; x < host.width(); ++x) {
            if (host.row(y)[x] != marked.row(y)[x]) {
                changed.insert({x / BlockSize * BlockSize, y / BlockSize * BlockSize});
            }
        }
    }
    return changed;
}

TEST(EmbedAdaptive, WatermarkPasswordOnlyReordersTheBits) {
    ScopedBlockSize size(8);
    const Raster host = testing::Textured(96, 64, PixelFormat::Bit8, 11, testing::Texture::Midtones);
    const std::string bits = testing::RandomBits(40, 11);
    std::set<std::pair<int, int>> selected;
    for (const BlockPos p : SelectedBlocks(host, "blok", 40)) selected.insert({p.x, p.y});

    for (const char* watermarkPassword : {"satu", "dua", "tiga"}) {
        Raster marked = host;
        EmbedAdaptive8(marked, "blok", ScrambleBits(bits, watermarkPassword));
        const auto changed = ChangedBlocks(host, marked);
        EXPECT_TRUE(std::includes(selected.begin(), selected.end(), changed.begin(), changed.end()))
            << watermarkPassword;
        EXPECT_GT(changed.size(), selected.size() / 2) << watermarkPassword;
    }
}

TEST(EmbedAdaptive, BottomRightBlockTakesEveryLaterBit) {
    // 100 x 100, B = 8: n = 156, a 12 x 12 grid; steps 143..155 all rewrite
    // the block at (88, 88), each with the next bit.
    ScopedBlockSize size(8);
    const Raster host = testing::Textured(100, 100, PixelFormat::Bit8, 5, testing::Texture::Midtones);
    const std::int32_t n = Capacity(100, 100, 8);
    ASSERT_EQ(n, 156);
    const std::vector<BlockPos> visits = SelectedBlocks(host, "blok", n);
    ASSERT_EQ(visits.size(), 156u);
    for (std::size_t k = 143; k < 156; ++k) EXPECT_EQ(visits[k], (BlockPos{88, 88}));

    std::string bits(n, '1');
    Raster allOnes = host;
    EmbedAdaptive8(allOnes, "blok", bits);
    bits.back() = '0';
    Raster lastZero = host;
    EmbedAdaptive8(lastZero, "blok", bits);
    // Only the last rewrite of (88, 88) differs.
    EXPECT_EQ(ChangedBlocks(allOnes, lastZero), (std::set<std::pair<int, int>>{{88, 88}}));

    // The strip right of and below the grid is never touched.
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (x >= 96 || y >= 96) {
                EXPECT_EQ(allOnes.row(y)[x], host.row(y)[x]) << x << "," << y;
            }
        }
    }
}

TEST(EmbedAdaptive, BlocksPastTheImageAreLeftAloneAndTakeNoBit) {
    // 60 x 60, B = 8: the last block row and column reach 4 pixels past the image.
    ScopedBlockSize size(8);
    const Raster host = testing::Textured(60, 60, PixelFormat::Bit8, 9, testing::Texture::Midtones);
    const std::int32_t n = Capacity(60, 60, 8);
    Raster marked = host;
    EmbedAdaptive8(marked, "blok", std::string(n, '1'));
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            if (x >= 56 || y >= 56) {
                EXPECT_EQ(marked.row(y)[x], host.row(y)[x]) << x << "," << y;
            }
        }
    }
    // The first bit past a skipped step goes to the next inside block: with
    // every step selected, step 7 (x = 56) is skipped and step 8 (0, 8) gets bit 8.
    std::string bits(n, '1');
    bits[7] = '0';
    Raster zeroAtEight = host;
    EmbedAdaptive8(zeroAtEight, "blok", bits);
    const auto changed = ChangedBlocks(marked, zeroAtEight);
    EXPECT_TRUE(changed.count({0, 8}));
    EXPECT_FALSE(changed.count({48, 0}));
}

TEST(EmbedAdaptive, LeavesTheImageAloneWhenNothingIsSelected) {
    struct Case {
        const char* name;
        std::int32_t width, height, block;
        std::string bits;
    };
    const Case cases[] = {
        {"empty bit string", 32, 32, 8, ""},
        {"capacity 0, empty grid", 4, 4, 8, ""},
        {"capacity 0, grid of one block", 5, 5, 8, ""},
        {"block larger than the image", 12, 40, 16, "1"},  // n = 2, cols = 1: the block reaches past
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedBlockSize size(c.block);
        const Raster host = testing::Textured(c.width, c.height, PixelFormat::Bit8, 1);
        Raster marked = host;
        EmbedAdaptive8(marked, "blok", c.bits);
        EXPECT_TRUE(marked.sameContent(host));
    }
}

TEST(EmbedAdaptive, RefusesWhatItCannotEmbedAndLeavesTheImageAlone) {
    ScopedBlockSize size(8);
    const Raster gray = testing::Textured(32, 32, PixelFormat::Bit8, 2);
    const Raster color = testing::Textured(32, 32, PixelFormat::Bit24, 2);
    const std::string bits(5, '1');
    {
        Raster image = color;
        EXPECT_THROW(EmbedAdaptive8(image, "blok", bits), RangeError);
        EXPECT_TRUE(image.sameContent(color));
    }
    {
        Raster image = gray;
        EXPECT_THROW(EmbedAdaptive24(image, "blok", bits, 'g'), RangeError);
        EXPECT_TRUE(image.sameContent(gray));
    }
    {
        Raster image = color;
        EXPECT_THROW(EmbedAdaptive24(image, "blok", bits, 'x'), RangeError);
        EXPECT_TRUE(image.sameContent(color));
    }
    {
        // 17 bits into 16 blocks.
        Raster image = gray;
        EXPECT_THROW(EmbedAdaptive8(image, "blok", std::string(17, '1')), RangeError);
        EXPECT_TRUE(image.sameContent(gray));
    }
    {
        Raster image(32, 32, PixelFormat::Bit4);
        EXPECT_THROW(EmbedAdaptive8(image, "blok", bits), RangeError);
    }
}

// Positions handed in by the caller: the walk refuses one off the grid, one
// in an earlier band than the one before it, and one whose block reaches past
// the image (60 x 60, B = 8: index 7 is the last column, 56 the last band, 64
// is past the grid).
TEST(EmbedAdaptive, RefusesPositionsOffTheGridOutOfOrderOrPastTheImage) {
    const Raster host = testing::Textured(60, 60, PixelFormat::Bit8, 4);
    const BlockGrid grid = BlockGrid::For(60, 60, 8);
    const std::vector<std::uint32_t> cases[] = {{7}, {56}, {64}, {UINT32_MAX}, {9, 1}};
    for (const auto& positions : cases) {
        SCOPED_TRACE("last position " + std::to_string(positions.back()));
        Raster image = host;
        std::uint32_t generator = 1;
        EXPECT_THROW(EmbedAdaptiveBlocks(image, grid, 'b', positions, "11", generator), RangeError);
    }
    const BlockGrid wide = BlockGrid::For(12, 40, 16);  // the one column reaches past the image
    Raster narrow = testing::Textured(12, 40, PixelFormat::Bit8, 4);
    std::uint32_t generator = 1;
    EXPECT_THROW(EmbedAdaptiveBlocks(narrow, wide, 'b', std::vector<std::uint32_t>{0}, "1", generator), RangeError);
}

}  // namespace
}  // namespace lumora
