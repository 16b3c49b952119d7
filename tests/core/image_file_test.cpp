// Loading and saving by format: the signature decides on reading, the
// extension on writing, and every refusal names the file.
#include "core/io/image_file.h"

#include <gtest/gtest.h>

#include <string>

#include "core/io/bmp.h"
#include "core/errors.h"
#include "core/io/png_codec.h"
#include "tests/core/png_test_files.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_images.h"

namespace lumora {
namespace {

using testing::ScratchFolder;

// Passes the encoded bytes through unchanged, so a test can store content that does not match the
// file's extension.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    testing::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

TEST(ImageFile, ReadsByTheSignatureWhateverTheName) {
    const ScratchFolder folder;
    const Raster colour = testing::Textured(12, 8, PixelFormat::Bit24, 3);
    // A PNG named .bmp and a BMP named .png are each read as what they are.
    WriteBytes(folder.file("png.bmp"), EncodePng(colour, "png.bmp"));
    WriteBytes(folder.file("bmp.png"), EncodeBmp(colour));
    EXPECT_TRUE(LoadImage(folder.file("png.bmp")).sameContent(colour));
    EXPECT_TRUE(LoadImage(folder.file("bmp.png")).sameContent(colour));
    EXPECT_EQ(ImageFileFormat(folder.file("png.bmp")), ImageFormat::Png);
    EXPECT_EQ(ImageFileFormat(folder.file("bmp.png")), ImageFormat::Bmp);

    const std::vector<std::uint8_t> grey(6 * 4, 128);
    // A one-channel 6 x 4 JPEG under an upper-case .JPG name; it is found by its signature and
    // loads as an 8-bit raster.
    WriteBytes(folder.file("foto.JPG"), testing::MakeJpeg(grey, 6, 4, 1, 90));
    EXPECT_EQ(ImageFileFormat(folder.file("foto.JPG")), ImageFormat::Jpeg);
    EXPECT_EQ(LoadImage(folder.file("foto.JPG")).pixelFormat(), PixelFormat::Bit8);
}

TEST(ImageFile, RefusesFilesOfNoKnownFormat) {
    const ScratchFolder folder;
    testing::WriteFile(folder.file("gambar.gif"), "GIF89a\x01\x00\x01\x00");
    // The unary plus turns each lambda into a plain function pointer, so the braced list has one
    // element type; LoadImage and ImageFileFormat must both refuse with the same message.
    for (const auto& read :
         {+[](const std::string& p) { LoadImage(p); }, +[](const std::string& p) { ImageFileFormat(p); }}) {
        try {
            read(folder.file("gambar.gif"));
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            // The message has to name the file and list the formats that are accepted.
            EXPECT_NE(std::string(e.what()).find("gambar.gif bukan citra yang dikenal"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("BMP, PNG dan JPEG"), std::string::npos) << e.what();
        }
    }
    // A missing file is also refused with LoadError, not with some other exception.
    EXPECT_THROW(LoadImage(folder.file("tidak-ada.png")), LoadError);
}

TEST(ImageFile, WritesTheFormatOfTheExtension) {
    const ScratchFolder folder;
    const Raster grey = testing::Textured(9, 7, PixelFormat::Bit8, 5);
    // The extension is matched without regard to case, so ".BMP" and ".Png" choose the BMP and PNG
    // writers as ".png" does.
    SaveImage(grey, folder.file("a.png"));
    SaveImage(grey, folder.file("b.BMP"));
    SaveImage(grey, folder.file("c.Png"));
    EXPECT_EQ(ImageFileFormat(folder.file("a.png")), ImageFormat::Png);
    EXPECT_EQ(ImageFileFormat(folder.file("b.BMP")), ImageFormat::Bmp);
    EXPECT_EQ(ImageFileFormat(folder.file("c.Png")), ImageFormat::Png);
    for (const char* name : {"a.png", "b.BMP", "c.Png"}) {
        EXPECT_TRUE(LoadImage(folder.file(name)).sameContent(grey)) << name;
    }
}

TEST(ImageFile, RefusesToSaveWhatWouldBeLostAndKeepsTheOldFile) {
    const ScratchFolder folder;
    Raster rgba = testing::Textured(4, 4, PixelFormat::Bit24, 1);
    // A 4 x 4 image has 16 alpha entries, all 77, so the alpha cannot be dropped without losing
    // something.
    rgba.alpha().assign(16, 77);
    testing::WriteFile(folder.file("lama.bmp"), "isi lama");
    const struct {
        const char* name;
        const char* fault;
    } cases[] = {{"lama.bmp", "alfa"}, {"hasil.jpg", ".bmp atau .png"}, {"tanpa-akhiran", ".bmp atau .png"}};
    for (const auto& c : cases) {
        try {
            SaveImage(rgba, folder.file(c.name));
            ADD_FAILURE() << c.name << " saved";
        } catch (const IoError& e) {
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
    // Every refusal happens before anything is written: the old content is still there and the
    // folder holds no other file.
    EXPECT_EQ(testing::ReadFile(folder.file("lama.bmp")), "isi lama");
    EXPECT_EQ(folder.entries(), 1u);
}

// The shape and the size check come from the headers of every format, before
// any pixels are decoded; a JPEG whose headers lie past the first 256 KiB
// (a large profile or EXIF block) is still measured.
TEST(ImageFile, HeadersGiveTheShapeAndFeedTheSizeCheck) {
    const ScratchFolder folder;
    SaveImage(testing::Textured(12, 8, PixelFormat::Bit24, 3), folder.file("a.bmp"));
    SaveImage(testing::Textured(10, 6, PixelFormat::Bit8, 3), folder.file("b.png"));
    WriteBytes(folder.file("c.jpg"), testing::MakeJpeg(std::vector<std::uint8_t>(7 * 5 * 3, 90), 7, 5, 3, 90));
    std::vector<std::uint8_t> padded = testing::MakeJpeg(std::vector<std::uint8_t>(7 * 5, 90), 7, 5, 1, 90);
    // An APP15 segment of 60000 bytes (its length counts its two length
    // bytes), five times: headers of 300 KB.
    std::vector<std::uint8_t> app = {0xFF, 0xEF, 0xEA, 0x60};
    // Each copy is the two marker bytes plus the 60000 bytes counted by the length. Inserting five
    // of them right after the two-byte start marker puts 300010 bytes ahead of the frame header,
    // past 262144.
    app.resize(2 + 0xEA60, 0x20);
    for (int i = 0; i < 5; ++i) padded.insert(padded.begin() + 2, app.begin(), app.end());
    WriteBytes(folder.file("d.jpg"), padded);
    const struct {
        const char* name;
        ImageFormat format;
        std::int32_t width, height;
        PixelFormat pixels;
    } cases[] = {{"a.bmp", ImageFormat::Bmp, 12, 8, PixelFormat::Bit24},
                 {"b.png", ImageFormat::Png, 10, 6, PixelFormat::Bit8},
                 {"c.jpg", ImageFormat::Jpeg, 7, 5, PixelFormat::Bit24},
                 {"d.jpg", ImageFormat::Jpeg, 7, 5, PixelFormat::Bit8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageShape shape = ReadImageShape(folder.file(c.name));
        EXPECT_EQ(shape.format, c.format);
        EXPECT_EQ(shape.shape.width, c.width);
        EXPECT_EQ(shape.shape.height, c.height);
        EXPECT_EQ(shape.shape.format, c.pixels);
        // LoadImageFile also reports the format, which is checked as well as the pixel format of
        // the raster.
        const LoadedImage loaded = LoadImageFile(folder.file(c.name));
        EXPECT_EQ(loaded.format, c.format);
        EXPECT_EQ(loaded.raster.pixelFormat(), c.pixels);
        std::int32_t seen = 0;
        // The callback gets the width and height from the headers before any pixels are decoded.
        // Its LoadError stops the load and reaches the caller; seen proves that it got the header
        // values, for example 12 * 8 = 96 for a.bmp.
        EXPECT_THROW(LoadImage(folder.file(c.name),
                               [&seen](std::int32_t width, std::int32_t height) {
                                   seen = width * height;
                                   throw LoadError("terlalu besar");
                               }),
                     LoadError);
        EXPECT_EQ(seen, c.width * c.height);
    }
}

TEST(ImageFile, SavingUnderAFreeNameNeverReplaces) {
    const ScratchFolder folder;
    const Raster grey = testing::Textured(5, 5, PixelFormat::Bit8, 2);
    testing::WriteFile(folder.file("ada.png"), "milik pengguna");
    // SaveNewImage reports an existing name by returning false and leaves that file's content
    // unchanged.
    EXPECT_FALSE(SaveNewImage(grey, folder.file("ada.png")));
    EXPECT_EQ(testing::ReadFile(folder.file("ada.png")), "milik pengguna");
    EXPECT_TRUE(SaveNewImage(grey, folder.file("baru.png")));
    // SaveNewImageAs takes its format from the argument, so a .dat name still gets a BMP.
    EXPECT_TRUE(SaveNewImageAs(grey, folder.file("baru.dat"), ImageFormat::Bmp));
    EXPECT_EQ(ImageFileFormat(folder.file("baru.png")), ImageFormat::Png);
    EXPECT_EQ(ImageFileFormat(folder.file("baru.dat")), ImageFormat::Bmp);
    // An extension with no writer is an error, not a false return.
    EXPECT_THROW(SaveNewImage(grey, folder.file("baru.gif")), IoError);
}

TEST(ImageFile, ProposesALosslessExtension) {
    EXPECT_EQ(ImageExtensionFor(ImageFormat::Bmp), ".bmp");
    EXPECT_EQ(ImageExtensionFor(ImageFormat::Png), ".png");
    // JPEG sources are offered .png, since there is no JPEG writer and .png keeps every pixel.
    EXPECT_EQ(ImageExtensionFor(ImageFormat::Jpeg), ".png");
}

}  // namespace
}  // namespace lumora
