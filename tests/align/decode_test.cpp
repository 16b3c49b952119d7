// The decoding sequence with the alignment: erasures where the suspect does
// not reach, bits tied to the right blocks, nothing read after a failed
// alignment, and the completeness policy.
#include <gtest/gtest.h>

#include <cmath>

#include <opencv2/imgproc.hpp>

#include "align/align.h"
#include "align/error_map.h"
#include "align/orientation.h"
#include "align/raster_mat.h"
#include "attacks/attack_table.h"
#include "pipeline/decode.h"
#include "pipeline/encode.h"
#include "textured_image.h"
#include "tests/support/test_settings.h"

namespace lumora::align {
namespace {

std::string SomeBits(std::size_t count, unsigned seed) {
    cv::RNG rng(seed);
    std::string bits(count, '0');
    for (char& b : bits) b = rng.uniform(0, 2) != 0 ? '1' : '0';
    return bits;
}

MethodSettings Dct() { return testing::Settings(Method::Dct, 8, 'g', 12, {.dct = "kunci"}); }

MethodSettings Adaptive() { return testing::Settings(Method::Adaptive, 8, 'g'); }

const RegistrationAligner kAligner;

// As the windows decode: aligned or read as it is, short reads reported literally.
Decoded Read(const Raster& suspect, const Raster& source, std::string_view bits, const MethodSettings& settings,
             bool align, bool locateBits = false) {
    DecodeOptions options;
    options.align = align ? AlignMode::On : AlignMode::Off;
    options.aligner = &kAligner;
    options.completeness = Completeness::Literal;
    options.locateBits = locateBits;
    return Decode(suspect, source, bits, settings, options);
}

std::vector<BlockPos> BitBlocks(const Raster& marked, const Raster& source, std::string_view bits,
                                const MethodSettings& settings) {
    return Read(marked, source, bits, settings, false, true).readout.blocks;
}

TEST(Decode, CropErasesExactlyTheBlocksItCuts) {
    const Raster source = RasterFromBgr(test::TexturedBgr({256, 256}, 31));
    const std::string bits = SomeBits(500, 1);
    const Raster marked = EncodeWatermark(source, bits, Dct());
    const cv::Rect crop(21, 13, 200, 181);
    const Raster suspect = RasterFromBgr(ToBgr(marked)(crop).clone());

    const Decoded e = Read(suspect, source, bits, Dct(), true);
    ASSERT_TRUE(e.extracted) << e.alignment->message;
    std::int64_t outside = 0;
    for (const BlockPos p : BitBlocks(marked, source, bits, Dct())) {
        outside += (crop & cv::Rect(p.x, p.y, 8, 8)) != cv::Rect(p.x, p.y, 8, 8);
    }
    EXPECT_GT(outside, 0);
    EXPECT_EQ(e.readout.erasedBits, outside);
    ASSERT_TRUE(e.readout.bitErrorPercent.has_value());
    const Decoded whole = Read(marked, source, bits, Dct(), false);
    // The crop costs at most a point over reading the whole marked image.
    EXPECT_LE(*e.readout.bitErrorPercent, *whole.readout.bitErrorPercent + 1.0);
}

TEST(Decode, EachBitIsTiedToItsBlock) {
    // Forcing the block a method says bit j was read from below or above the
    // source's must flip exactly that bit.
    for (const MethodSettings& settings : {Dct(), Adaptive()}) {
        const Raster source = RasterFromBgr(test::TexturedBgr({128, 128}, 12));
        const std::string bits = SomeBits(120, 2);
        const Raster marked = EncodeWatermark(source, bits, settings);
        const std::vector<BlockPos> blocks = BitBlocks(marked, source, bits, settings);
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
            const Decoded e = Read(forced, source, bits, settings, false);
            EXPECT_EQ(e.readout.read[j], wanted) << "bit " << j;
            std::string others = e.readout.read, before = Read(marked, source, bits, settings, false).readout.read;
            others.erase(j, 1);
            before.erase(j, 1);
            EXPECT_EQ(others, before) << "bit " << j;
        }
    }
}

TEST(Decode, LocatingTheBitsChangesNoFigure) {
    // A whole image needs no block to know that nothing is erased; the figures
    // must be those of the full comparison.
    for (const MethodSettings& settings : {Dct(), Adaptive()}) {
        const Raster source = RasterFromBgr(test::TexturedBgr({104, 88}, 13));
        cv::Mat noisy = ToBgr(source);
        cv::GaussianBlur(noisy, noisy, cv::Size(5, 5), 2);
        const std::string full = SomeBits(static_cast<std::size_t>(Capacity(104, 88, 8)), 5);
        const Decoded located = Read(RasterFromBgr(noisy), source, full, settings, false, true);
        const Decoded skipped = Read(RasterFromBgr(noisy), source, full, settings, false, false);
        EXPECT_EQ(located.readout.blocks.size(), full.size());
        EXPECT_TRUE(skipped.readout.blocks.empty());
        EXPECT_EQ(skipped.readout.read, located.readout.read);
        EXPECT_EQ(skipped.readout.erased, located.readout.erased);
        EXPECT_EQ(located.readout.erasedBits, 0);
        ASSERT_TRUE(skipped.readout.bitErrorPercent.has_value());
        EXPECT_EQ(*skipped.readout.bitErrorPercent, *located.readout.bitErrorPercent);
        EXPECT_GT(*skipped.readout.bitErrorPercent, 0.0);
    }
}

TEST(Decode, ShortReadFollowsTheCompletenessPolicy) {
    // Blocks at the right and bottom edges reach past the image: a full payload has unread bits.
    const Raster source = RasterFromBgr(test::TexturedBgr({108, 92}, 13));
    const std::string longer = SomeBits(static_cast<std::size_t>(Capacity(108, 92, 8)), 5);
    for (const MethodSettings& settings : {Dct(), Adaptive()}) {
        const Decoded literal = Read(source, source, longer, settings, false);
        EXPECT_FALSE(literal.complete);
        EXPECT_LT(literal.readout.read.size(), longer.size());
        EXPECT_EQ(literal.readout.bitErrorPercent, -99.99);  // strings of different lengths

        try {
            Decode(source, source, longer, settings);
            ADD_FAILURE() << "a short read must be refused";
        } catch (const IncompleteExtraction& refused) {
            EXPECT_EQ(refused.read(), literal.readout.read);
            EXPECT_EQ(refused.payloadBits(), static_cast<std::int64_t>(longer.size()));
        }
    }
}

TEST(Decode, UnrelatedSuspectIsNotRead) {
    const Raster source = RasterFromBgr(test::TexturedBgr({200, 200}, 41));
    const Raster other = RasterFromBgr(test::TexturedBgr({180, 150}, 42));
    const Decoded e = Read(other, source, SomeBits(100, 3), Dct(), true);
    EXPECT_FALSE(e.extracted);
    ASSERT_TRUE(e.alignment.has_value());
    EXPECT_NE(e.alignment->verdict, Verdict::Confident);
    EXPECT_FALSE(e.readout.bitErrorPercent.has_value());
}

// As lumora-cli decodes by default: --align auto.
Decoded ReadAuto(const Raster& suspect, const Raster& source, std::string_view bits, const MethodSettings& settings) {
    DecodeOptions options;
    options.align = AlignMode::Auto;
    options.aligner = &kAligner;
    return Decode(suspect, source, bits, settings, options);
}

struct Edit {
    const char* name;
    Orientation orientation;
    double gain;
};

TEST(Decode, AutoReadsEditedCopiesOfTheSourcesSizeAligned) {
    // Read as they are, these copies show no mark; aligned, they read whole.
    const Raster source = RasterFromBgr(test::TexturedBgr({160, 160}, 71));
    const std::string bits = SomeBits(200, 6);
    for (const MethodSettings& settings : {Dct(), Adaptive()}) {
        const Raster marked = EncodeWatermark(source, bits, settings);
        for (const Edit& edit : {Edit{"mirrored", {true, 0}, 1.0}, Edit{"turned 90", {false, 1}, 1.0},
                                 Edit{"turned 180", {false, 2}, 1.0}, Edit{"turned 270", {false, 3}, 1.0},
                                 Edit{"brightened 10 %", {}, 1.1}}) {
            SCOPED_TRACE(std::string(edit.name) + (settings.method == Method::Dct ? " DCT" : " adaptive"));
            cv::Mat edited;
            Reorient(ToBgr(marked), edit.orientation).convertTo(edited, -1, edit.gain);
            const Decoded read = ReadAuto(RasterFromBgr(edited), source, bits, settings);
            ASSERT_TRUE(read.alignment.has_value());
            EXPECT_EQ(read.alignment->reason, AlignReason::NotDetected);
            EXPECT_EQ(read.alignment->verdict, Verdict::Confident) << read.alignment->message;
            EXPECT_TRUE(read.alignment->kept);
            ASSERT_TRUE(read.detection.has_value());
            EXPECT_TRUE(read.detection->detected);
            EXPECT_LE(read.readout.wrongBits, edit.gain == 1.0 ? 0 : 4);
            const Similarity& s = read.alignment->similarity;
            EXPECT_EQ(s.mirrored, edit.orientation.mirrored);
            EXPECT_NEAR(std::remainder(s.rotationDegrees - 90.0 * edit.orientation.quarterTurns, 360.0), 0, 0.05);
            EXPECT_EQ(read.alignment->toneChanged, edit.gain != 1.0);
        }
    }
}

TEST(Decode, AResizedCopyReadsAsWellAsABicubicUpscale) {
    // Soft, photograph-like content, where a slightly misplaced or blurring
    // resampling moves block means the most.
    cv::Mat soft = test::TexturedBgr({256, 256}, 81);
    cv::GaussianBlur(soft, soft, cv::Size(0, 0), 3);
    const Raster source = RasterFromBgr(soft);
    const std::string bits = SomeBits(800, 7);
    for (const MethodSettings& settings : {Dct(), Adaptive()}) {
        const cv::Mat marked = ToBgr(EncodeWatermark(source, bits, settings));
        cv::Mat half, upscaled;  // resized to a size, as image editors do
        cv::resize(marked, half, cv::Size(102, 102), 0, 0, cv::INTER_AREA);
        cv::resize(half, upscaled, marked.size(), 0, 0, cv::INTER_CUBIC);
        // Without the tone fit, which is not what is compared here.
        const RegistrationAligner geometryOnly(AlignOptions{{}, false});
        DecodeOptions options;
        options.align = AlignMode::On;
        options.aligner = &geometryOnly;
        const Decoded aligned = Decode(RasterFromBgr(half), source, bits, settings, options);
        const Decoded plain = Read(RasterFromBgr(upscaled), source, bits, settings, false);
        ASSERT_TRUE(aligned.extracted) << aligned.alignment->message;
        EXPECT_LE(aligned.readout.wrongBits, plain.readout.wrongBits);
        // A bilinear warp through the fitted map differs by tens of levels at edges.
        cv::Mat difference;
        cv::absdiff(ToBgr(aligned.aligned), upscaled, difference);
        EXPECT_EQ(cv::norm(difference, cv::NORM_INF), 0.0);
    }
}

TEST(ErrorMap, PastedPatchIsTheHotRegion) {
    const Raster source = RasterFromBgr(test::TexturedBgr({256, 256}, 51));
    const std::string bits = SomeBits(1000, 4);
    const Raster marked = EncodeWatermark(source, bits, Dct());
    cv::Mat suspect = ToBgr(marked);
    const cv::Rect patch(150, 40, 70, 70);
    test::TexturedBgr({70, 70}, 99).copyTo(suspect(patch));

    const Raster suspectRaster = RasterFromBgr(suspect);
    const Decoded e = Read(suspectRaster, source, bits, Dct(), false, true);
    const cv::Mat map = ToBgr(DrawErrorMap(e, suspectRaster));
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

// The share of a density panel's pixels painted over the dimmed picture.
double PaintedShare(const cv::Mat& density, const Raster& read) {
    cv::Mat dimmed, difference;
    ToBgr(read).convertTo(dimmed, CV_8UC3, 0.45);
    cv::absdiff(density, dimmed, difference);
    cv::Mat largest;
    cv::transform(difference, largest, cv::Matx13f(1, 1, 1));
    return static_cast<double>(cv::countNonZero(largest > 12)) / density.total();
}

// A JPEG save spreads its errors over the whole picture: however many bits
// it turns, no place is significantly worse than the rest, so nothing glows.
TEST(ErrorMap, EvenlySpreadErrorsOfAJpegSaveShowNoHotRegion) {
    const Raster source = RasterFromBgr(test::TexturedBgr({256, 256}, 51));
    const std::string bits = SomeBits(1000, 4);
    const Raster marked = EncodeWatermark(source, bits, Dct());
    const Raster saved = ApplyAttack(*FindAttackFamily("jpeg"), marked, 40, 1).image;

    const Decoded e = Read(saved, source, bits, Dct(), false, true);
    ASSERT_TRUE(e.readout.bitErrorPercent);
    EXPECT_GT(*e.readout.bitErrorPercent, 3) << "the save must turn bits for the map to have something to show";
    const cv::Mat map = ToBgr(DrawErrorMap(e, saved));
    EXPECT_LT(PaintedShare(map(cv::Rect(256 + 6, 0, 256, 256)), saved), 0.01);
}

}  // namespace
}  // namespace lumora::align
