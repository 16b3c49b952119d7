// A watermarked image that came back as a JPEG has been attacked already:
// extraction reads it like any other image and reports the bit error it finds.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <string>
#include <vector>

#include "core/io/image_file.h"
#include "metrics/metrics.h"
#include "pipeline/decode.h"
#include "pipeline/encode.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_images.h"

namespace lumora {
namespace {

using testing::ScratchFolder;

// The raster as a JPEG file of the given quality (colour, or grey for an
// 8-bit raster, whose indices are its grey levels). Colour is stored without
// chroma subsampling, as common tools do at quality 90 and above; with 4:2:0
// the green-channel case below measured 7.6 % wrong bits.
void SaveJpeg(const Raster& image, const std::string& path, int quality) {
    tjhandle handle = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const bool grey = image.pixelFormat() == PixelFormat::Bit8;
    ASSERT_EQ(
        tjCompress2(handle, image.pixels().data(), image.width(), static_cast<int>(image.rowBytes()), image.height(),
                    grey ? TJPF_GRAY : TJPF_BGR, &jpeg, &size, grey ? TJSAMP_GRAY : TJSAMP_444, quality, 0),
        0);
    testing::WriteFile(path, std::string(reinterpret_cast<const char*>(jpeg), size));
    tjFree(jpeg);
    tjDestroy(handle);
}

// A photograph-like host: smooth ramps and gentle noise, no hard extremes.
Raster Photo(PixelFormat format) { return testing::Textured(256, 256, format, 23, testing::Texture::Busy); }

std::string RandomBits(std::size_t count) {
    std::string bits(count, '0');
    std::uint32_t state = 12345;
    for (char& bit : bits) {
        state = state * 1103515245u + 12345u;
        bit = (state >> 16) & 1 ? '1' : '0';
    }
    return bits;
}

TEST(JpegSuspect, DctWatermarkSurvivesQuality90) {
    struct Case {
        const char* name;
        PixelFormat format;
        bool colourJpegOfGrey;  // a colour JPEG made of an 8-bit host: mapped back to indices
    };
    const Case cases[] = {
        {"24-bit host, green channel", PixelFormat::Bit24, false},
        {"grey host, grey JPEG", PixelFormat::Bit8, false},
        {"grey host, colour JPEG", PixelFormat::Bit8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder folder;
        const Raster host = Photo(c.format);
        SaveImage(host, folder.file("host.png"));
        MethodSettings settings;
        settings.method = Method::Dct;
        settings.block = 8;
        settings.dct.strength = 12;
        settings.dct.password = "rahasia";
        settings.channel = 'g';
        const std::string bits = RandomBits(512);
        const Raster marked = EncodeWatermark(LoadImage(folder.file("host.png")), bits, settings);
        SaveImage(marked, folder.file("marked.png"));

        Raster toCompress = LoadImage(folder.file("marked.png"));
        if (c.colourJpegOfGrey) {
            Raster colour(toCompress.width(), toCompress.height(), PixelFormat::Bit24);
            for (std::int32_t y = 0; y < colour.height(); ++y)
                for (std::int32_t x = 0; x < colour.width(); ++x)
                    for (int s = 0; s < 3; ++s) colour.row(y)[3 * x + s] = toCompress.row(y)[x];
            toCompress = colour;
        }
        SaveJpeg(toCompress, folder.file("suspect.jpg"), 90);

        const Raster suspect = LoadImage(folder.file("suspect.jpg"));
        const std::string read = ExtractWatermark(suspect, LoadImage(folder.file("host.png")),
                                                  static_cast<std::int32_t>(bits.size()), settings);
        const double error = BitErrorPercent(bits, read);
        std::printf("[ JPEG q90 ] %s: bit error %.2f %%\n", c.name, error);
        EXPECT_LT(error, 5.0) << "bit error " << error << " %";
    }
}

}  // namespace
}  // namespace lumora
