// The JPEG reader: colour and grey files become the rasters the methods know,
// progressive files are read, and CMYK, cut or corrupt files are refused.
#include "core/io/jpeg_codec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "core/errors.h"
#include "tests/core/png_test_files.h"

namespace lumora {
namespace {

using testing::Bytes;

// Gradient samples of 40 + x / 2 + y over the sample index x. The gentle slope keeps lossy coding
// close to the input: in the 48 x 32 colour case the largest value is 40 + 71 + 31 = 142, so
// nothing wraps.
Bytes Smooth(int width, int height, int channels) {
    Bytes pixels(static_cast<std::size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width * channels; ++x) {
            pixels[static_cast<std::size_t>(y) * width * channels + x] = static_cast<std::uint8_t>(40 + x / 2 + y);
        }
    }
    return pixels;
}

// The mean absolute difference over the length of b; a must be at least as long.
double MeanError(std::span<const std::uint8_t> a, const Bytes& b) {
    double sum = 0;
    for (std::size_t i = 0; i < b.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return sum / static_cast<double>(b.size());
}

TEST(JpegCodec, ReadsColourAsBgrAndGreyOnTheGreyPalette) {
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const Bytes colour = Smooth(48, 32, 3);
        const Raster c = DecodeJpeg(testing::MakeJpeg(colour, 48, 32, 3, 95, progressive), "c.jpg");
        ASSERT_EQ(c.pixelFormat(), PixelFormat::Bit24);
        ASSERT_EQ(c.width(), 48);
        EXPECT_LT(MeanError(c.pixels(), colour), 3.0);

        const Bytes grey = Smooth(40, 24, 1);
        const Raster g = DecodeJpeg(testing::MakeJpeg(grey, 40, 24, 1, 95, progressive), "g.jpg");
        ASSERT_EQ(g.pixelFormat(), PixelFormat::Bit8);
        // Grey files come back as 8-bit indices on the grey palette, not as colour.
        EXPECT_EQ(g.palette(), GreyPalette());
        EXPECT_LT(MeanError(g.pixels(), grey), 2.0);
    }
}

struct HostileCase {
    const char* name;
    std::function<Bytes()> make;
    const char* fault;
};

const HostileCase kHostile[] = {
    {"CMYK", [] { return testing::MakeJpeg(Smooth(16, 16, 4), 16, 16, 4, 90); }, "CMYK"},
    {"truncated",
     [] {
         Bytes f = testing::MakeJpeg(Smooth(256, 256, 3), 256, 256, 3, 90);
         // Halving a 256 x 256 file cuts it off inside the compressed scan data.
         f.resize(f.size() / 2);
         return f;
     },
     "terpotong"},
    {"only the start marker",
     [] {
         return Bytes{0xFF, 0xD8, 0xFF};
     },
     "bukan JPEG"},
    {"zero height",
     [] {
         Bytes f = testing::MakeJpeg(Smooth(16, 16, 3), 16, 16, 3, 90);
         for (std::size_t i = 0; i + 8 < f.size(); ++i) {
             if (f[i] == 0xFF && f[i + 1] == 0xC0) {  // SOF0: length, precision, height, width
                 // Bytes i + 5 and i + 6 are the height, after two marker bytes, two length bytes
                 // and the precision byte; a zero height must be refused.
                 f[i + 5] = 0;
                 f[i + 6] = 0;
                 break;
             }
         }
         return f;
     },
     "JPEG"},
};

TEST(JpegCodec, RefusesWhatItCannotShowFaithfully) {
    for (const auto& c : kHostile) {
        SCOPED_TRACE(c.name);
        try {
            DecodeJpeg(c.make(), "foto.jpg");
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            const std::string message = e.what();
            // Every refusal must name the file it came from, as well as the fault.
            EXPECT_NE(message.find("foto.jpg"), std::string::npos) << message;
            EXPECT_NE(message.find(c.fault), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace lumora
