// The PNG codec: every raster kind survives a write and a read, the
// ancillary chunks users care about are kept, and hostile files are refused
// with a message before their memory is taken.
#include "core/io/png_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/errors.h"
#include "tests/core/png_test_files.h"

namespace lumora {
namespace {

using testing::Bytes;

// Each row byte is (i * 7 + y * 13) % modulo, so every value stays below modulo; modulo 8 gives
// indices 0..7. For Bit1 and Bit4 rasters the bytes are packed pixels.
Raster Filled(std::int32_t width, std::int32_t height, PixelFormat format, int modulo) {
    Raster image(width, height, format);
    for (std::int32_t y = 0; y < height; ++y) {
        auto row = image.row(y);
        for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>((i * 7 + y * 13) % modulo);
    }
    return image;
}

// Distinct entries, since green is 255 - i; red and blue wrap for larger counts, and the fourth
// field is 0.
std::vector<PaletteEntry> Colours(int count) {
    std::vector<PaletteEntry> palette;
    for (int i = 0; i < count; ++i) {
        palette.push_back({std::uint8_t(i * 3), std::uint8_t(255 - i), std::uint8_t(i * 11 % 256), 0});
    }
    return palette;
}

struct RoundTripCase {
    const char* name;
    std::function<Raster()> make;
};

const RoundTripCase kRoundTrips[] = {
    {"palette 8-bit",
     [] {
         Raster r = Filled(13, 7, PixelFormat::Bit8, 200);
         r.palette() = Colours(200);
         return r;
     }},
    {"grey",
     [] {
         Raster r = Filled(13, 7, PixelFormat::Bit8, 256);
         r.palette() = GreyPalette();
         return r;
     }},
    {"grey with alpha",
     [] {
         Raster r = Filled(5, 9, PixelFormat::Bit8, 256);
         r.palette() = GreyPalette();
         // 45 alpha values for the 5 x 9 pixels; the RGBA case below has 66 for 11 x 6.
         r.alpha().assign(45, 0);
         for (std::size_t i = 0; i < 45; ++i) r.alpha()[i] = static_cast<std::uint8_t>(i * 5);
         return r;
     }},
    {"RGB", [] { return Filled(11, 6, PixelFormat::Bit24, 256); }},
    {"RGBA",
     [] {
         Raster r = Filled(11, 6, PixelFormat::Bit24, 256);
         r.alpha().assign(66, 0);
         for (std::size_t i = 0; i < 66; ++i) r.alpha()[i] = static_cast<std::uint8_t>(255 - i);
         return r;
     }},
    {"one pixel", [] { return Filled(1, 1, PixelFormat::Bit24, 256); }},
};

TEST(PngCodec, EveryKindRoundTripsExactly) {
    for (const auto& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        const Raster original = c.make();
        // Every compression level must decode to the same raster, the default level included.
        for (int level : {1, kDefaultPngCompression, 9}) {
            const Raster back = DecodePng(EncodePng(original, "x.png", level), "x.png");
            EXPECT_TRUE(back.sameContent(original)) << "level " << level;
            // The alpha is also compared on its own.
            EXPECT_EQ(back.alpha(), original.alpha());
        }
    }
}

// Narrow palettes are widened to one index per byte; the palette stays.
TEST(PngCodec, NarrowPalettesAreReadAsEightBitIndices) {
    for (const PixelFormat format : {PixelFormat::Bit1, PixelFormat::Bit4}) {
        const int depth = BitsPerPixel(format);
        Raster packed = Filled(9, 5, format, 256);
        packed.palette() = Colours(1 << depth);
        const Raster back = DecodePng(EncodePng(packed, "x.png"), "x.png");
        ASSERT_EQ(back.pixelFormat(), PixelFormat::Bit8);
        EXPECT_EQ(back.palette(), packed.palette());
        for (std::int32_t y = 0; y < 5; ++y) {
            for (std::int32_t x = 0; x < 9; ++x) {
                const int bit = x * depth;
                // Pixels are packed most significant bits first. For depth 4 and x = 3 the bit
                // offset is 12, so the pixel is byte 1 shifted by 8 - 4 - 4 = 0, the low nibble.
                const int index = (packed.row(y)[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
                EXPECT_EQ(back.row(y)[x], index) << depth << "-bit at " << x << "," << y;
            }
        }
    }
}

// An embedding can move an index past a short palette (a widened 4-bit
// palette PNG as host): the written palette reaches every index used, by
// repeating its last colour, so that readers accept the file.
TEST(PngCodec, IndicesPastAShortPaletteGetEntries) {
    // Indices reach 7 but only three colours exist; the written palette is padded to 8 entries by
    // repeating entry 2, and the indices are kept unchanged.
    Raster marked = Filled(9, 4, PixelFormat::Bit8, 8);  // indices 0..7
    marked.palette() = Colours(3);
    const Raster back = DecodePng(EncodePng(marked, "x.png"), "x.png");
    ASSERT_EQ(back.palette().size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(back.palette()[i], marked.palette()[std::min<std::size_t>(i, 2)]);
    EXPECT_TRUE(std::equal(back.pixels().begin(), back.pixels().end(), marked.pixels().begin()));
}

// Grey levels of 1, 2 and 4 bits are stretched over 0..255 on the grey palette.
TEST(PngCodec, NarrowGreyIsScaledOntoTheGreyPalette) {
    const struct {
        std::uint8_t depth;
        std::uint8_t packed;
        std::uint8_t first, second;
    } cases[] = {{1, 0b10000000, 255, 0}, {2, 0b11010000, 255, 85}, {4, 0x3F, 51, 255}};
    for (const auto& c : cases) {
        const Raster image = DecodePng(testing::MakePng(testing::Ihdr(2, 1, c.depth, 0), {0, c.packed}), "g.png");
        ASSERT_EQ(image.pixelFormat(), PixelFormat::Bit8);
        EXPECT_EQ(image.palette(), GreyPalette());
        EXPECT_EQ(image.row(0)[0], c.first) << int(c.depth);
        EXPECT_EQ(image.row(0)[1], c.second) << int(c.depth);
    }
}

TEST(PngCodec, KeepsTheAncillaryChunksUsersCareAbout) {
    // 0x0B13 = 2835 pixels per unit on both axes, and unit byte 1 is the metre.
    Bytes phys = {0, 0, 0x0B, 0x13, 0, 0, 0x0B, 0x13, 1};
    Bytes text = {'A', 'u', 't', 'h', 'o', 'r', 0, 'L', 'u', 'm', 'o', 'r', 'a'};
    // 0xB18F = 45455, which is gamma stored times 100000.
    Bytes gama = {0, 0, 0xB1, 0x8F};
    // The profile name, its null terminator and compression method 0, followed by the deflated
    // 128-byte profile.
    Bytes iccp = {'s', 'R', 'G', 'B', 0, 0};
    const Bytes profile = testing::Deflate(Bytes(128, 7));
    iccp.insert(iccp.end(), profile.begin(), profile.end());
    // A 2 x 1 palette image, colour type 3, holding indices 0 and 1; gAMA and iCCP are placed
    // before PLTE as PNG requires, and tRNS gives the two entries alpha 0 and 128.
    const Bytes file = testing::MakePng(testing::Ihdr(2, 1, 8, 3), {0, 0, 1},
                                        {{"gAMA", gama},
                                         {"iCCP", iccp},
                                         {"PLTE", {1, 2, 3, 4, 5, 6}},
                                         {"tRNS", {0, 128}},
                                         {"pHYs", phys},
                                         {"tEXt", text}});
    const Raster first = DecodePng(file, "m.png");
    const ImageMetadata& meta = first.metadata();
    EXPECT_EQ(meta.gamma, 45455u);
    EXPECT_EQ(meta.iccName, "sRGB");
    EXPECT_EQ(meta.iccProfile, Bytes(128, 7));
    ASSERT_TRUE(meta.physical);
    EXPECT_EQ(meta.physical->x, 2835u);
    ASSERT_EQ(meta.texts.size(), 1u);
    EXPECT_EQ(meta.texts[0].keyword, "Author");
    EXPECT_EQ(meta.texts[0].text, "Lumora");
    ASSERT_TRUE(meta.transparency);
    EXPECT_EQ(meta.transparency->paletteAlpha, (Bytes{0, 128}));

    // Writing the decoded raster again has to keep every chunk that was read, field for field.
    const Raster again = DecodePng(EncodePng(first, "m.png"), "m.png");
    EXPECT_EQ(again.metadata(), first.metadata());
    EXPECT_TRUE(again.sameContent(first));
}

TEST(PngCodec, RefusesRastersPngCannotHold) {
    Raster words(2, 2, PixelFormat::Bit16);
    // 16-bit rasters have no PNG form here.
    EXPECT_THROW(EncodePng(words, "w.png"), IoError);
    Raster coloured = Filled(2, 2, PixelFormat::Bit8, 4);
    coloured.palette() = Colours(4);
    coloured.alpha().assign(4, 9);
    // Per-pixel alpha is refused on a palette that is not grey, because a PNG palette only carries
    // alpha per entry; the grey case with alpha round-trips above.
    EXPECT_THROW(EncodePng(coloured, "c.png"), IoError);
}

struct HostileCase {
    const char* name;
    std::function<Bytes()> make;
    const char* fault;
};

// Raw rows of one filter byte plus 4 * 3 samples, 13 bytes each; the cases that use this file fail
// on their own fault.
Bytes SmallRgb() { return testing::MakePng(testing::Ihdr(4, 4, 8, 2), Bytes(4 * (1 + 12), 90)); }

const HostileCase kHostile[] = {
    {"truncated",
     [] {
         Bytes f = SmallRgb();
         // Dropping the last 20 bytes removes the 12-byte IEND chunk and cuts into the data before
         // it.
         f.resize(f.size() - 20);
         return f;
     },
     "terpotong"},
    {"bad CRC",
     [] {
         Bytes f = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
         // The true flag is what this case relies on for the CRC refusal; nothing follows the
         // IHDR.
         testing::AppendChunk(f, "IHDR", testing::Ihdr(4, 4, 8, 2), true);
         return f;
     },
     "CRC"},
    {"wrong signature",
     [] {
         Bytes f = SmallRgb();
         // Byte 3 is the 'G' of the signature.
         f[3] = 'X';
         return f;
     },
     "tanda PNG"},
    {"16-bit", [] { return testing::MakePng(testing::Ihdr(2, 2, 16, 2), Bytes(2 * 13, 0)); }, "16 bit"},
    {"zero width", [] { return testing::MakePng(testing::Ihdr(0, 4, 8, 2), Bytes(4, 0)); }, "ukuran"},
    {"huge dimensions", [] { return testing::MakePng(testing::Ihdr(100000, 100000, 8, 6), Bytes(1, 0)); },
     "terlalu besar"},
    // 40000 x 40000 RGBA is 6.4 GB of pixels from a few kilobytes of zeros.
    {"decompression bomb", [] { return testing::MakePng(testing::Ihdr(40000, 40000, 8, 6), Bytes(1 << 20, 0)); },
     "terlalu besar"},
    {"a few bytes claiming 8000 x 8000",
     [] { return testing::MakePng(testing::Ihdr(8000, 8000, 8, 0), Bytes(100, 0)); }, "datanya terlalu sedikit"},
    {"corrupt pixel data",
     [] {
         Bytes f = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
         testing::AppendChunk(f, "IHDR", testing::Ihdr(4, 4, 8, 2));
         // Filler bytes that do not inflate, under a valid IHDR and IEND.
         testing::AppendChunk(f, "IDAT", Bytes(30, 0xEE));
         testing::AppendChunk(f, "IEND", {});
         return f;
     },
     "rusak"},
};

TEST(PngCodec, RefusesHostileFilesWithAMessage) {
    for (const auto& c : kHostile) {
        SCOPED_TRACE(c.name);
        try {
            DecodePng(c.make(), "jahat.png");
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("jahat.png"), std::string::npos) << message;
            EXPECT_NE(message.find(c.fault), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace lumora
