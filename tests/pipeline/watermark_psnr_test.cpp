/*
 * Tests WatermarkPsnr, which scores an extracted watermark, built from a bit string by
 * BitsToRaster, against its source watermark given as a raster or as a file path. A 24-bit source,
 * a 1-bit source and an 8-bit source marked as 1-bit palette indices are all compared as bits, so
 * a perfect decoding scores infinity. A plain 8-bit source is compared byte for byte. Shapes that
 * differ throw RangeError, and a file that cannot be read throws LoadError. Results are rounded to
 * hundredths, so exact comparisons with two-decimal literals hold.
 */
#include "pipeline/watermark_psnr.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/io/bmp.h"
#include "core/errors.h"
#include "core/io/image_file.h"
#include "payload/payload_writer.h"
#include "tests/support/scratch_folder.h"

namespace lumora {
namespace {

// The expected score when the mean squared error is zero.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Builds a single-row raster and copies `bytes` into row 0 from its start; the shape tests pass no
// bytes and keep whatever the constructor set.
Raster Row(PixelFormat format, std::int32_t width, std::vector<std::uint8_t> bytes) {
    Raster image(width, 1, format);
    std::copy(bytes.begin(), bytes.end(), image.row(0).begin());
    return image;
}

TEST(WatermarkPsnr, OtherFormatsAreMeasuredAgainstThePerfectExtraction) {
    // The source's bits are 01 (its first two bytes), so a perfect decoding is 0, 255.
    const Raster source24 = Row(PixelFormat::Bit24, 2, {0, 7, 0, 0, 0, 0});
    EXPECT_EQ(WatermarkPsnr(BitsToRaster("01", 2, 1), source24), kInfinity);
    // mse 65025 / 2; 301 hundredths come out one ulp away from the literal 3.01
    EXPECT_DOUBLE_EQ(WatermarkPsnr(BitsToRaster("11", 2, 1), source24), 3.01);

    // Three 1-bit pixels are packed from the top bit down, so 0b101 gives the bits 1, 0, 1.
    const Raster source1 = Row(PixelFormat::Bit1, 3, {0b10100000});
    EXPECT_EQ(WatermarkPsnr(BitsToRaster("101", 3, 1), source1), kInfinity);

    // A 1-bit palette PNG is read as 8-bit indices 0 and 1: still its bits.
    Raster widened = Row(PixelFormat::Bit8, 3, {1, 0, 1});
    // Setting paletteBits to 1 makes the indices 1, 0, 1 count as the bits "101" rather than as
    // grey levels near black.
    widened.metadata().paletteBits = 1;
    EXPECT_EQ(WatermarkPsnr(BitsToRaster("101", 3, 1), widened), kInfinity);
}

TEST(WatermarkPsnr, EightBitSourceIsComparedAsItIs) {
    const Raster source = Row(PixelFormat::Bit8, 2, {10, 200});
    // Against a perfect 0, 255 the squared errors are 100 and 3025, so mse is 1562.5 and
    // 10·log10(65025 / 1562.5) ≈ 16.193, which rounds to 16.19.
    EXPECT_EQ(WatermarkPsnr(BitsToRaster("01", 2, 1), source), 16.19);  // mse (100 + 3025) / 2
    EXPECT_EQ(WatermarkPsnr(BitsToRaster("01", 2, 1), Row(PixelFormat::Bit8, 2, {0, 255})), kInfinity);
}

TEST(WatermarkPsnr, DifferentShapesAreAClearError) {
    // The first pair is 2×2 against 4×1 (same pixel count, different shape); the second is 4×1
    // against 3×1.
    EXPECT_THROW(WatermarkPsnr(BitsToRaster("0110", 2, 2), Row(PixelFormat::Bit24, 4, {})), RangeError);
    EXPECT_THROW(WatermarkPsnr(BitsToRaster("0110", 4, 1), Row(PixelFormat::Bit8, 3, {})), RangeError);
}

TEST(WatermarkPsnr, LoadsTheSourceFromItsFile) {
    const testing::ScratchFolder folder;
    SaveBitmap(Row(PixelFormat::Bit24, 2, {0, 7, 0, 0, 0, 0}), folder.file("logo.bmp"));
    EXPECT_EQ(WatermarkPsnr(BitsToRaster("01", 2, 1), folder.file("logo.bmp")), kInfinity);
    // The file is loaded before any comparison, so a name that does not exist fails with
    // LoadError, not RangeError.
    EXPECT_THROW(WatermarkPsnr(BitsToRaster("01", 2, 1), folder.file("absent.bmp")), LoadError);
    Raster logo1 = Row(PixelFormat::Bit1, 3, {0b10100000});
    logo1.palette() = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    SaveImage(logo1, folder.file("logo.png"));  // a 1-bit palette PNG
    EXPECT_EQ(WatermarkPsnr(BitsToRaster("101", 3, 1), folder.file("logo.png")), kInfinity);
}

}  // namespace
}  // namespace lumora
