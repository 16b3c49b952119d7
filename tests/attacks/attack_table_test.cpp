/*
 * Tests the attack family table and ApplyAttack. It checks the table's own rules, the presets and
 * strength checking. It also checks that each family's neutral strength leaves the picture
 * unchanged and that the jpeg attack matches OpenCV's codec byte for byte. The statistics of the
 * random attacks are tested, along with hand-computed tone values, the crop loss mask, row and
 * column restoration, the size changes of raw attacks and palette keeping for indexed pictures.
 * Family and Attack are the shared helpers: they look a family up by id and run one attack with a
 * given seed.
 */
#include "attacks/attack_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "attack_fixtures.h"
#include "core/errors.h"

namespace lumora {
namespace {

using test::FlatRaster;
using test::TexturedRaster;

// Throws instead of returning null, so a misspelt id fails the test at once rather than
// dereferencing a null family.
const AttackFamily& Family(std::string_view id) {
    const AttackFamily* family = FindAttackFamily(id);
    if (family == nullptr) throw std::logic_error("no family " + std::string(id));
    return *family;
}

// Keeps only the attacked image and drops the lost-pixel mask; the default seed 1 makes repeated
// calls with equal arguments comparable.
Raster Attack(std::string_view id, const Raster& image, double strength, std::uint64_t seed = 1) {
    return ApplyAttack(Family(id), image, strength, seed).image;
}

TEST(AttackTable, EveryFamilyIsNamedOnceAndItsPresetStrengthsAreValid) {
    std::set<std::string_view> ids;
    for (const AttackFamily& family : AttackFamilies()) {
        SCOPED_TRACE(std::string(family.id));
        // insert returns false for an id already in the set, which catches a duplicate family id.
        EXPECT_TRUE(ids.insert(family.id).second);
        EXPECT_FALSE(family.full.empty());
        // The quick preset tries at most two strengths of a family, or none.
        EXPECT_TRUE(family.standard.empty() || family.standard.size() <= 2);
        if (family.raw) {
            EXPECT_TRUE(family.standard.empty()) << "raw attacks are not in the quick preset";
        }
        // Every preset strength, full and quick, must itself pass the family's range check.
        for (const double s : family.full) EXPECT_NO_THROW(CheckStrength(family, s));
        for (const double s : family.standard) EXPECT_NO_THROW(CheckStrength(family, s));
    }
    EXPECT_EQ(FindAttackFamily("nonsense"), nullptr);
}

TEST(AttackTable, PresetsAndTheirNames) {
    const auto quick = PresetPlan(Preset::Standar);
    const auto full = PresetPlan(Preset::Lengkap);
    EXPECT_LT(quick.size(), full.size());
    // The full plan has one entry per family, while the quick plan leaves some out.
    EXPECT_EQ(full.size(), AttackFamilies().size());
    EXPECT_EQ(PresetFromName("standar"), Preset::Standar);
    EXPECT_EQ(PresetFromName("lengkap"), Preset::Lengkap);
    // An unknown preset name is refused with RangeError rather than mapped to a default.
    EXPECT_THROW(PresetFromName("cepat"), RangeError);
    const auto jpeg =
        std::find_if(full.begin(), full.end(), [](const AttackPlan& p) { return p.family->id == "jpeg"; });
    ASSERT_NE(jpeg, full.end());
    // The jpeg strengths of the full plan run from the mildest quality to the most severe.
    EXPECT_EQ(jpeg->strengths, (std::vector<double>{95, 90, 80, 70, 60, 50, 40, 30, 20, 10}));
}

TEST(AttackTable, StrengthsOutsideTheRangeOrNotWholeAreRefused) {
    struct Case {
        const char* id;
        double strength;
    };
    // Each case is outside its family's accepted values, either beyond a bound or a fraction where
    // the family takes whole numbers (jpeg 50.5, rowcol 2.5).
    for (const Case c : {Case{"jpeg", 0}, Case{"jpeg", 101}, Case{"jpeg", 50.5}, Case{"median", 4}, Case{"quantize", 1},
                         Case{"noise", -1}, Case{"crop", 0}, Case{"scale", 0}, Case{"rowcol", 2.5}}) {
        SCOPED_TRACE(std::string(c.id) + " " + FormatStrength(c.strength));
        EXPECT_THROW(CheckStrength(Family(c.id), c.strength), RangeError);
    }
    // Also pins the message text, which names the strength, the family's label and id, and the
    // bounds.
    try {
        CheckStrength(Family("jpeg"), 101);
    } catch (const RangeError& e) {
        EXPECT_STREQ(e.what(), "Kekuatan 101 untuk Kompresi JPEG (jpeg) harus antara 1 dan 100");
    }
}

// The strength at which each family changes nothing, on a textured picture
// of both kinds: the attacked image is byte for byte the input.
TEST(AttackFamilies, NeutralStrengthsAreTheIdentity) {
    struct Case {
        const char* id;
        double strength;
    };
    // Each neutral strength is a zero amount, a factor of 1, a window of 1, a crop keeping 100 %
    // or 256 quantisation levels.
    const Case cases[] = {{"noise", 0},    {"saltpepper", 0},    {"blur", 0},       {"median", 1}, {"sharpen", 0},
                          {"scale", 1},    {"scale-bicubic", 1}, {"rotate", 0},     {"crop", 100}, {"brightness", 0},
                          {"contrast", 1}, {"gamma", 1},         {"quantize", 256}, {"rowcol", 0}};
    for (const PixelFormat format : {PixelFormat::Bit8, PixelFormat::Bit24}) {
        const Raster image = TexturedRaster(40, 24, format);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.id) + " " + std::to_string(BitsPerPixel(format)) + "-bit");
            const AttackedImage attacked = ApplyAttack(Family(c.id), image, c.strength, 7);
            // Besides equal pixels, no pixel may be marked lost in the mask.
            EXPECT_TRUE(attacked.image.sameContent(image));
            EXPECT_TRUE(attacked.lost.none());
        }
    }
}

TEST(AttackFamilies, JpegAtFullQualityKeepsAFlatImage) {
    for (const PixelFormat format : {PixelFormat::Bit8, PixelFormat::Bit24}) {
        const Raster flat = FlatRaster(32, 16, format, 137);
        // A flat picture survives quality 100 exactly, while a textured one at quality 10 must
        // change, so the attack is not a no-op.
        EXPECT_TRUE(Attack("jpeg", flat, 100).sameContent(flat));
    }
    const Raster image = TexturedRaster(32, 32, PixelFormat::Bit24);
    EXPECT_FALSE(Attack("jpeg", image, 10).sameContent(image));
}

// The JPEG attack calls libjpeg-turbo directly: at every quality it must give
// the bytes of OpenCV's own encoder and decoder, grey and colour, odd sizes too.
TEST(AttackFamilies, JpegGivesTheBytesOfOpenCvsCodec) {
    for (const PixelFormat format : {PixelFormat::Bit8, PixelFormat::Bit24}) {
        for (const auto& [width, height] : {std::pair{40, 24}, std::pair{33, 17}}) {
            const Raster image = TexturedRaster(width, height, format);
            const int type = format == PixelFormat::Bit24 ? CV_8UC3 : CV_8UC1;
            // Wraps the raster's buffer without copying, with rowBytes as the row step. const_cast
            // is needed because cv::Mat takes a non-const pointer; imencode only reads it.
            const cv::Mat in(height, width, type, const_cast<std::uint8_t*>(image.pixels().data()), image.rowBytes());
            for (const int quality : {95, 50, 10}) {
                SCOPED_TRACE(std::to_string(BitsPerPixel(format)) + "-bit " + std::to_string(width) + "x" +
                             std::to_string(height) + " quality " + std::to_string(quality));
                std::vector<std::uint8_t> encoded;
                ASSERT_TRUE(cv::imencode(".jpg", in, encoded, {cv::IMWRITE_JPEG_QUALITY, quality}));
                const cv::Mat expected = cv::imdecode(encoded, cv::IMREAD_UNCHANGED);
                const Raster out = Attack("jpeg", image, quality);
                // Sizes are compared first so that std::equal cannot read past the end of the
                // decoded buffer.
                ASSERT_EQ(expected.total() * expected.elemSize(), out.pixels().size());
                EXPECT_TRUE(std::equal(out.pixels().begin(), out.pixels().end(), expected.data));
            }
        }
    }
}

TEST(AttackFamilies, RandomAttacksRepeatWithTheSameSeedOnly) {
    const Raster image = TexturedRaster(32, 32, PixelFormat::Bit24);
    for (const char* id : {"noise", "saltpepper"}) {
        SCOPED_TRACE(id);
        const double strength = std::string_view(id) == "noise" ? 4 : 5;
        const Raster a = Attack(id, image, strength, 42);
        EXPECT_TRUE(Attack(id, image, strength, 42).sameContent(a));
        // A different seed must give a different picture, and the attack must actually alter the
        // input.
        EXPECT_FALSE(Attack(id, image, strength, 43).sameContent(a));
        EXPECT_FALSE(a.sameContent(image));
    }
}

// The noise is drawn from its seed, so these figures are fixed; they are
// held to what the distribution promises with room for the draw.
TEST(AttackFamilies, GaussianNoiseHasTheAskedDeviationRoundedToWholeLevels) {
    // 196608 samples at 128: even at sigma 20, the bounds 0 and 255 are over 6 deviations away, so
    // clipping hardly touches the figures.
    const Raster flat = FlatRaster(256, 256, PixelFormat::Bit24, 128);
    for (const double sigma : {0.5, 4.0, 20.0}) {
        SCOPED_TRACE(sigma);
        const Raster noisy = Attack("noise", flat, sigma, 9);
        double sum = 0;
        double squares = 0;
        std::size_t unchanged = 0;
        for (const std::uint8_t v : noisy.pixels()) {
            const double d = v - 128.0;
            sum += d;
            squares += d * d;
            // Counts samples left at 128, that is, draws that rounded to zero.
            unchanged += v == 128;
        }
        // The variance of the noise rounded to whole levels: k with probability
        // P(k - 1/2 < noise < k + 1/2).
        const auto below = [&](double x) { return 0.5 * std::erfc(-x / (sigma * std::sqrt(2.0))); };
        double variance = 0;
        // The factor 2 counts +k and -k together; k = 0 adds nothing, and k up to 199 covers over
        // 9 deviations at sigma 20.
        for (int k = 1; k < 200; ++k) variance += 2.0 * k * k * (below(k + 0.5) - below(k - 0.5));
        const auto n = static_cast<double>(noisy.pixels().size());
        EXPECT_NEAR(sum / n, 0, 0.05 * sigma);
        EXPECT_NEAR(squares / n / variance, 1, 0.02);
        // For sigma 0.5 the expected share is P(|Z| < 1), about 0.683 of the samples left
        // unchanged.
        EXPECT_NEAR(unchanged / n, below(0.5) - below(-0.5), 0.01);
    }
}

TEST(AttackFamilies, SaltAndPepperHitsTheAskedShareOfPixelsHalfOfThemWhite) {
    // Mid-grey is neither 0 nor 255, so every black or white pixel afterwards was hit by the
    // attack.
    const Raster flat = FlatRaster(256, 256, PixelFormat::Bit24, 128);
    for (const double percent : {0.1, 5.0, 50.0}) {
        SCOPED_TRACE(percent);
        const Raster out = Attack("saltpepper", flat, percent, 3);
        std::size_t black = 0;
        std::size_t white = 0;
        for (std::int32_t y = 0; y < 256; ++y) {
            for (std::int32_t x = 0; x < 256; ++x) {
                const auto* pixel = &out.row(y)[3 * x];
                // A hit sets all three channels of a pixel alike, so each pixel stays grey.
                ASSERT_TRUE(pixel[0] == pixel[1] && pixel[1] == pixel[2]);
                black += pixel[0] == 0;
                white += pixel[0] == 255;
            }
        }
        const double pixels = 256 * 256;
        const double expected = pixels * percent / 100;
        // Within four standard deviations of the binomial count.
        EXPECT_NEAR(static_cast<double>(black + white), expected, 4 * std::sqrt(expected) + 1);
        EXPECT_NEAR(static_cast<double>(white), expected / 2, 4 * std::sqrt(expected / 2) + 1);
    }
}

TEST(AttackFamilies, ToneMapsGiveTheHandComputedValues) {
    struct Case {
        const char* id;
        double strength;
        std::uint8_t before;
        std::uint8_t after;
    };
    const Case cases[] = {
        {"brightness", 10, 100, 126},                         // 100 + 25.5, half to even
        {"brightness", -10, 10, 0},                           // saturates
        {"contrast", 1.2, 228, 248},                          // (228 - 128) * 1.2 + 128
        {"contrast", 0.8, 28, 48},    {"gamma", 2, 128, 64},  // 255 * (128/255)^2 = 64.25
        {"quantize", 2, 100, 0},      {"quantize", 2, 200, 255},
        {"quantize", 16, 100, 102},  // steps of 17: round(100/17) = 6
        {"saltpepper", 0, 77, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + FormatStrength(c.strength));
        // Reads pixel (5, 3) of a flat 8 x 8 picture, where every position gives the same value.
        // For quantize 2 the levels are 0 and 255: round(100/255) = 0 and round(200/255) = 1,
        // which gives 255.
        const Raster out = Attack(c.id, FlatRaster(8, 8, PixelFormat::Bit8, c.before), c.strength);
        EXPECT_EQ(out.row(3)[5], c.after);
    }
}

TEST(AttackFamilies, SaltAndPepperAtFullShareLeavesOnlyBlackAndWhitePixels) {
    // At 100 % every pixel is hit, whatever its texture.
    const Raster out = Attack("saltpepper", TexturedRaster(16, 16, PixelFormat::Bit24), 100);
    for (std::int32_t y = 0; y < 16; ++y) {
        for (std::int32_t x = 0; x < 16; ++x) {
            const auto* pixel = &out.row(y)[3 * x];
            EXPECT_TRUE(pixel[0] == pixel[1] && pixel[1] == pixel[2] && (pixel[0] == 0 || pixel[0] == 255));
        }
    }
}

TEST(AttackFamilies, MedianRemovesALonePixel) {
    Raster image = FlatRaster(9, 9, PixelFormat::Bit8, 50);
    image.row(4)[4] = 250;
    // In a 3 x 3 window the single 250 is outvoted by eight 50s. Every other window holds at most
    // one 250, so the result is flat.
    EXPECT_TRUE(Attack("median", image, 3).sameContent(FlatRaster(9, 9, PixelFormat::Bit8, 50)));
}

TEST(AttackFamilies, CropKeepsTheCentreOnMidGreyAndMarksTheLostPixels) {
    const Raster image = TexturedRaster(8, 8, PixelFormat::Bit24);
    // Crop 50 keeps the central half of each side. On 8 x 8 that is x and y in 2..5, so 16 pixels
    // are kept and 48 are lost and set to 128.
    const AttackedImage attacked = ApplyAttack(Family("crop"), image, 50, 1);
    ASSERT_EQ(attacked.lost.width, 8);
    int lost = 0;
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            const bool kept = x >= 2 && x < 6 && y >= 2 && y < 6;
            EXPECT_EQ(attacked.lost.at(x, y), !kept) << x << "," << y;
            lost += attacked.lost.at(x, y) ? 1 : 0;
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(attacked.image.row(y)[3 * x + c], kept ? image.row(y)[3 * x + c] : 128);
            }
        }
    }
    EXPECT_EQ(lost, 48);
}

TEST(AttackFamilies, RemovedRowsComeBackAsTheMeanOfTheirNeighbours) {
    // A picture that changes linearly down and across: rows and columns put
    // back between their neighbours are exact.
    Raster image(16, 16, PixelFormat::Bit8);
    image.palette() = GreyPalette();
    for (std::int32_t y = 0; y < 16; ++y) {
        // Values reach at most 10·15 + 2·15 = 180, which fits in a byte. The mean of rows y-1 and
        // y+1 equals row y exactly.
        for (std::int32_t x = 0; x < 16; ++x) image.row(y)[x] = static_cast<std::uint8_t>(10 * y + 2 * x);
    }
    EXPECT_TRUE(Attack("rowcol", image, 3).sameContent(image));
    // Nine rows on a 16-row picture are refused inside the attack with RangeError.
    EXPECT_THROW(Attack("rowcol", image, 9), RangeError);
}

TEST(AttackFamilies, RawGeometricAttacksChangeTheSize) {
    const Raster image = TexturedRaster(40, 20, PixelFormat::Bit24);
    const Raster scaled = Attack("scale-raw", image, 0.5);
    EXPECT_EQ(scaled.width(), 20);
    EXPECT_EQ(scaled.height(), 10);
    const Raster cropped = Attack("crop-raw", image, 50);
    EXPECT_EQ(cropped.width(), 20);
    EXPECT_EQ(cropped.height(), 10);
    const Raster turned = Attack("rotate-raw", image, 90);
    EXPECT_EQ(turned.width(), 20);
    // Rotate-raw 90 swaps the sides: 40 x 20 becomes 20 x 40. Scale-raw 0.5 and crop-raw 50 halve
    // each side.
    EXPECT_EQ(turned.height(), 40);
}

TEST(AttackFamilies, AnIndexedImageOfAnotherPaletteStaysInItsPalette) {
    // Four colours, the picture's indices in an order unlike their brightness.
    Raster image(16, 16, PixelFormat::Bit8);
    image.palette() = {{0, 0, 255, 0}, {0, 0, 0, 0}, {255, 255, 255, 0}, {0, 200, 0, 0}};
    for (std::int32_t y = 0; y < 16; ++y) {
        // Index blocks are 4 pixels wide and 8 tall, cycling through 0..3.
        for (std::int32_t x = 0; x < 16; ++x) image.row(y)[x] = static_cast<std::uint8_t>((x / 4 + y / 8) % 4);
    }
    const Raster light = Attack("jpeg", image, 95);
    EXPECT_EQ(light.palette(), image.palette());
    EXPECT_TRUE(light.sameContent(image)) << "a mild JPEG maps every colour back to its own index";
    const Raster noisy = Attack("noise", image, 30);
    // Strong noise must still produce only valid palette indices, not grey levels beyond the four
    // entries.
    for (const auto index : noisy.pixels()) EXPECT_LT(index, 4);
}

}  // namespace
}  // namespace lumora
