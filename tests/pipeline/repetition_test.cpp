// The repeated layout: where its copies lie, how they are combined, and how
// the decoder recognises it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/blocks/block_grid.h"
#include "pipeline/decode.h"
#include "pipeline/encode.h"
#include "pipeline/repetition.h"
#include "pipeline_images.h"

namespace lumora {
namespace {

using testing::Bits;
using testing::Photo;
using testing::SettingsFor;

MethodSettings Repeated(MethodSettings settings, std::int32_t copies = 0) {
    settings.repeat.repeated = true;
    settings.repeat.copies = copies;
    return settings;
}

DecodeOptions Reading(LayoutRead layout, Combining combining = Combining::Soft) {
    DecodeOptions options;
    options.layout = layout;
    options.combining = combining;
    return options;
}

// Pixel noise of standard deviation `sigma` on every byte, clamped to 0..255.
Raster WithNoise(Raster image, double sigma, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, sigma);
    for (std::int32_t y = 0; y < image.height(); ++y) {
        for (auto& byte : image.row(y)) byte = static_cast<std::uint8_t>(std::clamp(byte + noise(random), 0.0, 255.0));
    }
    return image;
}

TEST(RepeatedLayout, EveryCopyHoldsEveryBitOnceInWholeBlocks) {
    // 100 x 60 at B = 16: the grid has a partial column and band, which hold nothing.
    const BlockGrid grid = BlockGrid::For(100, 60, 16);
    ASSERT_EQ(SlotCount(grid), 18);
    EXPECT_EQ(CopiesThatFit(grid, 5), 3);
    std::uint32_t generator = 0;
    const RepeatedLayout layout = LayRepeated(grid, 5, 3, "kunci", generator);
    ASSERT_EQ(layout.positions.size(), 15u);
    std::vector<int> perBit(5, 0);
    for (std::size_t k = 0; k < layout.positions.size(); ++k) {
        EXPECT_TRUE(grid.inside(grid.at(layout.positions[k])));
        if (k > 0) {
            EXPECT_LT(layout.positions[k - 1], layout.positions[k]);
        }
        ++perBit[layout.bitOf[k]];
    }
    EXPECT_EQ(perBit, std::vector<int>(5, 3));
    EXPECT_THROW(LayRepeated(grid, 5, 4, "kunci", generator), RangeError);
}

TEST(RepeatedLayout, SoftCombiningClipsBlocksChangedWholesaleAndSkipsLostOnes) {
    RepeatedLayout layout;
    layout.payloadBits = 2;
    layout.copies = 5;
    layout.positions = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    layout.bitOf = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
    // Bit 0: four copies say "1", one block pasted over says "0" loudly;
    // bit 1: every copy lost, or unchanged.
    const std::vector<std::int32_t> differences = {10, 12, 9, 11, -1000, 40, -40, 0, 0, 0};
    const std::vector<std::uint8_t> lost = {0, 0, 0, 0, 0, 1, 1, 0, 0, 0};
    const CombinedBits soft = CombineCopies(layout, differences, lost, Combining::Soft);
    EXPECT_GT(soft.evidence[0], 0);
    EXPECT_EQ(soft.evidence[1], 0);
    EXPECT_EQ(soft.erased, (std::vector<std::uint8_t>{0, 0}));
    const CombinedBits allLost = CombineCopies(layout, differences, std::vector<std::uint8_t>(10, 1));
    EXPECT_EQ(allLost.erased, (std::vector<std::uint8_t>{1, 1}));
    EXPECT_THROW(CombineCopies(layout, {1, 2}, {}), RangeError);
}

// A region cut away takes a share of every copy: no bit loses all of its
// copies. With the copies laid end to end, a strip as wide as a quarter of
// the grid would take the same bits from every copy and erase them.
TEST(RepeatedLayout, ACutRegionSpreadsOverAllCopies) {
    for (const Method method : {Method::Dct, Method::Adaptive}) {
        SCOPED_TRACE(testing::MethodName(method));
        const Raster host = Photo(128, 128, PixelFormat::Bit24, 31);
        const std::string bits = Bits(32, 32);  // 256 slots: 8 copies, each two grid rows
        const MethodSettings settings = Repeated(SettingsFor(method, 8));
        std::uint32_t generator = 0;
        Raster marked = EncodeWatermark(host, bits, settings, generator);

        DecodeOptions options = Reading(LayoutRead::Repeated);
        options.lost = {128, 128, std::vector<std::uint8_t>(128 * 128, 0)};
        for (std::int32_t y = 0; y < 128; ++y) {
            for (std::int32_t x = 0; x < 32; ++x) {
                options.lost.mask[static_cast<std::size_t>(y) * 128 + x] = 1;
                for (int c = 0; c < 3; ++c) marked.row(y)[static_cast<std::size_t>(x) * 3 + c] ^= 0x55;
            }
        }
        const Decoded decoded = Decode(marked, host, bits, settings, options);
        EXPECT_EQ(decoded.readout.erasedBits, 0);
        EXPECT_EQ(decoded.readout.wrongBits, 0);
        EXPECT_TRUE(decoded.detection->detected);
    }
}

TEST(RepeatedLayout, SoftCombiningBeatsAHardVoteUnderNoise) {
    const Raster host = Photo(1024, 512, PixelFormat::Bit24, 41);
    // 8192 slots: 16 copies of 512 bits, weak enough that about one bit in ten
    // is lost to a hard vote.
    const std::string bits = Bits(512, 42);
    MethodSettings settings = Repeated(SettingsFor(Method::Dct, 8));
    settings.dct.strength = 8;
    std::uint32_t generator = 0;
    const Raster noisy = WithNoise(EncodeWatermark(host, bits, settings, generator), 10.0, 43);
    const Decoded soft = Decode(noisy, host, bits, settings, Reading(LayoutRead::Repeated, Combining::Soft));
    const Decoded hard = Decode(noisy, host, bits, settings, Reading(LayoutRead::Repeated, Combining::Hard));
    EXPECT_GT(hard.readout.wrongBits, 0);
    EXPECT_LT(soft.readout.wrongBits * 3, hard.readout.wrongBits * 2)
        << "soft " << soft.readout.wrongBits << ", hard " << hard.readout.wrongBits;
}

TEST(RepeatedLayout, TheDecoderRecognisesEachLayout) {
    struct Case {
        Method method;
        PixelFormat format;
        std::int32_t width, height, block, copies;
    };
    // Sides that are not multiples of the block: the repeated layout never needs an edge block.
    const Case cases[] = {
        {Method::Dct, PixelFormat::Bit24, 200, 120, 8, 0},
        {Method::Dct, PixelFormat::Bit8, 203, 117, 16, 2},
        {Method::Adaptive, PixelFormat::Bit24, 203, 117, 16, 0},
        {Method::Adaptive, PixelFormat::Bit8, 200, 120, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(testing::MethodName(c.method)) + " B=" + std::to_string(c.block));
        const Raster host = Photo(c.width, c.height, c.format, 51);
        const std::string bits = Bits(40, 52);
        const MethodSettings single = SettingsFor(c.method, c.block);
        std::uint32_t generator = 0;
        const Raster repeatedMark = EncodeWatermark(host, bits, Repeated(single, c.copies), generator);
        const Decoded repeated = Decode(repeatedMark, host, bits, single);
        EXPECT_EQ(repeated.layout, Layout::Repeated);
        EXPECT_EQ(repeated.readout.wrongBits, 0);
        EXPECT_TRUE(repeated.detection->detected);
        // Read for as many copies as fit, or for exactly those embedded.
        DecodeOptions forced = Reading(LayoutRead::Repeated);
        forced.copies = c.copies;
        EXPECT_EQ(Decode(repeatedMark, host, bits, single, forced).readout.wrongBits, 0);

        const std::string few = Bits(8, 53);  // few enough blocks that none lies on the edge
        generator = 0;
        const Raster singleMark = EncodeWatermark(host, few, single, generator);
        const Decoded plain = Decode(singleMark, host, few, single);
        EXPECT_EQ(plain.layout, Layout::Single);
        EXPECT_EQ(plain.copies, 1);
        EXPECT_EQ(plain.readout.read, Decode(singleMark, host, few, single, Reading(LayoutRead::Single)).readout.read);
    }
}

TEST(RepeatedLayout, NoCopyIsDetectedWhereThereIsNone) {
    const Raster host = Photo(256, 128, PixelFormat::Bit24, 61);
    const std::string bits = Bits(64, 62);
    const MethodSettings settings = SettingsFor(Method::Dct, 8);
    std::uint32_t generator = 0;
    const Raster marked = EncodeWatermark(host, bits, Repeated(settings), generator);

    const Decoded original = Decode(host, host, bits, settings, Reading(LayoutRead::Repeated));
    EXPECT_FALSE(original.detection->detected);
    EXPECT_FALSE(original.detection->markPresent);
    EXPECT_EQ(Decode(host, host, bits, settings).layout, Layout::Single);

    MethodSettings wrong = settings;
    wrong.dct.password = "kunci lain";
    const Decoded otherPassword = Decode(marked, host, bits, wrong);
    EXPECT_FALSE(otherPassword.detection->detected);
    EXPECT_FALSE(otherPassword.detection->markPresent);
    EXPECT_EQ(otherPassword.layout, Layout::Single);
}

TEST(RepeatedLayout, RefusesCopiesThatDoNotFit) {
    struct Case {
        std::int32_t width, height, block, copies;
        RefusalKind kind;
    };
    const Case cases[] = {
        {1, 4000, 4, 0, RefusalKind::NotPlaceable},   // capacity 250, not one whole block
        {64, 64, 8, 2, RefusalKind::PayloadTooLarge},  // one copy of 40 bits fits in 64 blocks, not two
    };
    for (const Case& c : cases) {
        const Raster host = Photo(c.width, c.height, PixelFormat::Bit24, 71);
        std::uint32_t generator = 0;
        try {
            EncodeWatermark(host, Bits(40, 72), Repeated(SettingsFor(Method::Dct, c.block), c.copies), generator);
            ADD_FAILURE() << c.width << " x " << c.height << " was not refused";
        } catch (const Refusal& refusal) {
            EXPECT_EQ(refusal.kind, c.kind);
        }
    }
}

}  // namespace
}  // namespace lumora
