#include "core/blocks/block_walk.h"

#include <gtest/gtest.h>

#include "core/blocks/block_sums.h"
#include "core/errors.h"
#include "core/blocks/keyed_generator.h"
#include "tests/support/test_images.h"

namespace lumora {
namespace {

// The full-capacity shortcut walks to what the draws select, and draws only
// below full capacity; grids whose sizes are not multiples of the block have
// blocks past the edge and, row first, steps past the grid.
TEST(SelectedBits, FullCapacityIsSelectedWithoutDrawing) {
    struct Shape {
        std::int32_t width, height, block;
    };
    for (const Shape shape :
         {Shape{8, 8, 8}, Shape{20, 20, 8}, Shape{60, 20, 8}, Shape{108, 92, 8}, Shape{250, 260, 4}}) {
        const BlockGrid grid = BlockGrid::For(shape.width, shape.height, shape.block);
        const std::int32_t n = grid.capacity;
        for (const Walk walk : {Walk::ColumnFirst, Walk::RowFirst}) {
            for (const std::int32_t count : {0, 1, n / 2, n - 1, n}) {
                SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) +
                             " count=" + std::to_string(count) + (walk == Walk::RowFirst ? " row first" : ""));
                std::uint32_t drawn = 5;
                std::uint32_t skipped = 5;
                const std::vector<std::uint32_t> expected =
                    HandledPositions(grid, walk, SelectBlocks("kunci", n, count, drawn));
                EXPECT_EQ(SelectedPositions("kunci", grid, walk, count, skipped), expected);
                EXPECT_EQ(skipped, count == n && n > 0 ? 5u : drawn);
            }
        }
    }
    std::uint32_t generator = 0;
    EXPECT_THROW(SelectedPositions("kunci", BlockGrid::For(16, 8, 8), Walk::RowFirst, 3, generator), RangeError);
}

// At full capacity the bits are read without storing the walk; they must be
// the bits of the drawn selection's stored walk, block by block, on grids with
// blocks past the edge and row-first steps past the grid.
TEST(SelectedBits, FullCapacityReadsTheBitsOfTheDrawnSelection) {
    struct Shape {
        std::int32_t width, height, block;
    };
    for (const auto& [shape, format] :
         {std::pair{Shape{20, 20, 8}, PixelFormat::Bit24}, std::pair{Shape{108, 92, 8}, PixelFormat::Bit24},
          std::pair{Shape{250, 260, 4}, PixelFormat::Bit24}, std::pair{Shape{250, 260, 4}, PixelFormat::Bit8},
          std::pair{Shape{100, 76, 16}, PixelFormat::Bit8}}) {
        const Raster source = testing::Textured(shape.width, shape.height, format, 4);
        const Raster marked = testing::Textured(shape.width, shape.height, format, 5);
        const BlockGrid grid = BlockGrid::For(shape.width, shape.height, shape.block);
        const ChannelLayout layout = LayoutFor(source, 'g');
        for (const Walk walk : {Walk::ColumnFirst, Walk::RowFirst}) {
            SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) +
                         (format == PixelFormat::Bit8 ? " 8-bit" : "") + (walk == Walk::RowFirst ? " row first" : ""));
            std::uint32_t generator = 5;
            const std::vector<std::uint32_t> walked =
                HandledPositions(grid, walk, SelectBlocks("kunci", grid.capacity, grid.capacity, generator));
            std::vector<std::uint8_t> handled(static_cast<std::size_t>(grid.positions()), 0);
            for (const std::uint32_t i : walked) handled[i] = 1;
            const std::vector<std::uint8_t> larger = CompareBlockSums(marked, source, grid, layout, handled);
            std::string expected;
            for (const std::uint32_t i : walked) expected += larger[i] != 0 ? '1' : '0';
            EXPECT_EQ(ReadSelectedBits(marked, source, grid, walk, layout, "kunci", grid.capacity, generator),
                      expected);
        }
    }
}

}  // namespace
}  // namespace lumora
