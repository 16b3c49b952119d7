/*
 * Tests extraction of DCT-embedded bits, which compares a marked image with its host over the
 * blocks the password selects. Round trips through EmbedDct8 and EmbedDct24 check that the bits
 * come back. Other cases pin down what a block reads when the embedding left it unchanged or at
 * 255, and that blocks past the image edge give no bit. Further cases check that only the chosen
 * channel is read, and that size, format, channel and count mismatches are refused.
 */
#include "dct/dct_extract.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/errors.h"
#include "dct/dct_embed.h"
#include "dct/dct_extract_detail.h"
#include "dct_test_support.h"
#include "tests/support/random_bits.h"

namespace lumora {
namespace {

using testing::Noise;
using testing::Uniform;

using testing::RandomBits;

TEST(ExtractDct, IdenticalImagesReadAllZeros) {
    ScopedBlockSize scope(4);
    const Raster image = Noise(32, 20, PixelFormat::Bit24, 1);
    // Equal images differ in no block, and every selected block reads '0'.
    EXPECT_EQ(ExtractDct24(image, image, 40, "p", 'g'), std::string(40, '0'));
}

TEST(ExtractDct, RoundTripOnUniform100) {
    ScopedBlockSize scope(8);
    const Raster host = Uniform(64, 48, PixelFormat::Bit8, 100);
    const std::int32_t capacity = Capacity(64, 48, 8);
    // The full capacity, a third of it, and a single bit.
    for (std::int32_t count : {capacity, capacity / 3, 1}) {
        const std::string bits = RandomBits(count, count);
        Raster marked = host;
        EmbedDct8(marked, 5, bits, "rahasia", count);
        EXPECT_EQ(ExtractDct8(marked, host, count, "rahasia"), bits) << count;
        // Another password selects other blocks: same length, unrelated bits.
        EXPECT_EQ(ExtractDct8(marked, host, count, "lain").size(), bits.size());
    }
}

// Block sizes without a fast kernel embed through the literal transform.
TEST(ExtractDct, RoundTripWithBlockSizeSix) {
    ScopedBlockSize scope(6);
    const Raster host = Uniform(36, 24, PixelFormat::Bit24, 100);
    // 36 x 24 splits exactly into 6 x 6 blocks, six across and four down.
    const std::int32_t count = Capacity(36, 24, 6);
    const std::string bits = RandomBits(count, 9);
    Raster marked = host;
    EmbedDct24(marked, 5, bits, "enam", count, 'b');
    EXPECT_EQ(ExtractDct24(marked, host, count, "enam", 'b'), bits);
}

struct ReadCase {
    const char* name;
    int block;
    std::int32_t strength;
    std::uint8_t value;
    char bit;
    char read;
};

TEST(ExtractDct, WhatUniformBlocksReadBack) {
    // Each case gives what the whole image reads back. At B=16 strength 8 the pixels round back to
    // 100, so the block reads '0' although '1' was embedded. 255 raised does not end up above the
    // host either and also reads '0'.
    const ReadCase cases[] = {
        {"101 against 100", 8, 5, 100, '1', '1'},
        {"99 against 100", 8, 5, 100, '0', '0'},
        {"B=16 strength 8 leaves the block unchanged", 16, 8, 100, '1', '0'},
        {"255 raised wraps to 0", 8, 5, 255, '1', '0'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedBlockSize scope(c.block);
        const Raster host = Uniform(32, 32, PixelFormat::Bit8, c.value);
        const std::int32_t count = Capacity(32, 32, c.block);
        Raster marked = host;
        EmbedDct8(marked, c.strength, std::string(count, c.bit), "p", count);
        EXPECT_EQ(ExtractDct8(marked, host, count, "p"), std::string(count, c.read));
        // The literal rule, the mean of all coefficients, reads these the same.
        EXPECT_EQ(detail::ExtractDctByCoefficientMean(marked, host, count, "p", 'b'), std::string(count, c.read));
    }
}

TEST(ExtractDct, ReadsOnlyTheChosenChannel) {
    ScopedBlockSize scope(8);
    // Mid-range noise: no sample wraps past 255 or below 0.
    Raster host = Noise(32, 16, PixelFormat::Bit24, 2);
    // byte % 150 keeps each value within 50..199.
    for (auto& byte : host.pixels()) byte = static_cast<std::uint8_t>(50 + byte % 150);
    const std::string bits = RandomBits(8, 3);
    Raster marked = host;
    EmbedDct24(marked, 40, bits, "p", 8, 'r');
    // Blue and green of the marked image scrambled: the red reading stands.
    Raster scrambled = marked;
    for (std::int32_t y = 0; y < 16; ++y) {
        auto row = scrambled.row(y);
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Offsets 0 and 1 of each pixel, blue and green by ChannelOffset, are inverted; offset
            // 2, red, is left alone.
            if (i % 3 != 2) row[i] = static_cast<std::uint8_t>(255 - row[i]);
        }
    }
    EXPECT_EQ(ExtractDct24(scrambled, host, 8, "p", 'r'), ExtractDct24(marked, host, 8, "p", 'r'));
    EXPECT_EQ(ExtractDct24(marked, host, 8, "p", 'r'), bits);
    // Green was never marked, so it reads as identical images do: all '0'.
    EXPECT_EQ(ExtractDct24(marked, host, 8, "p", 'g'), std::string(8, '0'));
}

TEST(ExtractDct, CountZeroReadsNothing) {
    ScopedBlockSize scope(8);
    const Raster image = Noise(16, 16, PixelFormat::Bit8, 4);
    // A count of 0 is accepted and returns an empty string.
    EXPECT_EQ(ExtractDct8(image, image, 0, "p"), "");
}

// 60 x 60 with B = 8: 56 steps are flagged, 49 of them lie inside the image.
TEST(ExtractDct, BlocksPastTheEdgeYieldNoBit) {
    ScopedBlockSize scope(8);
    const Raster host = Uniform(60, 60, PixelFormat::Bit8, 100);
    Raster marked = host;
    EmbedDct8(marked, 5, std::string(56, '1'), "p", 56);
    // The result has one character per block inside the image, 7 x 7 = 49, not one per flagged
    // step, so it is shorter than the count.
    EXPECT_EQ(ExtractDct8(marked, host, 56, "p"), std::string(49, '1'));
}

TEST(ExtractDct, RefusesMismatchedImages) {
    ScopedBlockSize scope(8);
    const Raster wide = Noise(32, 16, PixelFormat::Bit8, 5);
    const Raster tall = Noise(16, 32, PixelFormat::Bit8, 6);  // same pixel count
    const Raster colour = Noise(32, 16, PixelFormat::Bit24, 7);
    // Equal pixel counts are not enough; width and height must each match.
    EXPECT_THROW(ExtractDct8(wide, tall, 4, "p"), RangeError);
    // The host must share the marked image's format, and each function takes only its own format:
    // 8-bit for ExtractDct8, 24-bit for ExtractDct24.
    EXPECT_THROW(ExtractDct8(wide, colour, 4, "p"), RangeError);
    EXPECT_THROW(ExtractDct24(colour, wide, 4, "p", 'r'), RangeError);
    EXPECT_THROW(ExtractDct8(colour, colour, 4, "p"), RangeError);
    // 'q' names no channel, as in ChannelOffset.
    EXPECT_THROW(ExtractDct24(colour, colour, 4, "p", 'q'), RangeError);
    EXPECT_THROW(ExtractDct8(wide, wide, 9, "p"), RangeError);  // capacity 8
    // The message must name both sizes as width x height; if nothing is thrown here these checks
    // are skipped, but the first EXPECT_THROW above already fails then.
    try {
        ExtractDct8(wide, tall, 4, "p");
    } catch (const RangeError& e) {
        EXPECT_NE(std::string(e.what()).find("32 x 16"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("16 x 32"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace lumora
