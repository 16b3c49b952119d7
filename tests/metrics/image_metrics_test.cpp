/*
 * Checks mse and psnr on small rasters with known differences, on identical rasters, and on pairs
 * that cannot be compared. The helpers fill a raster with one byte value and then change single
 * bytes, or one channel of every pixel, so each expected mse follows from counting the changed
 * bytes. The expected psnr values are given to two decimals and compared exactly.
 */
#include "metrics/image_metrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/errors.h"

namespace lumora {
namespace {

Raster Filled(std::int32_t width, std::int32_t height, PixelFormat format, std::uint8_t value) {
    Raster image(width, height, format);
    for (auto& byte : image.pixels()) byte = value;
    return image;
}

// Takes the raster by value, so the caller's raster is left as it was and calls can nest.
Raster WithByte(Raster image, std::int32_t y, std::size_t i, std::uint8_t value) {
    image.row(y)[i] = value;
    return image;
}

// Steps 3 bytes at a time from the channel offset, reaching one byte of each 24-bit pixel.
Raster EveryPixelChannel(Raster image, int channel, std::uint8_t value) {
    for (std::size_t i = static_cast<std::size_t>(channel); i < image.pixels().size(); i += 3)
        image.pixels()[i] = value;
    return image;
}

struct QualityCase {
    const char* label;
    Raster a;
    Raster b;
    double mse;
    double psnr;
};

// mse averages the squared byte differences. One byte off by 2 in four gives 4 / 4 = 1 and psnr 10
// * log10(255² / 1) = 48.13. In the 24-bit case, 6 of 18 bytes are off by 3, giving 54 / 18 = 3.
TEST(ImageMetrics, MseAndPsnrOfKnownPairs) {
    const Raster grey = Filled(2, 2, PixelFormat::Bit8, 100);
    const Raster big = Filled(1000, 1000, PixelFormat::Bit8, 50);
    const Raster colour = Filled(3, 2, PixelFormat::Bit24, 10);
    const QualityCase cases[] = {
        {"one pixel of four by 2", grey, WithByte(grey, 1, 1, 102), 1, 48.13},
        {"two pixels of four by 2", grey, WithByte(WithByte(grey, 0, 0, 98), 1, 0, 102), 2, 45.12},
        {"one pixel of four by 4", grey, WithByte(grey, 0, 1, 96), 4, 42.11},
        {"one pixel of a million by 1", big, WithByte(big, 999, 999, 51), 0.000001, 108.13},
        {"black against white", Filled(4, 3, PixelFormat::Bit8, 0), Filled(4, 3, PixelFormat::Bit8, 255), 65025, 0},
        {"24-bit, one channel of every pixel by 3", colour, EveryPixelChannel(colour, 2, 13), 3, 43.36},
    };
    for (const QualityCase& c : cases) {
        EXPECT_EQ(mse(c.a, c.b), c.mse) << c.label;
        EXPECT_EQ(psnr(c.a, c.b), c.psnr) << c.label;
        EXPECT_EQ(psnr(c.b, c.a), c.psnr) << c.label << " (swapped)";
    }
}

// Zero mse gives an infinite psnr rather than an error.
TEST(ImageMetrics, IdenticalImagesHaveInfinitePsnr) {
    const Raster image = WithByte(Filled(5, 4, PixelFormat::Bit24, 7), 2, 3, 200);
    EXPECT_EQ(mse(image, image), 0.0);
    EXPECT_EQ(psnr(image, image), std::numeric_limits<double>::infinity());
}

// Mismatched sizes or formats, and a 4-bit pair even when the images are equal, raise RangeError.
// Its message names both sizes or the allowed depths.
TEST(ImageMetrics, IncomparableImagesAreAClearError) {
    const struct {
        const char* label;
        Raster a;
        Raster b;
        const char* says;
    } cases[] = {
        {"width", Filled(4, 4, PixelFormat::Bit8, 0), Filled(5, 4, PixelFormat::Bit8, 0), "4x4 dan 5x4"},
        {"height", Filled(4, 4, PixelFormat::Bit8, 0), Filled(4, 3, PixelFormat::Bit8, 0), "4x4 dan 4x3"},
        {"format", Filled(4, 4, PixelFormat::Bit8, 0), Filled(4, 4, PixelFormat::Bit24, 0), "8 bit dan 24 bit"},
        {"4-bit", Filled(4, 4, PixelFormat::Bit4, 0), Filled(4, 4, PixelFormat::Bit4, 0), "8 dan 24 bit"},
    };
    for (const auto& c : cases) {
        try {
            psnr(c.a, c.b);
            ADD_FAILURE() << c.label << ": no error";
        } catch (const RangeError& error) {
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << c.label << ": " << error.what();
        }
    }
}

}  // namespace
}  // namespace lumora
