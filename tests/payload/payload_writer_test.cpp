/*
 * Tests turning a string of '0' and '1' characters into a decoded watermark. BitsToRaster builds
 * an 8-bit grey-palette raster. BitsToWatermarkFile packs the bits into text bytes or saves a
 * bitmap under the first free numbered name in a folder. WriteWatermarkFile writes to one given
 * path and never replaces it, and SaveUnique inserts '#' before the extension until the name is
 * free. Each fixture test works in its own ScratchFolder, so numbering starts from an empty
 * folder, and the last two tests check how a path splits into name and extension and how the
 * watermarked name is built.
 */
#include "payload/payload_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "core/io/bmp.h"
#include "core/errors.h"
#include "tests/support/scratch_folder.h"

namespace lumora {
namespace {

using testing::ReadFile;
using testing::ScratchFolder;
using testing::WriteFile;

// Payload description for a text watermark; the tests give it zero sizes and the Device format.
const InfoWM kText{"txt", 0, 0, 0, PixelFormat::Device};

// Bitmap payload description of the given size; bits fill it row by row, so "0110" at 2 x 2 gives
// rows {0, 255} and {255, 0}.
InfoWM Bitmap(std::int32_t width, std::int32_t height) { return InfoWM{"bmp", 0, width, height, PixelFormat::Bit24}; }

TEST(BitsToRaster, BlackAndWhiteGreyPaletteRestStaysZero) {
    // Five bits fill a 3 x 2 image row by row: '0', '1', '1' make the top row 0, 255, 255, and
    // '0', '1' start the bottom row, whose third pixel has no bit and keeps 0.
    const Raster image = BitsToRaster(
        "0110"
        "1",
        3, 2);
    // The result is 8-bit with a full 256-entry palette whose first entry is black and last is
    // white, so values 0 and 255 show as black and white.
    ASSERT_EQ(image.pixelFormat(), PixelFormat::Bit8);
    ASSERT_EQ(image.palette().size(), 256u);
    EXPECT_EQ(image.palette()[0], (PaletteEntry{0, 0, 0, 0}));
    EXPECT_EQ(image.palette()[255], (PaletteEntry{255, 255, 255, 0}));
    const std::vector<std::uint8_t> top(image.row(0).begin(), image.row(0).end());
    const std::vector<std::uint8_t> bottom(image.row(1).begin(), image.row(1).end());
    EXPECT_EQ(top, (std::vector<std::uint8_t>{0, 255, 255}));
    EXPECT_EQ(bottom, (std::vector<std::uint8_t>{0, 255, 0}));  // sixth pixel has no character
}

class DecodedFiles : public ::testing::Test {
protected:
    ScratchFolder folder;
};

TEST_F(DecodedFiles, TextBytesFromGroupsOfEight) {
    struct Case {
        const char* bits;
        std::string bytes;
    };
    // Bits are packed eight at a time, most significant first. Fewer than eight trailing bits are
    // dropped, seven bits or none still produce an empty file, and 11111111 gives byte 0xFF.
    const Case cases[] = {
        {"0100000101000010", "AB"},
        {"0100000101", "A"},  // the two left over are dropped
        {"0100000", ""},
        {"", ""},
        {"1111111100000000", std::string("\xff\x00", 2)},
    };
    for (const Case& c : cases) {
        // A fresh folder per case, so the first free name is always number 1.
        const ScratchFolder own;
        const std::string path = BitsToWatermarkFile(c.bits, kText, own.path().string());
        EXPECT_EQ(path, own.file("wm_hasil_dekode_1.txt")) << c.bits;
        EXPECT_EQ(ReadFile(path), c.bytes) << c.bits;
    }
}

TEST_F(DecodedFiles, NumberingTakesTheFirstFreeNameOfItsOwnExtension) {
    // Numbering is per extension. With txt 1 and 3 taken, the next txt is 2, the first gap, and
    // then 4. The bmp names start at 1, and the second skips the 2 held by the foreign file to
    // take 3. Existing files keep their bytes.
    WriteFile(folder.file("wm_hasil_dekode_1.txt"), "one");
    WriteFile(folder.file("wm_hasil_dekode_3.txt"), "three");
    WriteFile(folder.file("wm_hasil_dekode_2.bmp"), "not a text");
    EXPECT_EQ(BitsToWatermarkFile("01000001", kText, folder.path().string()), folder.file("wm_hasil_dekode_2.txt"));
    EXPECT_EQ(BitsToWatermarkFile("01000001", kText, folder.path().string()), folder.file("wm_hasil_dekode_4.txt"));
    EXPECT_EQ(ReadFile(folder.file("wm_hasil_dekode_1.txt")), "one");
    EXPECT_EQ(ReadFile(folder.file("wm_hasil_dekode_3.txt")), "three");

    EXPECT_EQ(BitsToWatermarkFile("0110", Bitmap(2, 2), folder.path().string()), folder.file("wm_hasil_dekode_1.bmp"));
    EXPECT_EQ(BitsToWatermarkFile("0110", Bitmap(2, 2), folder.path().string()), folder.file("wm_hasil_dekode_3.bmp"));
    EXPECT_EQ(ReadFile(folder.file("wm_hasil_dekode_2.bmp")), "not a text");
}

TEST_F(DecodedFiles, DanglingLinkCountsAsTaken) {
    // A link whose target does not exist still occupies its name: the writer moves on to number 2
    // instead of writing through the link, so nothing appears at the target.
    std::filesystem::create_symlink(folder.file("elsewhere"), folder.file("wm_hasil_dekode_1.txt"));
    EXPECT_EQ(BitsToWatermarkFile("01000001", kText, folder.path().string()), folder.file("wm_hasil_dekode_2.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder.file("elsewhere")));
}

TEST_F(DecodedFiles, BitmapIsAnEightBitBlackAndWhiteImage) {
    // Read back with LoadBitmap, the file is 8-bit and keeps the row-by-row layout: top row 0, 255
    // and bottom row 255, 0.
    const std::string path = BitsToWatermarkFile("0110", Bitmap(2, 2), folder.path().string());
    const Raster image = LoadBitmap(path);
    ASSERT_EQ(image.pixelFormat(), PixelFormat::Bit8);
    EXPECT_EQ(image.row(0)[0], 0);
    EXPECT_EQ(image.row(0)[1], 255);
    EXPECT_EQ(image.row(1)[0], 255);
    EXPECT_EQ(image.row(1)[1], 0);
    EXPECT_EQ(image.palette()[255], (PaletteEntry{255, 255, 255, 0}));
}

TEST_F(DecodedFiles, CurrentDirectoryByDefault) {
    // Switches the working directory for this scope, so leaving out the folder argument writes
    // here; the destructor restores the previous directory.
    const testing::CurrentDirectory inFolder(folder.path());
    EXPECT_EQ(BitsToWatermarkFile("01000001", kText), folder.file("wm_hasil_dekode_1.txt"));
}

TEST_F(DecodedFiles, OtherKindWritesNothingAndGivesTheBareName) {
    // A kind other than txt or bmp still counts the existing names, so 1.wav makes it number 2,
    // but it writes no file and returns the name without the folder.
    WriteFile(folder.file("wm_hasil_dekode_1.wav"), "");
    EXPECT_EQ(BitsToWatermarkFile("0101", InfoWM{"wav", 0, 0, 0, PixelFormat::Device}, folder.path().string()),
              "wm_hasil_dekode_2.wav");
    EXPECT_EQ(folder.entries(), 1u);
}

TEST_F(DecodedFiles, FailuresNameTheFileAndLeaveNothingBehind) {
    const std::string missing = folder.file("gone");
    try {
        // Writing into a folder that does not exist throws IoError whose message contains that
        // folder's path.
        BitsToWatermarkFile("01000001", kText, missing);
        FAIL() << "no error";
    } catch (const IoError& error) {
        EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
    }
    // A bitmap that cannot be saved (no pixels) takes no name with it.
    EXPECT_THROW(BitsToWatermarkFile("", Bitmap(0, 0), folder.path().string()), IoError);
    // The failed 0 x 0 bitmap leaves the folder empty, so no numbered name stays taken.
    EXPECT_EQ(folder.entries(), 0u);
}

TEST_F(DecodedFiles, ChosenPathIsWrittenButNeverOverwritten) {
    const std::string path = folder.file("out.txt");
    // The exact path is written; a second write to it throws IoError and keeps "AB".
    WriteWatermarkFile("0100000101000010", kText, path);
    EXPECT_EQ(ReadFile(path), "AB");
    EXPECT_THROW(WriteWatermarkFile("01000011", kText, path), IoError);
    EXPECT_EQ(ReadFile(path), "AB");

    const std::string picture = folder.file("out.bmp");
    WriteFile(picture, "precious");
    // A bitmap target that already holds bytes is refused too, and its content survives.
    EXPECT_THROW(WriteWatermarkFile("0110", Bitmap(2, 2), picture), IoError);
    EXPECT_EQ(ReadFile(picture), "precious");

    // An unsupported kind is a RangeError here, and no file is created.
    EXPECT_THROW(WriteWatermarkFile("0110", InfoWM{"wav", 0, 0, 0, PixelFormat::Device}, folder.file("x.wav")),
                 RangeError);
    EXPECT_FALSE(std::filesystem::exists(folder.file("x.wav")));
}

TEST_F(DecodedFiles, SaveUniqueAddsHashesBeforeTheExtension) {
    WriteFile(folder.file("x.bmp"), "first");
    WriteFile(folder.file("x#.bmp"), "second");
    const Raster image = BitsToRaster("01", 2, 1);
    // Both x.bmp and x#.bmp are taken, so one more '#' gives x##.bmp, which holds the same pixels.
    // A free name is used unchanged.
    EXPECT_EQ(SaveUnique(image, folder.file("x.bmp")), folder.file("x##.bmp"));
    EXPECT_TRUE(LoadBitmap(folder.file("x##.bmp")).sameContent(image));
    EXPECT_EQ(ReadFile(folder.file("x.bmp")), "first");
    EXPECT_EQ(ReadFile(folder.file("x#.bmp")), "second");
    EXPECT_EQ(SaveUnique(image, folder.file("fresh.bmp")), folder.file("fresh.bmp"));
}

TEST(SplitFileName, FirstDotOfTheLastComponentAndThreeCharacters) {
    struct Case {
        const char* path;
        const char* name;
        const char* ext;
    };
    // The extension is the text after the first dot of the last component, cut to three
    // characters, and dots in folder names are ignored. So "/a/b.jpeg" gives "jpe", "cat.tar.gz"
    // gives "cat" and "tar", and no dot gives an empty extension with the whole path as the name.
    const Case cases[] = {
        {"/pics/cat.bmp", "/pics/cat", "bmp"},
        {"/a/b.jpeg", "/a/b", "jpe"},
        {"/my.pics/cat.bmp", "/my.pics/cat", "bmp"},
        {"/my.pics/cat", "/my.pics/cat", ""},
        {"cat.tar.gz", "cat", "tar"},
        {"x#.bmp", "x#", "bmp"},
        {"a.b", "a", "b"},
    };
    for (const Case& c : cases) {
        const FileNameParts parts = SplitFileName(c.path);
        EXPECT_EQ(parts.name, c.name) << c.path;
        EXPECT_EQ(parts.ext, c.ext) << c.path;
    }
}

TEST(WatermarkedBaseName, HostPathBeforeItsDotWithSuffix) {
    // The host path without its extension, followed by "_wtm"; a dot in a folder name stays.
    EXPECT_EQ(WatermarkedBaseName("/pics/cat.bmp"), "/pics/cat_wtm");
    EXPECT_EQ(WatermarkedBaseName("/my.pics/cat.bmp"), "/my.pics/cat_wtm");
}

}  // namespace
}  // namespace lumora
