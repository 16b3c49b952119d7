// The PNG reader against the reference library: a set of files covering every
// colour type and bit depth, plain and interlaced, is written with libpng and
// read both by our reader and by libpng; every readable one must give libpng's
// colours and transparency, every other one a refusal with a message.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/io/png_codec.h"

namespace lumora {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Kind {
    int colorType;
    int depth;
};

// libpng's write callback: the Bytes given to png_set_write_fn comes back through the io pointer
// and each piece of output is appended to it.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Samples per pixel; grey and palette indices are one sample.
int Channels(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
        default: return 1;
    }
}

// A 19 x 11 image (odd sizes exercise every interlace pass) of the kind,
// with samples spread over the whole range of the depth.
Bytes WriteWithLibpng(Kind kind, bool interlaced) {
    constexpr int kWidth = 19, kHeight = 11;
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here; the structures are freed and an empty file is
    // returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the file";
        return {};
    }
    png_set_write_fn(png, &file, AppendBytes, nullptr);
    png_set_IHDR(png, info, kWidth, kHeight, kind.depth, kind.colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // 2^depth palette entries, for example 4 at depth 2. The min keeps the shift small for 16-bit
    // kinds, which never use it.
    const int levels = 1 << std::min(kind.depth, 8);
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette(levels);
        for (int i = 0; i < levels; ++i) palette[i] = {png_byte(i * 37), png_byte(255 - i * 5), png_byte(i * 3)};
        png_set_PLTE(png, info, palette.data(), levels);
        std::vector<png_byte> alpha = {0, 100, 200};
        // Alpha for at most the first three entries; depth 1 has only two, and entries past tRNS
        // stay opaque.
        png_set_tRNS(png, info, alpha.data(), std::min(levels, 3), nullptr);
    }
    png_write_info(png, info);
    const int samples = kWidth * Channels(kind.colorType);
    // Whole bytes per row, rounded up: 19 one-bit grey samples need (19 + 7) / 8 = 3, and 19 RGBA
    // 16-bit pixels need 152.
    const int rowBytes = (samples * kind.depth + 7) / 8;
    std::vector<Bytes> rows(kHeight, Bytes(rowBytes));
    for (int y = 0; y < kHeight; ++y) {
        for (int s = 0; s < samples; ++s) {
            // A sample that fits the depth: at depth 4, s = 3, y = 1 gives 34 % 16 = 2.
            const unsigned value = static_cast<unsigned>(s * 7 + y * 13) % static_cast<unsigned>(1 << kind.depth);
            if (kind.depth == 16) {
                // 16-bit samples are written high byte first, as PNG stores them.
                rows[y][2 * s] = static_cast<png_byte>(value >> 8);
                rows[y][2 * s + 1] = static_cast<png_byte>(value);
            } else {
                const int bit = s * kind.depth;
                // Rows start zeroed, so each sample is OR-ed into its bits, most significant
                // first.
                rows[y][bit / 8] |= static_cast<png_byte>(value << (8 - kind.depth - bit % 8));
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    // With Adam7 set, png_write_image writes the interlace passes from these full rows.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

// libpng's reading of the file as 8-bit RGBA.
Bytes ReadWithLibpng(const Bytes& file, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
    // The simplified API turns every kind into 8-bit RGBA with tRNS applied; on failure the result
    // is empty.
    image.format = PNG_FORMAT_RGBA;
    Bytes pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

// Our raster as 8-bit RGBA, transparency applied the way libpng applies it.
Bytes AsRgba(const Raster& raster) {
    Bytes out;
    const auto& meta = raster.metadata();
    for (std::int32_t y = 0; y < raster.height(); ++y) {
        for (std::int32_t x = 0; x < raster.width(); ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * raster.width() + x;
            // Per-pixel alpha when present, opaque otherwise; a palette raster's tRNS value
            // replaces it below.
            std::uint8_t alpha = raster.alpha().empty() ? 255 : raster.alpha()[at];
            if (raster.pixelFormat() == PixelFormat::Bit8) {
                const std::uint8_t index = raster.row(y)[x];
                // at() throws if an index lies past the palette.
                const PaletteEntry& e = raster.palette().at(index);
                out.insert(out.end(), {e.red, e.green, e.blue});
                if (meta.transparency && index < meta.transparency->paletteAlpha.size()) {
                    alpha = meta.transparency->paletteAlpha[index];
                }
            } else {
                const auto row = raster.row(y);
                // The 24-bit raster holds blue, green, red, which is reordered to match libpng's
                // red, green, blue.
                out.insert(out.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
            }
            out.push_back(alpha);
        }
    }
    return out;
}

TEST(PngConformance, ReadsEveryColourTypeAndDepthAsLibpngDoes) {
    const Kind kinds[] = {
        {PNG_COLOR_TYPE_GRAY, 1},        {PNG_COLOR_TYPE_GRAY, 2},      {PNG_COLOR_TYPE_GRAY, 4},
        {PNG_COLOR_TYPE_GRAY, 8},        {PNG_COLOR_TYPE_GRAY, 16},     {PNG_COLOR_TYPE_PALETTE, 1},
        {PNG_COLOR_TYPE_PALETTE, 2},     {PNG_COLOR_TYPE_PALETTE, 4},   {PNG_COLOR_TYPE_PALETTE, 8},
        {PNG_COLOR_TYPE_RGB, 8},         {PNG_COLOR_TYPE_RGB, 16},      {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {PNG_COLOR_TYPE_RGB_ALPHA, 8}, {PNG_COLOR_TYPE_RGB_ALPHA, 16},
    };
    for (const Kind kind : kinds) {
        for (const bool interlaced : {false, true}) {
            const std::string label = "colour type " + std::to_string(kind.colorType) + ", " +
                                      std::to_string(kind.depth) + " bits" + (interlaced ? ", interlaced" : "");
            SCOPED_TRACE(label);
            const Bytes file = WriteWithLibpng(kind, interlaced);
            if (kind.depth == 16) {
                // The inner catch checks that the message names 16 bit and then rethrows, so
                // EXPECT_THROW still sees the LoadError.
                EXPECT_THROW(
                    {
                        try {
                            DecodePng(file, "enam-belas.png");
                        } catch (const LoadError& e) {
                            EXPECT_NE(std::string(e.what()).find("16 bit"), std::string::npos) << e.what();
                            throw;
                        }
                    },
                    LoadError);
                continue;
            }
            int width = 0, height = 0;
            const Bytes expected = ReadWithLibpng(file, width, height);
            // libpng has to read every file that is not 16-bit, or the comparison would mean
            // nothing.
            ASSERT_FALSE(expected.empty());
            const Raster image = DecodePng(file, "x.png");
            ASSERT_EQ(image.width(), width);
            ASSERT_EQ(image.height(), height);
            // Colours and transparency have to match byte for byte.
            EXPECT_EQ(AsRgba(image), expected);
        }
    }
}

}  // namespace
}  // namespace lumora
