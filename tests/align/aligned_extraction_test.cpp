// Extraction through the alignment: erasures where the suspect does not
// reach, bits tied to the right blocks, nothing read after a failed alignment.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "align/aligned_extraction.h"
#include "align/error_map.h"
#include "align/raster_mat.h"
#include "pipeline/bit_blocks.h"
#include "pipeline/encode.h"
#include "textured_image.h"

namespace lumora::align {
namespace {

std::string SomeBits(std::size_t count, unsigned seed) {
    cv::RNG rng(seed);
    std::string bits(count, '0');
    for (char& b : bits) b = rng.uniform(0, 2) != 0 ? '1' : '0';
    return bits;
}

MethodSettings Dct() {
    MethodSettings s;
    s.method = Method::Dct;
    s.block = 8;
    s.channel = 'g';
    s.dct.strength = 12;
    s.dct.password = "kunci";
    return s;
}

MethodSettings Adaptive() {
    MethodSettings s;
    s.method = Method::Adaptive;
    s.block = 8;
    s.channel = 'g';
    s.adaptive.watermarkPassword = "acak";
    s.adaptive.blockPassword = "blok";
    return s;
}

TEST(ExtractAligned, CropErasesExactlyTheBlocksItCuts) {
    const Raster source = RasterFromBgr(test::TexturedBgr({256, 256}, 31));
    const std::string bits = SomeBits(500, 1);
    const Raster marked = EncodeWatermark(source, bits, Dct());
    const cv::Rect crop(21, 13, 200, 181);
    const Raster suspect = RasterFromBgr(ToBgr(marked)(crop).clone());

    const AlignedExtraction e = ExtractAligned(suspect, source, bits, Dct(), true);
    ASSERT_TRUE(e.extracted) << e.alignment->message;
    std::int64_t outside = 0;
    for (const BlockPos p : PayloadBitBlocks(source, 500, Dct())) {
        outside += (crop & cv::Rect(p.x, p.y, 8, 8)) != cv::Rect(p.x, p.y, 8, 8);
    }
    EXPECT_GT(outside, 0);
    EXPECT_EQ(e.readout.erasedBits, outside);
    ASSERT_TRUE(e.readout.bitErrorPercent.has_value());
    const AlignedExtraction whole = ExtractAligned(marked, source, bits, Dct(), false);
    // The crop costs at most a point over reading the whole marked image.
    EXPECT_LE(*e.readout.bitErrorPercent, *whole.readout.bitErrorPercent + 1.0);
}

TEST(ExtractAligned, EachBitIsTiedToItsBlock) {
    // Forcing one block's sum below or above the source's must flip exactly that bit.
    for (const MethodSettings& settings : {Dct(), Adaptive()}) {
        const Raster source = RasterFromBgr(test::TexturedBgr({128, 128}, 12));
        const std::string bits = SomeBits(120, 2);
        const Raster marked = EncodeWatermark(source, bits, settings);
        const std::vector<BlockPos> blocks = PayloadBitBlocks(source, 120, settings);
        ASSERT_EQ(blocks.size(), 120u);
        for (const std::size_t j : {0u, 7u, 63u, 119u}) {
            Raster forced = marked;
            const char wanted = bits[j] == '1' ? '0' : '1';
            for (int y = blocks[j].y; y < blocks[j].y + 8; ++y) {
                for (int x = blocks[j].x; x < blocks[j].x + 8; ++x) {
                    const int value = source.row(y)[3 * x + 1] + (wanted == '1' ? 40 : -40);
                    forced.row(y)[3 * x + 1] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
                }
            }
            const AlignedExtraction e = ExtractAligned(forced, source, bits, settings, false);
            EXPECT_EQ(e.readout.read[j], wanted) << "bit " << j;
        }
    }
}

TEST(ExtractCovered, SkippingTheBitBlocksChangesNoFigure) {
    // A whole image needs no block to know that nothing is erased; the figures
    // must be those of the full comparison, wrong bits and unread bits included.
    for (const MethodSettings& settings : {Dct(), Adaptive()}) {
        // Blocks at the right and bottom edges reach past the image: a full payload has unread bits.
        const Raster source = RasterFromBgr(test::TexturedBgr({108, 92}, 13));
        cv::Mat noisy = ToBgr(source);
        cv::GaussianBlur(noisy, noisy, cv::Size(5, 5), 2);
        const std::string longer = SomeBits(static_cast<std::size_t>(Capacity(108, 92, 8)), 5);
        const AlignedExtraction located = ExtractCovered(RasterFromBgr(noisy), {}, source, longer, settings, true);
        const AlignedExtraction skipped = ExtractCovered(RasterFromBgr(noisy), {}, source, longer, settings, false);
        EXPECT_FALSE(located.readout.blocks.empty());
        EXPECT_TRUE(skipped.readout.blocks.empty());
        EXPECT_EQ(skipped.readout.read, located.readout.read);
        EXPECT_EQ(skipped.readout.erased, located.readout.erased);
        EXPECT_EQ(skipped.readout.erasedBits, located.readout.erasedBits);
        EXPECT_GT(skipped.readout.erasedBits, 0);
        ASSERT_TRUE(skipped.readout.bitErrorPercent.has_value());
        EXPECT_EQ(*skipped.readout.bitErrorPercent, *located.readout.bitErrorPercent);
        EXPECT_GT(*skipped.readout.bitErrorPercent, 0.0);
    }
}

TEST(ExtractAligned, UnrelatedSuspectIsNotRead) {
    const Raster source = RasterFromBgr(test::TexturedBgr({200, 200}, 41));
    const Raster other = RasterFromBgr(test::TexturedBgr({180, 150}, 42));
    const AlignedExtraction e = ExtractAligned(other, source, SomeBits(100, 3), Dct(), true);
    EXPECT_FALSE(e.extracted);
    ASSERT_TRUE(e.alignment.has_value());
    EXPECT_NE(e.alignment->verdict, Verdict::Confident);
    EXPECT_FALSE(e.readout.bitErrorPercent.has_value());
}

TEST(ErrorMap, PastedPatchIsTheHotRegion) {
    const Raster source = RasterFromBgr(test::TexturedBgr({256, 256}, 51));
    const std::string bits = SomeBits(1000, 4);
    const Raster marked = EncodeWatermark(source, bits, Dct());
    cv::Mat suspect = ToBgr(marked);
    const cv::Rect patch(150, 40, 70, 70);
    test::TexturedBgr({70, 70}, 99).copyTo(suspect(patch));

    const AlignedExtraction e = ExtractAligned(RasterFromBgr(suspect), source, bits, Dct(), false);
    const cv::Mat map = ToBgr(DrawErrorMap(e));
    ASSERT_EQ(map.cols, 256 * 2 + 6);
    // In the density panel, the patch glows and the rest stays clear (red and green both high is yellow).
    const cv::Mat density = map(cv::Rect(256 + 6, 0, 256, 256));
    auto heat = [&](cv::Rect r) {
        const cv::Scalar m = cv::mean(density(r));
        return m[2] - m[0];  // red over blue
    };
    const cv::Rect inside(patch.x + 15, patch.y + 15, 40, 40), away(20, 150, 60, 60);
    EXPECT_GT(heat(inside), heat(away) + 60);
}

}  // namespace
}  // namespace lumora::align
