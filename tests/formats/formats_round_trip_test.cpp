// The watermark does not care about the container: a PNG host gives the same
// watermarked pixels as the same image in a BMP, survives being saved as PNG
// (alpha included), and a PNG logo is the same payload as the BMP logo.
#include <gtest/gtest.h>

#include <string>

#include "core/io/bmp.h"
#include "core/io/image_file.h"
#include "payload/payload_reader.h"
#include "payload/payload_writer.h"
#include "pipeline/decode.h"
#include "pipeline/encode.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_images.h"
#include "tests/support/test_settings.h"

namespace lumora {
namespace {

using testing::ScratchFolder;

// One host layout: its pixel format, whether its 8-bit palette is replaced by a coloured one, and
// whether an alpha plane is added.
struct HostCase {
    const char* name;
    PixelFormat format;
    bool colourPalette;
    bool alpha;
};

// Four hosts: an 8-bit image with a non-grey palette, an 8-bit grey one, and 24-bit without and
// with alpha. The test below runs each one through both methods.
const HostCase kHosts[] = {
    {"palette", PixelFormat::Bit8, true, false},
    {"grey", PixelFormat::Bit8, false, false},
    {"RGB", PixelFormat::Bit24, false, false},
    {"RGBA", PixelFormat::Bit24, false, true},
};

// Starts from a 96 by 64 busy texture from testing::Textured, then applies the palette and alpha
// options of the case.
Raster MakeHost(const HostCase& c) {
    Raster host = testing::Textured(96, 64, c.format, 17, testing::Texture::Busy);
    if (c.colourPalette) {
        // A reversed, tinted ramp: the indices mean nothing as grey levels.
        for (int i = 0; i < 256; ++i) host.palette()[i] = {std::uint8_t(255 - i), std::uint8_t(i / 2), 40, 0};
    }
    // One alpha byte per pixel, 96 * 64 = 6144 bytes. The values i % 251 run 0..250 with a period
    // that does not match the row width of 96, so a dropped or shifted plane changes the bytes
    // compared after encoding.
    if (c.alpha) {
        host.alpha().resize(96 * 64);
        for (std::size_t i = 0; i < host.alpha().size(); ++i) host.alpha()[i] = static_cast<std::uint8_t>(i % 251);
    }
    return host;
}

// Every test here passes block 8, channel 'g' and 10 to testing::Settings, and only the method
// varies.
MethodSettings Settings(Method method) { return testing::Settings(method, 8, 'g', 10); }

TEST(FormatsRoundTrip, PngHostsWatermarkLikeTheSameImageAsBmp) {
    // 40 payload bits; the same count is passed to extraction.
    const std::string bits = "0110100001101001001000010101010111001100";
    for (const HostCase& c : kHosts) {
        for (const Method method : {Method::Dct, Method::Adaptive}) {
            SCOPED_TRACE(std::string(c.name) + (method == Method::Dct ? " dct" : " adaptive"));
            const ScratchFolder folder;
            const Raster original = MakeHost(c);
            // The BMP copy is saved without alpha, so the equal-pixel check also shows that the
            // PNG host's alpha plane does not change the watermarked pixels.
            Raster withoutAlpha = original;
            withoutAlpha.alpha().clear();
            SaveImage(original, folder.file("host.png"));
            SaveImage(withoutAlpha, folder.file("host.bmp"));
            const Raster pngHost = LoadImage(folder.file("host.png"));
            const Raster bmpHost = LoadImage(folder.file("host.bmp"));

            const MethodSettings settings = Settings(method);
            const Raster fromPng = EncodeWatermark(pngHost, bits, settings);
            const Raster fromBmp = EncodeWatermark(bmpHost, bits, settings);
            // Only pixel bytes are compared here. The alpha of the PNG result is checked on its
            // own against the original, so encoding must carry alpha through unchanged.
            ASSERT_TRUE(std::equal(fromPng.pixels().begin(), fromPng.pixels().end(), fromBmp.pixels().begin(),
                                   fromBmp.pixels().end()));
            EXPECT_EQ(fromPng.alpha(), original.alpha());

            SaveImage(fromPng, folder.file("marked.png"));
            const Raster marked = LoadImage(folder.file("marked.png"));
            // Reloading the saved PNG must give the same content as the encoded raster, before
            // anything is extracted from it.
            EXPECT_TRUE(marked.sameContent(fromPng));
            // The two readings are compared with each other rather than with the payload: reading
            // the reloaded PNG against the PNG host must equal reading the BMP result against the
            // BMP host.
            EXPECT_EQ(ExtractWatermark(marked, pngHost, static_cast<std::int32_t>(bits.size()), settings),
                      ExtractWatermark(fromBmp, bmpHost, static_cast<std::int32_t>(bits.size()), settings));
        }
    }
}

TEST(FormatsRoundTrip, APngLogoIsTheSamePayloadAndDecodesToAPng) {
    const ScratchFolder folder;
    // A 12 by 7 grey-palette logo, 255 where (x * y + x) % 3 is 0 and 0 elsewhere. For example, x
    // = 0 gives 255, and x = 1, y = 1 gives 2, so 0.
    Raster logo(12, 7, PixelFormat::Bit8);
    logo.palette() = GreyPalette();
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 12; ++x) logo.row(y)[x] = (x * y + x) % 3 == 0 ? 255 : 0;
    SaveImage(logo, folder.file("logo.bmp"));
    SaveImage(logo, folder.file("logo.png"));
    // The same logo at 1 bit per pixel. Each row packs its 12 pixels into two bytes, with bit 7 of
    // the first byte as x = 0, and index 1 (white) set where the logo is 255.
    Raster twoColour(12, 7, PixelFormat::Bit1);
    twoColour.palette() = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 12; ++x)
            if (logo.row(y)[x]) twoColour.row(y)[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    SaveImage(twoColour, folder.file("logo1.png"));

    std::string fromBmp, fromPng, fromOneBit;
    WatermarkToBits(folder.file("logo.bmp"), fromBmp);
    WatermarkToBits(folder.file("logo.png"), fromPng);
    WatermarkToBits(folder.file("logo1.png"), fromOneBit);
    // 12 * 7 = 84 bits, one per pixel, so all three files must give one character per pixel
    // whatever their depth.
    ASSERT_EQ(fromBmp.size(), 84u);
    EXPECT_EQ(fromPng, fromBmp);
    EXPECT_EQ(fromOneBit, fromBmp);

    InfoWM info;
    ReadWatermarkInfo(folder.file("logo.png"), info);
    EXPECT_EQ(info.Ext, "png");
    // The info read from the PNG logo, with Ext "png", decides the extension and format of the
    // written file. Reading that file again must give the same bits.
    const std::string written = BitsToWatermarkFile(fromPng, info, folder.path().string());
    EXPECT_EQ(written.substr(written.size() - 4), ".png");
    EXPECT_EQ(ImageFileFormat(written), ImageFormat::Png);
    std::string again;
    WatermarkToBits(written, again);
    EXPECT_EQ(again, fromBmp);
}

}  // namespace
}  // namespace lumora
