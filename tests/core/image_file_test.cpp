// Loading and saving by format: the signature decides on reading, the
// extension on writing, and every refusal names the file.
#include "core/image_file.h"

#include <gtest/gtest.h>

#include <string>

#include "core/bmp.h"
#include "core/errors.h"
#include "core/png_codec.h"
#include "tests/core/png_test_files.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_images.h"

namespace lumora {
namespace {

using testing::ScratchFolder;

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
    WriteBytes(folder.file("foto.JPG"), testing::MakeJpeg(grey, 6, 4, 1, 90));
    EXPECT_EQ(ImageFileFormat(folder.file("foto.JPG")), ImageFormat::Jpeg);
    EXPECT_EQ(LoadImage(folder.file("foto.JPG")).pixelFormat(), PixelFormat::Bit8);
}

TEST(ImageFile, RefusesFilesOfNoKnownFormat) {
    const ScratchFolder folder;
    testing::WriteFile(folder.file("gambar.gif"), "GIF89a\x01\x00\x01\x00");
    for (const auto& read : {+[](const std::string& p) { LoadImage(p); },
                             +[](const std::string& p) { ImageFileFormat(p); }}) {
        try {
            read(folder.file("gambar.gif"));
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find("gambar.gif bukan citra yang dikenal"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("BMP, PNG dan JPEG"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(LoadImage(folder.file("tidak-ada.png")), LoadError);
}

TEST(ImageFile, WritesTheFormatOfTheExtension) {
    const ScratchFolder folder;
    const Raster grey = testing::Textured(9, 7, PixelFormat::Bit8, 5);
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
    EXPECT_EQ(testing::ReadFile(folder.file("lama.bmp")), "isi lama");
    EXPECT_EQ(folder.entries(), 1u);
}

TEST(ImageFile, ProposesALosslessExtension) {
    EXPECT_EQ(ImageExtensionFor(ImageFormat::Bmp), ".bmp");
    EXPECT_EQ(ImageExtensionFor(ImageFormat::Png), ".png");
    EXPECT_EQ(ImageExtensionFor(ImageFormat::Jpeg), ".png");
}

}  // namespace
}  // namespace lumora
