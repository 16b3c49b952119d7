/*
 * Checks the bulk block-sum routines against a slow reference that reads each block with ReadBlock
 * and adds its samples. RandomPair makes a source and a slightly altered copy, RandomMarks flags
 * inside blocks by grid index row by row, and each comparison runs on both the Fastest and the
 * Portable path, which must agree exactly. Further tests cover the three-channel summed layout,
 * the walk order of HandledPositions, strict comparison on equal sums, and the RangeError cases.
 */
#include "core/blocks/block_sums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/blocks/block_walk.h"
#include "core/errors.h"

namespace lumora {
namespace {

// A random source and a watermarked copy differing by small steps in some
// samples, so that larger, smaller and equal block sums all occur.
struct ImagePair {
    Raster source;
    Raster marked;
};

// Each byte is uniform over 0..255; about 3 in 100 are then shifted by -2..2 in the copy, a zero
// step leaving some unchanged, and clamped back into a byte.
ImagePair RandomPair(std::int32_t width, std::int32_t height, PixelFormat format, std::mt19937& rng) {
    ImagePair pair{Raster(width, height, format), Raster(width, height, format)};
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> step(-2, 2);
    std::uniform_int_distribution<int> touched(0, 99);
    auto source = pair.source.pixels();
    auto marked = pair.marked.pixels();
    for (std::size_t i = 0; i < source.size(); ++i) {
        const int value = byte(rng);
        source[i] = static_cast<std::uint8_t>(value);
        const int changed = touched(rng) < 3 ? value + step(rng) : value;
        marked[i] = static_cast<std::uint8_t>(std::clamp(changed, 0, 255));
    }
    return pair;
}

// Handled marks on blocks lying wholly inside, each with chance `percent`.
std::vector<std::uint8_t> RandomMarks(const BlockGrid& grid, int percent, std::mt19937& rng) {
    // One mark per grid position, indexed r times cols plus c row by row whatever the walk; blocks
    // reaching past the edge stay 0, since the routines reject them when marked.
    std::vector<std::uint8_t> handled(static_cast<std::size_t>(grid.positions()), 0);
    std::uniform_int_distribution<int> draw(0, 99);
    for (std::int32_t r = 0; r < grid.rows; ++r) {
        for (std::int32_t c = 0; c < grid.cols; ++c) {
            if (grid.inside(BlockPos{c * grid.block, r * grid.block}) && draw(rng) < percent) {
                handled[static_cast<std::size_t>(r) * grid.cols + c] = 1;
            }
        }
    }
    return handled;
}

// Reference sum of one channel over a block, read sample by sample into a B x B buffer.
std::int64_t SumOf(const Raster& image, BlockPos pos, int block, ChannelLayout layout) {
    std::vector<std::int32_t> samples(static_cast<std::size_t>(block) * block);
    ReadBlock(image, pos, block, layout, samples.data());
    std::int64_t sum = 0;
    for (const std::int32_t s : samples) sum += s;
    return sum;
}

TEST(BlockSums, BothPathsMatchTheBlockByBlockSums) {
    // A fixed seed keeps the images and marks the same on every run.
    std::mt19937 rng(20261214);
    struct Case {
        PixelFormat format;
        char channel;
    };
    const Case layouts[] = {
        {PixelFormat::Bit8, 'b'}, {PixelFormat::Bit24, 'b'}, {PixelFormat::Bit24, 'g'}, {PixelFormat::Bit24, 'r'}};
    // Sizes leave partial blocks at the right and bottom edges; 2% marks read
    // bands block by block, 50% and 100% read them row by row.
    for (const Case& layoutCase : layouts) {
        for (const int block : {4, 8, 16}) {
            for (const int percent : {2, 50, 100}) {
                // 317 and 141 are multiples of none of 4, 8 and 16; at B = 8, for instance, 317 /
                // 8 = 39.6 rounds to 40 columns, the last spanning x 312..319 past the 317-pixel
                // edge.
                const ImagePair pair = RandomPair(317, 141, layoutCase.format, rng);
                const BlockGrid grid = BlockGrid::For(317, 141, block);
                const ChannelLayout layout = LayoutFor(pair.source, layoutCase.channel);
                const std::vector<std::uint8_t> handled = RandomMarks(grid, percent, rng);
                SCOPED_TRACE(std::to_string(BitsPerPixel(layoutCase.format)) + " bit, channel " + layoutCase.channel +
                             ", B=" + std::to_string(block) + ", " + std::to_string(percent) + "% marked");

                const auto fastest =
                    CompareBlockSums(pair.marked, pair.source, grid, layout, handled, BlockSumPath::Fastest);
                const auto portable =
                    CompareBlockSums(pair.marked, pair.source, grid, layout, handled, BlockSumPath::Portable);
                // The two paths must give the same flags before either is checked against the
                // reference.
                ASSERT_EQ(fastest, portable);
                int ones = 0;
                for (std::int32_t r = 0; r < grid.rows; ++r) {
                    for (std::int32_t c = 0; c < grid.cols; ++c) {
                        const std::size_t i = static_cast<std::size_t>(r) * grid.cols + c;
                        const BlockPos pos{c * block, r * block};
                        // A block reads 1 only when it is marked and its sum in the copy is
                        // strictly larger; unmarked blocks read 0 whatever their sums.
                        const bool expected = handled[i] != 0 && SumOf(pair.marked, pos, block, layout) >
                                                                     SumOf(pair.source, pos, block, layout);
                        ASSERT_EQ(fastest[i], expected ? 1 : 0) << "block " << c << ", " << r;
                        ones += expected;
                    }
                }
                // With every inside block marked, at least one must read 1, so the check is not
                // passed by all zeros alone.
                if (percent == 100) {
                    EXPECT_GT(ones, 0);
                }
            }
        }
    }
}

// The luminance reading compares the sum of the three channels: each block's
// difference is the three channels' differences added (which may cancel), on
// both paths and both entry points. An 8-bit image has the one channel.
TEST(BlockSums, TheSummedLayoutAddsTheThreeChannels) {
    std::mt19937 rng(29);
    for (const int block : {4, 8, 16}) {
        SCOPED_TRACE("B=" + std::to_string(block));
        const ImagePair pair = RandomPair(317, 141, PixelFormat::Bit24, rng);
        const BlockGrid grid = BlockGrid::For(317, 141, block);
        // For a 24-bit raster the luminance read layout is summed over the three channels.
        const ChannelLayout summed = ReadLayoutFor(pair.source, kLumaChannel);
        ASSERT_TRUE(summed.summed);
        const std::vector<std::uint8_t> handled = RandomMarks(grid, 50, rng);
        std::vector<std::int32_t> expected(handled.size(), 0);
        for (const char channel : {'b', 'g', 'r'}) {
            const auto one = BlockSumDifferences(pair.marked, pair.source, grid, LayoutFor(pair.source, channel),
                                                 handled, BlockSumPath::Portable);
            // The expected difference per position is the three single-channel differences from
            // the portable path, added.
            for (std::size_t i = 0; i < one.size(); ++i) expected[i] += one[i];
        }
        for (const BlockSumPath path : {BlockSumPath::Fastest, BlockSumPath::Portable}) {
            EXPECT_EQ(BlockSumDifferences(pair.marked, pair.source, grid, summed, handled, path), expected);
        }
        // This entry takes no marks and is checked only at positions whose block lies wholly
        // inside.
        const auto inside = InsideBlockSumDifferences(pair.marked, pair.source, grid, summed);
        for (std::int32_t r = 0; r < grid.rows; ++r) {
            for (std::int32_t c = 0; c < grid.cols; ++c) {
                const BlockPos pos{c * block, r * block};
                if (!grid.inside(pos)) continue;
                std::int64_t sum = 0;
                for (const char channel : {'b', 'g', 'r'}) {
                    const ChannelLayout layout = LayoutFor(pair.source, channel);
                    sum += SumOf(pair.marked, pos, block, layout) - SumOf(pair.source, pos, block, layout);
                }
                ASSERT_EQ(inside[static_cast<std::size_t>(r) * grid.cols + c], sum) << "block " << c << ", " << r;
            }
        }
    }
    const Raster grey(8, 8, PixelFormat::Bit8);
    EXPECT_FALSE(ReadLayoutFor(grey, kLumaChannel).summed);
}

TEST(BlockSums, HandledPositionsFollowTheWalk) {
    struct Shape {
        std::int32_t width, height, block;
    };
    // Partial edge blocks, more row-first steps than positions (100 x 100 at
    // 8), and a grid with no column at all.
    const Shape shapes[] = {{100, 100, 8}, {60, 60, 8}, {317, 141, 4}, {317, 141, 16}, {30, 20, 8}, {1, 1000, 4}};
    for (const Shape& shape : shapes) {
        const BlockGrid grid = BlockGrid::For(shape.width, shape.height, shape.block);
        for (const Walk walk : {Walk::ColumnFirst, Walk::RowFirst}) {
            // Once at full capacity and once at a third of it.
            for (const std::int32_t count : {grid.capacity, grid.capacity / 3}) {
                const larik flags = SelectBlocks("kunci", grid.capacity, count);
                std::vector<std::uint32_t> expected;
                ForEachHandledBlock(grid, walk, flags, [&](BlockPos pos) {
                    // Each visited block's row-major index, (y / B) times cols plus x / B, kept in
                    // the order the walk visits them.
                    expected.push_back(
                        static_cast<std::uint32_t>((pos.y / grid.block) * grid.cols + pos.x / grid.block));
                });
                SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) +
                             " B=" + std::to_string(shape.block) + " count " + std::to_string(count));
                // HandledPositions must give the same indices in the same order.
                EXPECT_EQ(HandledPositions(grid, walk, flags), expected);
            }
        }
    }
}

TEST(BlockSums, EqualSumsReadZero) {
    std::mt19937 rng(7);
    const ImagePair pair = RandomPair(64, 64, PixelFormat::Bit24, rng);
    const BlockGrid grid = BlockGrid::For(64, 64, 8);
    const std::vector<std::uint8_t> all(static_cast<std::size_t>(grid.positions()), 1);
    for (const BlockSumPath path : {BlockSumPath::Fastest, BlockSumPath::Portable}) {
        // Comparing an image with itself gives equal sums everywhere, and equal must read 0 since
        // a block reads 1 only when strictly larger.
        const auto larger = CompareBlockSums(pair.source, pair.source, grid, LayoutFor(pair.source, 'g'), all, path);
        EXPECT_EQ(larger, std::vector<std::uint8_t>(all.size(), 0));
    }
}

TEST(BlockSums, RejectsBlocksPastTheEdgeAndMismatchedImages) {
    std::mt19937 rng(11);
    const ImagePair pair = RandomPair(30, 20, PixelFormat::Bit8, rng);
    const BlockGrid grid = BlockGrid::For(30, 20, 8);  // 4 x 2 positions; the last column reaches past
    const ChannelLayout layout = LayoutFor(pair.source, 'b');
    // Eight marks: 30 / 8 = 3.75 rounds to 4 columns and 20 / 8 = 2.5 ties to 2 rows.
    std::vector<std::uint8_t> handled(static_cast<std::size_t>(grid.positions()), 0);
    handled[3] = 1;  // column 3 spans x 24..31 of a 30-pixel row
    // The call without a path argument and the portable path both reject the mark on the
    // overhanging column.
    EXPECT_THROW(CompareBlockSums(pair.marked, pair.source, grid, layout, handled), RangeError);
    EXPECT_THROW(CompareBlockSums(pair.marked, pair.source, grid, layout, handled, BlockSumPath::Portable), RangeError);

    const Raster other(31, 20, PixelFormat::Bit8);
    const std::vector<std::uint8_t> none(handled.size(), 0);
    // A source one pixel wider than the copy is refused even with no block marked.
    EXPECT_THROW(CompareBlockSums(pair.marked, other, grid, layout, none), RangeError);
    // Three marks against eight positions is refused as well.
    EXPECT_THROW(CompareBlockSums(pair.marked, pair.source, grid, layout, std::vector<std::uint8_t>(3, 0)), RangeError);
}

}  // namespace
}  // namespace lumora
