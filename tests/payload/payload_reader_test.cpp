/*
 * Checks how payload bits are built: text gives eight characters per byte, and bitmaps give one
 * character per pixel. The file entry points choose between the two by file name and fill an
 * InfoWM with extension, size, two dimensions and a pixel format. The typed-text tests point
 * TMPDIR at a folder of their own so they can count what is left there. Several tests show which
 * outputs stay untouched when a call fails or does not apply.
 */
#include "payload/payload_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/io/bmp.h"
#include "core/errors.h"
#include "tests/support/scratch_folder.h"

namespace lumora {
namespace {

using testing::ReadFile;
using testing::ScratchFolder;
using testing::WriteFile;

// Copies each row's bytes as given; bytes past the end of a shorter list keep whatever the
// constructor left.
Raster RasterWithRows(std::int32_t width, PixelFormat format, const std::vector<std::vector<std::uint8_t>>& rows) {
    Raster image(width, static_cast<std::int32_t>(rows.size()), format);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        auto row = image.row(static_cast<std::int32_t>(y));
        for (std::size_t i = 0; i < rows[y].size(); ++i) row[i] = rows[y][i];
    }
    return image;
}

// 'A' is 0x41, giving 01000001. A zero byte in the middle is encoded like any other, which is why
// the string_view carries its length of 3.
TEST(TextPayloadBits, EightBitsPerByteMostSignificantFirst) {
    EXPECT_EQ(TextPayloadBits("A"), "01000001");
    EXPECT_EQ(TextPayloadBits(std::string_view("\xff\x00"
                                               "b",
                                               3)),
              std::string("11111111"
                          "00000000"
                          "01100010"));
    EXPECT_EQ(TextPayloadBits(""), "");
}

struct BitmapCase {
    const char* label;
    Raster payload;
    std::string bits;
};

// In the 16, 24 and 32-bit cases, any non-zero byte among the first width bytes of a row reads
// "1". Indices of 8-bit and 4-bit rasters are rounded instead, so 128 still reads "0".
TEST(BitmapPayloadBits, OneCharacterPerPositionRowsFromTheTop) {
    const BitmapCase cases[] = {
        // index / 256 rounded half to even: 128 gives 0, 129 gives 1
        {"8-bit", RasterWithRows(2, PixelFormat::Bit8, {{0, 128}, {129, 255}}), "0011"},
        // only the first W bytes of the row: blue and green of pixel 0
        {"24-bit", RasterWithRows(2, PixelFormat::Bit24, {{0, 7, 0, 0, 0, 0}}), "01"},
        {"24-bit rest of row unread", RasterWithRows(2, PixelFormat::Bit24, {{1, 0, 9, 9, 9, 9}}), "10"},
        {"16-bit", RasterWithRows(3, PixelFormat::Bit16, {{0, 1, 2, 0, 0, 0}}), "011"},
        {"32-bit", RasterWithRows(2, PixelFormat::Bit32, {{5, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 1, 1, 1, 1, 1}}), "1000"},
        // packed pixels are unpacked, most significant bits first, "1" for index 1
        {"1-bit", RasterWithRows(10, PixelFormat::Bit1, {{0b10110000, 0b01000000}, {0xFF, 0xC0}}),
         "1011000001"
         "1111111111"},
        // Round(index / 16), ties to even: 8 gives 0, 9 gives 1
        {"4-bit", RasterWithRows(5, PixelFormat::Bit4, {{0x08, 0x9F, 0x10}}), "00110"},
    };
    for (const BitmapCase& c : cases) EXPECT_EQ(BitmapPayloadBits(c.payload), c.bits) << c.label;
}

// A Device-format raster has no known byte layout and raises RangeError.
TEST(BitmapPayloadBits, UnknownLayoutIsRefused) {
    EXPECT_THROW(BitmapPayloadBits(Raster(2, 2, PixelFormat::Device)), RangeError);
}

class PayloadFiles : public ::testing::Test {
protected:
    ScratchFolder folder;
};

// info starts with unrelated values. A text file replaces the extension, sets the size to its byte
// count and zeroes the two dimensions, but keeps the Bit24 format passed in.
TEST_F(PayloadFiles, TextFileGivesItsBytesAndSize) {
    const std::string name = folder.file("letter.txt");
    WriteFile(name, "A");
    std::string bits;
    InfoWM info{"bmp", 99, 7, 8, PixelFormat::Bit24};
    WatermarkToBits(name, bits);
    ReadWatermarkInfo(name, info);
    EXPECT_EQ(bits, "01000001");
    EXPECT_EQ(info, (InfoWM{"txt", 1, 0, 0, PixelFormat::Bit24}));
}

// An empty file gives size 0 and a missing one gives -1. Both clear the bits, zero the dimensions
// and keep the format passed in.
TEST_F(PayloadFiles, EmptyAndMissingTextFiles) {
    const std::string empty = folder.file("EMPTY.TXT");
    WriteFile(empty, "");
    std::string bits = "stale";
    InfoWM info;
    WatermarkToBits(empty, bits);
    ReadWatermarkInfo(empty, info);
    EXPECT_EQ(bits, "");
    EXPECT_EQ(info, (InfoWM{"txt", 0, 0, 0, PixelFormat::Device}));

    bits = "stale";
    info = InfoWM{"bmp", 5, 3, 3, PixelFormat::Bit8};
    WatermarkToBits(folder.file("missing.txt"), bits);
    ReadWatermarkInfo(folder.file("missing.txt"), info);
    EXPECT_EQ(bits, "");
    EXPECT_EQ(info, (InfoWM{"txt", -1, 0, 0, PixelFormat::Bit8}));
}

// A directory with a .txt name behaves like a missing file: size -1 and no bits.
TEST_F(PayloadFiles, FolderNamedLikeATextFileCountsAsUnopenable) {
    std::filesystem::create_directory(folder.file("notes.txt"));
    std::string bits = "stale";
    InfoWM info;
    WatermarkToBits(folder.file("notes.txt"), bits);
    ReadWatermarkInfo(folder.file("notes.txt"), info);
    EXPECT_EQ(bits, "");
    EXPECT_EQ(info.Size, -1);
}

// Names of neither kind, mixed-case "Bmp" included, leave the bits as passed. They keep the
// extension and format, take the file length 5 as the size, and zero the dimensions.
TEST_F(PayloadFiles, OtherKindsGiveNoBitsAndKeepExtAndFormat) {
    for (const char* name : {"song.wav", "tune.mp3", "logo.Bmp"}) {
        WriteFile(folder.file(name), "12345");
        std::string bits = "as passed";
        InfoWM info{"bmp", 0, 40, 30, PixelFormat::Bit4};
        WatermarkToBits(folder.file(name), bits);
        ReadWatermarkInfo(folder.file(name), info);
        EXPECT_EQ(bits, "as passed") << name;
        EXPECT_EQ(info, (InfoWM{"bmp", 5, 0, 0, PixelFormat::Bit4})) << name;
    }
}

// The palette is all zero entries, so the "0011" can come only from the indices, not from colours.
// The size is the saved file's byte count.
TEST_F(PayloadFiles, BitmapFileGivesPixelBitsAndItsShape) {
    const std::string name = folder.file("logo.bmp");
    Raster logo = RasterWithRows(2, PixelFormat::Bit8, {{0, 128}, {129, 255}});
    logo.palette().assign(256, PaletteEntry{});
    SaveBitmap(logo, name);
    std::string bits;
    InfoWM info{"txt", 0, 0, 0, PixelFormat::Device};
    WatermarkToBits(name, bits);
    ReadWatermarkInfo(name, info);
    EXPECT_EQ(bits, "0011");
    EXPECT_EQ(info, (InfoWM{"bmp", static_cast<std::int32_t>(ReadFile(name).size()), 2, 2, PixelFormat::Bit8}));
}

// An upper-case name is accepted, and only the 10 pixel bits are read; the padding bits of the
// second byte are ignored.
TEST_F(PayloadFiles, PackedBitmapFileIsUnpackedPerPixel) {
    const std::string name = folder.file("MARK.BMP");
    SaveBitmap(RasterWithRows(10, PixelFormat::Bit1, {{0b10110000, 0b01000000}}), name);
    std::string bits;
    WatermarkToBits(name, bits);
    EXPECT_EQ(bits, "1011000001");
}

// A malformed bitmap and an absent one both raise LoadError, and neither the bits nor the info
// change.
TEST_F(PayloadFiles, UnloadableBitmapLeavesBitsAndInfoAsTheyWere) {
    const std::string name = folder.file("broken.bmp");
    WriteFile(name, "BM not really");
    std::string bits = "0101";
    InfoWM info{"txt", 4, 0, 0, PixelFormat::Device};
    EXPECT_THROW(WatermarkToBits(name, bits), LoadError);
    EXPECT_THROW(ReadWatermarkInfo(name, info), LoadError);
    EXPECT_THROW(WatermarkToBits(folder.file("absent.bmp"), bits), LoadError);
    EXPECT_EQ(bits, "0101");
    EXPECT_EQ(info, (InfoWM{"txt", 4, 0, 0, PixelFormat::Device}));
}

// Points the system temporary directory at a folder of the test's own.
class TypedText : public ::testing::Test {
protected:
    // Keeps the previous TMPDIR so TearDown can restore it, or unset it if there was none.
    void SetUp() override {
        if (const char* old = std::getenv("TMPDIR")) previous_ = old;
        ::setenv("TMPDIR", temporary.path().c_str(), 1);
    }
    void TearDown() override {
        if (previous_) {
            ::setenv("TMPDIR", previous_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

    ScratchFolder temporary;
    ScratchFolder user;

private:
    std::optional<std::string> previous_;
};

// The carriage return and line feed are kept as bytes, so 4 bytes give 32 bits and size 4. The
// temporary folder is empty afterwards.
TEST_F(TypedText, BecomesATextPayloadAndLeavesNoScratchFile) {
    std::string bits = "stale";
    InfoWM info{"bmp", 0, 16, 16, PixelFormat::Bit24};
    TypedTextToPayload("a\r\nb", bits, info);
    EXPECT_EQ(bits, std::string("01100001"
                                "00001101"
                                "00001010"
                                "01100010"));
    EXPECT_EQ(info, (InfoWM{"txt", 4, 0, 0, PixelFormat::Bit24}));
    EXPECT_EQ(temporary.entries(), 0u);
}

// With the current folder set to the user folder, an existing temp.txt there keeps its content,
// and the folder still holds only that file.
TEST_F(TypedText, NeverTouchesTempTxtInTheCurrentFolder) {
    const std::string mine = user.file("temp.txt");
    WriteFile(mine, "my own notes");
    const testing::CurrentDirectory inUserFolder(user.path());
    std::string bits;
    InfoWM info;
    TypedTextToPayload("abc", bits, info);
    EXPECT_EQ(bits.size(), 24u);
    EXPECT_EQ(ReadFile(mine), "my own notes");
    EXPECT_EQ(user.entries(), 1u);
}

// A TMPDIR that does not exist makes the call raise IoError, and neither the bits nor the info are
// written.
TEST_F(TypedText, UnusableTemporaryFolderIsAnIoErrorAndChangesNothing) {
    ::setenv("TMPDIR", user.file("no-such-folder").c_str(), 1);
    std::string bits = "0101";
    InfoWM info{"bmp", 1, 2, 2, PixelFormat::Bit8};
    EXPECT_THROW(TypedTextToPayload("abc", bits, info), IoError);
    EXPECT_EQ(bits, "0101");
    EXPECT_EQ(info, (InfoWM{"bmp", 1, 2, 2, PixelFormat::Bit8}));
}

}  // namespace
}  // namespace lumora
