/*
 * Checks that SelectBlocksUnlessAll picks the same blocks as SelectBlocks, and leaves its
 * generator argument untouched only when every block of a non-empty set is selected.
 */
#include "core/selected_bits.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/keyed_generator.h"

namespace lumora {
namespace {

// The full-capacity shortcut selects what the draws select, and draws only
// below full capacity.
TEST(SelectedBits, FullCapacityIsSelectedWithoutDrawing) {
    for (const std::int32_t n : {1, 7, 64, 1000}) {
        for (const std::int32_t count : {0, 1, n / 2, n - 1, n}) {
            SCOPED_TRACE("n=" + std::to_string(n) + " count=" + std::to_string(count));
            // Both start at 5, so a generator that was never written still reads 5 afterwards; for
            // n = 1, n / 2 is 0, so count 0 is tried twice there.
            std::uint32_t drawn = 5;
            std::uint32_t skipped = 5;
            const larik expected = SelectBlocks("kunci", n, count, drawn);
            EXPECT_EQ(SelectBlocksUnlessAll("kunci", n, count, skipped), expected);
            EXPECT_EQ(skipped, count == n && n > 0 ? 5u : drawn);
        }
    }
    std::uint32_t generator = 0;
    // A count above the number of blocks is refused.
    EXPECT_THROW(SelectBlocksUnlessAll("kunci", 3, 4, generator), RangeError);
}

}  // namespace
}  // namespace lumora
