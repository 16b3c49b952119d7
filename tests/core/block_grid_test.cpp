/*
 * Checks BlockGrid geometry against tabled sizes, the tie-to-even rounding, the order in which
 * column-first and row-first walks visit positions, and the edges: blocks that stick out are never
 * handled, row-first steps past the grid repeat the last block, and AllBitsPlaced and
 * PlacedPositions tell whether a keyed selection lands wholly inside. The last test writes and
 * reads one channel of a block in a 24-bit raster.
 */
#include "core/blocks/block_grid.h"

#include <gtest/gtest.h>

#include "core/blocks/block_sums.h"
#include "core/blocks/block_walk.h"
#include "core/errors.h"

namespace lumora {
namespace {

struct CapacityCase {
    std::int32_t width, height, block, capacity, cols, rows;
};

// Every row agrees with rounding width times height over B squared for capacity and each side over
// B for cols and rows, ties to even: 100 x 100 at 8 gives 156.25 to 156 and 12.5 to 12, 60 x 60
// gives 7.5 to 8, and 4 x 4 gives 0.5 to 0.
TEST(BlockGrid, CapacityAndGridTable) {
    const CapacityCase cases[] = {
        {512, 512, 8, 4096, 64, 64},  {640, 480, 16, 1200, 40, 30}, {100, 100, 8, 156, 12, 12}, {60, 60, 8, 56, 8, 8},
        {800, 600, 16, 1875, 50, 38}, {300, 200, 16, 234, 19, 12},  {4, 4, 8, 0, 0, 0},         {5, 5, 8, 0, 1, 1},
    };
    for (const auto& c : cases) {
        const BlockGrid g = BlockGrid::For(c.width, c.height, c.block);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " B=" + std::to_string(c.block));
        EXPECT_EQ(g.capacity, c.capacity);
        EXPECT_EQ(g.cols, c.cols);
        EXPECT_EQ(g.rows, c.rows);
    }
}

TEST(BlockGrid, RoundsTiesToEven) {
    EXPECT_EQ(RoundQuotient(15, 2), 8);   // 7.5
    EXPECT_EQ(RoundQuotient(25, 2), 12);  // 12.5
    EXPECT_EQ(RoundQuotient(13, 2), 6);   // 6.5
    EXPECT_EQ(RoundQuotient(75, 2), 38);  // 37.5
}

// Lists the position of every step of the walk, in step order.
std::vector<BlockPos> Walked(const BlockGrid& g, Walk walk) {
    std::vector<BlockPos> out;
    for (std::int64_t j = 0; j < g.steps(walk); ++j) out.push_back(g.position(walk, j));
    return out;
}

TEST(BlockGrid, BothWalksOn16x24) {
    const BlockGrid g = BlockGrid::For(16, 24, 8);
    // BlockPos is x then y: column first keeps x at 0 while y steps down the 3 rows, and row first
    // crosses the 2 columns before moving down.
    EXPECT_EQ(Walked(g, Walk::ColumnFirst), (std::vector<BlockPos>{{0, 0}, {0, 8}, {0, 16}, {8, 0}, {8, 8}, {8, 16}}));
    EXPECT_EQ(Walked(g, Walk::RowFirst), (std::vector<BlockPos>{{0, 0}, {8, 0}, {0, 8}, {8, 8}, {0, 16}, {8, 16}}));
}

TEST(BlockGrid, Walks512) {
    const BlockGrid g = BlockGrid::For(512, 512, 8);
    EXPECT_EQ(g.position(Walk::ColumnFirst, 1), (BlockPos{0, 8}));
    EXPECT_EQ(g.position(Walk::ColumnFirst, 63), (BlockPos{0, 504}));
    EXPECT_EQ(g.position(Walk::ColumnFirst, 64), (BlockPos{8, 0}));
    EXPECT_EQ(g.position(Walk::RowFirst, 63), (BlockPos{504, 0}));
    EXPECT_EQ(g.position(Walk::RowFirst, 64), (BlockPos{0, 8}));
}

TEST(BlockGrid, RowFirstStaysAtBottomRightOn100x100) {
    const BlockGrid g = BlockGrid::For(100, 100, 8);
    // Capacity 156 exceeds the 12 x 12 = 144 positions, so row first has 12 more steps than column
    // first.
    ASSERT_EQ(g.steps(Walk::RowFirst), 156);
    ASSERT_EQ(g.steps(Walk::ColumnFirst), 144);
    // From step 143, the last position, onward every step stays at x = y = 88, whose block ends at
    // 96, inside the 100-pixel sides.
    for (std::int64_t j = 143; j < 156; ++j) EXPECT_EQ(g.position(Walk::RowFirst, j), (BlockPos{88, 88}));
}

TEST(BlockGrid, BlocksPastTheEdgeAreNeverHandled) {
    // 60 x 60, B = 8: an 8 x 8 grid whose last row and column stick out by 4.
    const BlockGrid g = BlockGrid::For(60, 60, 8);
    const larik all(g.capacity, 1);
    int handled = 0;
    ForEachHandledBlock(g, Walk::ColumnFirst, all, [&](BlockPos p) {
        EXPECT_TRUE(p.x + 8 <= 60 && p.y + 8 <= 60);
        ++handled;
    });
    // Steps 0..55 are flagged; columns 0..6 hold 7 inside blocks each.
    EXPECT_EQ(handled, 7 * 7);

    // An empty grid handles nothing.
    const BlockGrid empty = BlockGrid::For(4, 4, 8);
    // The flags are longer than the zero capacity, and still no block is visited.
    ForEachHandledBlock(empty, Walk::RowFirst, larik(3, 1), [&](BlockPos) { ADD_FAILURE(); });
}

TEST(BlockGrid, PlacementCheck) {
    // Sides that are multiples of B always place every bit.
    const BlockGrid square = BlockGrid::For(64, 48, 8);
    EXPECT_TRUE(AllBitsPlaced(square, Walk::ColumnFirst, "pw", square.capacity));
    EXPECT_TRUE(AllBitsPlaced(square, Walk::RowFirst, "pw", square.capacity));
    EXPECT_TRUE(AllBitsPlaced(square, Walk::RowFirst, "pw", 0));
    // One bit more than capacity cannot be placed, even on an exact grid.
    EXPECT_FALSE(AllBitsPlaced(square, Walk::RowFirst, "pw", square.capacity + 1));

    // 100 x 100, B = 8: the full capacity cannot be placed by either walk.
    const BlockGrid odd = BlockGrid::For(100, 100, 8);
    // 156 bits but only 144 blocks, and the row-first steps past 143 all reuse one block.
    EXPECT_FALSE(AllBitsPlaced(odd, Walk::ColumnFirst, "pw", odd.capacity));
    EXPECT_FALSE(AllBitsPlaced(odd, Walk::RowFirst, "pw", odd.capacity));

    // 60 x 60: the selection decides; a selection that avoids the outer strip passes.
    const BlockGrid partial = BlockGrid::For(60, 60, 8);
    int passing = 0;
    for (char c = 'a'; c <= 'z'; ++c) {
        const std::string password(1, c);
        // Each one-letter password selects 3 of the 56 positions; the check must pass exactly when
        // all 3 fall inside, and only then does PlacedPositions return the handled positions.
        const larik flags = SelectBlocks(password, partial.capacity, 3);
        int inside = 0;
        ForEachHandledBlock(partial, Walk::ColumnFirst, flags, [&](BlockPos) { ++inside; });
        EXPECT_EQ(AllBitsPlaced(partial, Walk::ColumnFirst, password, 3), inside == 3);
        const auto placed = PlacedPositions(partial, Walk::ColumnFirst, flags, 3);
        ASSERT_EQ(placed.has_value(), inside == 3);
        if (placed) {
            EXPECT_EQ(*placed, HandledPositions(partial, Walk::ColumnFirst, flags));
        }
        passing += inside == 3;
    }
    // At least one password must land wholly inside, so the passing branch is exercised.
    EXPECT_GT(passing, 0);
}

TEST(BlockGrid, ReadsAndWritesOneChannel) {
    Raster image(8, 4, PixelFormat::Bit24);
    const ChannelLayout green = LayoutFor(image, 'g');
    std::vector<std::int64_t> values(16);
    for (int i = 0; i < 16; ++i) values[i] = 250 + i;  // wraps past 255
    // Writes a 4 x 4 block at x = 4 into the middle byte, offset 3x + 1, of each pixel and nowhere
    // else.
    WriteBlock(image, {4, 0}, 4, green, values.data());
    for (int y = 0; y < 4; ++y) {
        const auto row = image.row(y);
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(row[3 * x], 0);
            EXPECT_EQ(row[3 * x + 2], 0);
            // For example, row 3 at x = 7 gives 250 + 12 + 3 = 265, stored as 9.
            const int expected = x >= 4 ? (250 + y * 4 + (x - 4)) % 256 : 0;
            EXPECT_EQ(row[3 * x + 1], expected);
        }
    }
    std::vector<std::int32_t> back(16);
    ReadBlock(image, {4, 0}, 4, green, back.data());
    EXPECT_EQ(back[0], 250);
    EXPECT_EQ(back[15], (250 + 15) % 256);
    // A block at row 2 would reach row 5 of a 4-row image.
    EXPECT_THROW(ReadBlock(image, {4, 2}, 4, green, back.data()), RangeError);
    EXPECT_THROW(LayoutFor(Raster(2, 2, PixelFormat::Bit4), 'b'), RangeError);
}

}  // namespace
}  // namespace lumora
