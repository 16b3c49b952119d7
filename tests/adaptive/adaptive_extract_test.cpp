/*
 * Tests the adaptive extractor, which reads bits back by comparing a marked raster with its
 * unmarked source over the blocks chosen by the selection password, then unscrambles them with the
 * watermark password. Each test first marks an image with EmbedAdaptive8 or EmbedAdaptive24 using
 * the selection password "blok" and bits scrambled with a watermark password, then checks
 * extraction. The checks cover agreement with a literal reference computation, round trips, and
 * images that differ nowhere or only in flat blocks. They also cover a wrong watermark password,
 * zero or negative counts, and RangeError for mismatched sizes, formats, channels or counts.
 */
#include "adaptive/adaptive_extract.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "adaptive/adaptive_embed.h"
#include "adaptive_fixtures.h"
#include "core/blocks/block_walk.h"
#include "core/errors.h"
#include "core/blocks/keyed_generator.h"
#include "literal_adaptive.h"

namespace lumora {
namespace {

// Extraction must return the same bits as the literal reference for every shape, count and
// channel. It must also leave KeyedGenerator in the state the reference leaves, so a later caller
// sees no difference.
TEST(ExtractAdaptive, MatchesTheLiteralComputation) {
    struct Shape {
        std::int32_t width, height, block;
    };
    // The wide images with n/40 bits select a few blocks per block row, which
    // are read one by one; denser selections are read a block row at a time.
    const Shape shapes[] = {{64, 48, 8},   {64, 64, 4},   {96, 64, 16},  {100, 100, 8}, {60, 60, 8},
                            {37, 29, 4},   {200, 100, 8}, {5, 5, 8},     {45, 31, 5},   {64, 64, 32},
                            {1024, 64, 4}, {1024, 64, 8}, {2048, 64, 16}};
    std::uint32_t seed = 100;
    for (const Shape& s : shapes) {
        ScopedBlockSize size(s.block);
        const std::int32_t n = Capacity(s.width, s.height, s.block);
        // Counts range from nothing and a single bit, through a sparse n/40 and a half selection,
        // to every walk step.
        for (const std::int32_t count : {0, std::min(n, 1), n / 40, n / 2, n}) {
            for (const char channel : {'\0', 'r', 'g', 'b'}) {
                SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) +
                             " B=" + std::to_string(s.block) + " count=" + std::to_string(count) +
                             " channel=" + (channel ? std::string(1, channel) : "8-bit"));
                ++seed;
                const PixelFormat format = channel ? PixelFormat::Bit24 : PixelFormat::Bit8;
                const Raster source = testing::Textured(s.width, s.height, format, seed);
                const std::string bits = testing::RandomBits(static_cast<std::size_t>(count), seed);
                Raster marked = source;
                // Scrambling before embedding means the extractor must unscramble with the same
                // "tanda" to give back bits in payload order.
                const std::string scrambled = ScrambleBits(bits, "tanda");
                channel ? EmbedAdaptive24(marked, "blok", scrambled, channel)
                        : EmbedAdaptive8(marked, "blok", scrambled);

                const std::string expected = testing::LiteralExtract(source, marked, "tanda", "blok", count,
                                                                     LayoutFor(source, channel ? channel : 'b'));
                // The state after the reference run is kept and compared once ExtractAdaptive has
                // run from that state.
                const std::uint32_t expectedState = KeyedGenerator;
                const std::string actual = channel ? ExtractAdaptive24(source, marked, "tanda", "blok", count, channel)
                                                   : ExtractAdaptive8(source, marked, "tanda", "blok", count);
                EXPECT_EQ(actual, expected);
                EXPECT_EQ(KeyedGenerator, expectedState);
            }
        }
    }
}

// Where bit j of the payload goes among the blocks: the position ScrambleBits moves it to.
std::vector<std::size_t> ScrambledPositions(std::size_t length, std::string_view password) {
    std::vector<std::size_t> positions;
    // Each pass scrambles a string with a single '1' at j and records where that '1' lands. For
    // example, if ScrambleBits sends bit 0 of a 3-bit string to index 2, then positions[0] is 2.
    // The cost grows with the square of the length.
    for (std::size_t j = 0; j < length; ++j) {
        std::string oneHot(length, '0');
        oneHot[j] = '1';
        positions.push_back(ScrambleBits(oneHot, password).find('1'));
    }
    return positions;
}

// A textured midtone image keeps samples away from 0 and 255, so a block either moves in the
// direction of its bit or stays put. That lets each decoded bit be checked against its block's
// measured change.
TEST(ExtractAdaptive, RoundTripReturnsEveryBitWhoseBlockMoved) {
    // No sample of this image can wrap, and every bit has a block of its own.
    for (const int block : {4, 8, 16}) {
        SCOPED_TRACE("B=" + std::to_string(block));
        ScopedBlockSize size(block);
        const Raster source = testing::Textured(128, 96, PixelFormat::Bit8, static_cast<std::uint32_t>(block),
                                                testing::Texture::Midtones);
        const std::int32_t n = Capacity(128, 96, block);
        const std::int32_t count = std::min(n, 300);
        const std::string bits = testing::RandomBits(static_cast<std::size_t>(count), 77);
        Raster marked = source;
        EmbedAdaptive8(marked, "blok", ScrambleBits(bits, "tanda"));
        const std::string decoded = ExtractAdaptive8(source, marked, "tanda", "blok", count);
        ASSERT_EQ(decoded.size(), bits.size());

        const BlockGrid grid = BlockGrid::For(128, 96, block);
        std::vector<std::int64_t> moved;  // marked sum - source sum, per carrying block in walk order
        const ChannelLayout layout = LayoutFor(source, 'b');
        // The callback runs once per selected walk step in walk order, so moved[k] belongs to the
        // k-th carried bit after scrambling.
        ForEachHandledBlock(grid, Walk::RowFirst, SelectBlocks("blok", n, count), [&](BlockPos p) {
            moved.push_back(testing::BlockSum(marked, p, layout) - testing::BlockSum(source, p, layout));
        });
        const std::vector<std::size_t> positions = ScrambledPositions(bits.size(), "tanda");
        int unmoved = 0;
        for (std::size_t j = 0; j < bits.size(); ++j) {
            // The delta of the block that actually carried payload bit j, found through its
            // scrambled index.
            const std::int64_t delta = moved[positions[j]];
            if (bits[j] == '0') {
                EXPECT_LE(delta, 0) << "bit " << j;  // a 0 never raises the mean
            }
            // A block whose sum changed must decode to the embedded bit. One that did not change
            // reads '0' whatever was embedded.
            if (delta != 0) {
                EXPECT_EQ(decoded[j], bits[j]) << "bit " << j;
            } else {
                EXPECT_EQ(decoded[j], '0') << "bit " << j;
                ++unmoved;
            }
        }
        // Flat blocks and blocks whose only noise draws were 0 stay put; they are few.
        EXPECT_LT(unmoved, count / 5);
    }
}

// With source and marked equal, every block difference is zero, so all 50 bits read '0'.
TEST(ExtractAdaptive, IdenticalImagesReadOnlyZeros) {
    ScopedBlockSize size(8);
    const Raster image = testing::Textured(64, 64, PixelFormat::Bit24, 4);
    EXPECT_EQ(ExtractAdaptive24(image, image, "tanda", "blok", 50, 'r'), std::string(50, '0'));
}

// In a flat block of 90, Max equals 90 and no noise is drawn, so a 1 leaves the image unchanged
// and the extractor reads 0.
TEST(ExtractAdaptive, FlatBlockCarryingAOneReadsZero) {
    ScopedBlockSize size(8);
    const Raster flat = testing::Gray(64, 64, [](int, int) { return 90; });
    Raster marked = flat;
    EmbedAdaptive8(marked, "blok", std::string(64, '1'));
    EXPECT_TRUE(marked.sameContent(flat));
    EXPECT_EQ(ExtractAdaptive8(flat, marked, "tanda", "blok", 64), std::string(64, '0'));
}

// The per-block readings do not depend on the watermark password; only the unscramble permutation
// does. So the wrong password keeps the number of ones but changes their order.
TEST(ExtractAdaptive, WrongWatermarkPasswordGivesTheSameOnesInAnotherOrder) {
    ScopedBlockSize size(8);
    const Raster source = testing::Textured(96, 96, PixelFormat::Bit8, 21, testing::Texture::Midtones);
    const std::string bits = testing::RandomBits(100, 21);
    Raster marked = source;
    EmbedAdaptive8(marked, "blok", ScrambleBits(bits, "benar"));
    const std::string right = ExtractAdaptive8(source, marked, "benar", "blok", 100);
    const std::string wrong = ExtractAdaptive8(source, marked, "salah", "blok", 100);
    EXPECT_EQ(std::count(wrong.begin(), wrong.end(), '1'), std::count(right.begin(), right.end(), '1'));
    EXPECT_NE(wrong, right);
}

TEST(ExtractAdaptive, WideImageYieldsCountBitsFromBothHalves) {
    // 200 x 100, B = 8: cols = 25, rows = 12, n = 312 (300 grid positions).
    ScopedBlockSize size(8);
    // Samples stay within 0..199, so the +1 below never wraps a sample to 0.
    const Raster source = testing::Gray(200, 100, [](int x, int y) { return (x * 7 + y * 3) % 200; });
    const std::int32_t n = Capacity(200, 100, 8);
    ASSERT_EQ(n, 312);
    // Raise every sample of the right-hand half: its blocks read 1, the others 0.
    Raster marked = source;
    for (int y = 0; y < 100; ++y) {
        for (int x = 100; x < 200; ++x) marked.row(y)[x] += 1;
    }
    for (const std::int32_t count : {1, 100, 312}) {
        // An empty watermark password is used here, and the expected string is unscrambled with
        // the same empty password. The check therefore holds whatever permutation ScrambleBits
        // applies.
        const std::string raw = ExtractAdaptive8(source, marked, "", "blok", count);
        ASSERT_EQ(raw.size(), static_cast<std::size_t>(count));
        std::string expected;
        const BlockGrid grid = BlockGrid::For(200, 100, 8);
        ForEachHandledBlock(grid, Walk::RowFirst, SelectBlocks("blok", n, count),
                            [&](BlockPos p) { expected.push_back(p.x + 8 > 100 ? '1' : '0'); });
        EXPECT_EQ(raw, UnscrambleBits(expected, ""));
        if (count == 312) {
            // 13 block columns reach x >= 100 in each of 12 rows, and the 12
            // revisits of the bottom-right block read it again.
            EXPECT_EQ(std::count(raw.begin(), raw.end(), '1'), 13 * 12 + 12);
        }
    }
}

// A count of 0 or a negative count gives an empty string, as does a 4 x 4 image whose capacity is
// 0 with B = 8.
TEST(ExtractAdaptive, ReadsNothingWhenNothingIsSelected) {
    ScopedBlockSize size(8);
    const Raster image = testing::Textured(32, 32, PixelFormat::Bit8, 6);
    EXPECT_EQ(ExtractAdaptive8(image, image, "tanda", "blok", 0), "");
    EXPECT_EQ(ExtractAdaptive8(image, image, "tanda", "blok", -3), "");
    const Raster tiny = testing::Textured(4, 4, PixelFormat::Bit8, 6);
    EXPECT_EQ(ExtractAdaptive8(tiny, tiny, "tanda", "blok", 0), "");
}

// The first two calls differ only in shape, not pixel count, and must still be refused. The rest
// cover a source and marked of different formats, a format the routine does not take, an unknown
// channel, and 17 bits for a 4 x 4 grid of 16 blocks.
TEST(ExtractAdaptive, RefusesImagesThatDoNotMatch) {
    ScopedBlockSize size(8);
    const Raster gray = testing::Textured(32, 32, PixelFormat::Bit8, 8);
    const Raster grayTall = testing::Textured(16, 64, PixelFormat::Bit8, 8);  // same pixel count
    const Raster color = testing::Textured(32, 32, PixelFormat::Bit24, 8);
    const Raster colorTall = testing::Textured(16, 64, PixelFormat::Bit24, 8);
    EXPECT_THROW(ExtractAdaptive8(gray, grayTall, "t", "b", 4), RangeError);
    EXPECT_THROW(ExtractAdaptive8(grayTall, gray, "t", "b", 4), RangeError);
    EXPECT_THROW(ExtractAdaptive24(color, colorTall, "t", "b", 4, 'g'), RangeError);
    EXPECT_THROW(ExtractAdaptive8(gray, color, "t", "b", 4), RangeError);
    EXPECT_THROW(ExtractAdaptive8(color, color, "t", "b", 4), RangeError);
    EXPECT_THROW(ExtractAdaptive24(gray, gray, "t", "b", 4, 'g'), RangeError);
    EXPECT_THROW(ExtractAdaptive24(color, color, "t", "b", 4, 'x'), RangeError);
    EXPECT_THROW(ExtractAdaptive8(gray, gray, "t", "b", 17), RangeError);  // 16 blocks
    // The error message must name both sizes, with the source first in this call.
    try {
        ExtractAdaptive8(gray, grayTall, "t", "b", 4);
    } catch (const RangeError& e) {
        EXPECT_NE(std::string(e.what()).find("32 x 32"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("16 x 64"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace lumora
