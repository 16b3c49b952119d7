// Saving and loading: byte-exact round trips, row order, run-length data and
// the file-system failures of LoadBitmap and SaveBitmap.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>

#include "core/io/bmp.h"
#include "core/errors.h"
#include "tests/core/bmp_test_files.h"

namespace lumora {
namespace {

using testing::BmpFields;
using testing::MakeBmp;
using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

// Fills every pixel byte from a seeded Mersenne twister, keeping the low byte of each draw, so
// equal seeds give equal rasters.
Raster RandomRaster(std::int32_t width, std::int32_t height, PixelFormat format, unsigned seed) {
    Raster raster(width, height, format);
    std::mt19937 random(seed);
    for (auto& byte : raster.pixels()) byte = static_cast<std::uint8_t>(random());
    return raster;
}

// Entries with distinct first bytes; i times 7 wraps modulo 256 from i = 37, and the fourth byte
// is 0.
std::vector<PaletteEntry> ColourPalette(int count) {
    std::vector<PaletteEntry> palette(count);
    for (int i = 0; i < count; ++i) {
        palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                      static_cast<std::uint8_t>(i * 7), 0};
    }
    return palette;
}

// Reads a little-endian 32-bit header field; the top byte is widened to unsigned before the 24-bit
// shift, as an int shift of a byte of 128 or more would overflow.
std::uint32_t Field32(const std::vector<std::uint8_t>& file, std::size_t at) {
    return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<std::uint32_t>(file[at + 3]) << 24;
}

TEST(BmpCodec, TwentyFourBitOddWidthRoundTripsByteExactly) {
    ScratchFolder folder;
    const Raster image = RandomRaster(5, 3, PixelFormat::Bit24, 1);  // 15 bytes a row, 16 stored
    SaveBitmap(image, folder.file("odd.bmp"));

    const std::vector<std::uint8_t> file = ReadBytes(folder.file("odd.bmp"));
    EXPECT_EQ(file, EncodeBmp(image));
    // 54 header bytes plus 3 rows of 16: 15 pixel bytes rounded up to a multiple of 4.
    ASSERT_EQ(file.size(), 54u + 3 * 16);
    EXPECT_EQ(Field32(file, 10), 54u);                           // pixel data right after the header
    EXPECT_EQ(static_cast<std::int32_t>(Field32(file, 22)), 3);  // bottom-up
    EXPECT_EQ(Field32(file, 30), 0u);                            // uncompressed
    // The bottom row comes first, padded with a zero byte.
    EXPECT_TRUE(std::equal(file.begin() + 54, file.begin() + 69, image.row(2).begin()));
    EXPECT_EQ(file[69], 0);

    const Raster loaded = LoadBitmap(folder.file("odd.bmp"));
    EXPECT_EQ(loaded.pixelFormat(), PixelFormat::Bit24);
    // In memory the loaded rows carry no padding.
    EXPECT_EQ(loaded.row(0).size(), 15u);
    EXPECT_TRUE(loaded.sameContent(image));
}

// A file whose last stored row lacks its padding loads from disk as it
// decodes from memory, top-down or bottom-up; a byte less is cut short.
TEST(BmpCodec, LastRowWithoutPaddingLoadsAsItDecodes) {
    for (const bool topDown : {false, true}) {
        ScratchFolder folder;
        const Raster image = RandomRaster(5, 3, PixelFormat::Bit24, 2);  // one padding byte a row
        std::vector<std::uint8_t> file = EncodeBmp(image);
        // The top-down variant stores height -3 and rewrites the rows top first at the same
        // 16-byte stride.
        if (topDown) {
            const std::int32_t height = -3;
            std::memcpy(file.data() + 22, &height, 4);
            for (int y = 0; y < 3; ++y) std::copy_n(image.row(y).begin(), 15, file.begin() + 54 + 16 * y);
        }
        // Drops the final padding byte: every pixel byte is still present, so the file must load.
        file.pop_back();
        WriteBytes(folder.file("short.bmp"), file);
        const Raster loaded = LoadBitmap(folder.file("short.bmp"));
        EXPECT_TRUE(loaded.sameContent(DecodeBmp(file, "short.bmp"))) << topDown;
        EXPECT_TRUE(loaded.sameContent(image)) << topDown;

        // A second byte less removes pixel data, which both loaders must reject.
        file.pop_back();
        WriteBytes(folder.file("cut.bmp"), file);
        EXPECT_THROW(LoadBitmap(folder.file("cut.bmp")), LoadError) << topDown;
        EXPECT_THROW(DecodeBmp(file, "cut.bmp"), LoadError) << topDown;
    }
}

TEST(BmpCodec, EightBitColourPaletteRoundTripsByteExactly) {
    // Full, partial and 16-entry palettes; the seed is the colour count, and each index is reduced
    // below it so it points into the palette.
    for (int colours : {256, 252, 16}) {
        ScratchFolder folder;
        Raster image = RandomRaster(7, 5, PixelFormat::Bit8, colours);
        for (auto& index : image.pixels()) index %= colours;
        image.palette() = ColourPalette(colours);
        SaveBitmap(image, folder.file("pal.bmp"));
        const Raster loaded = LoadBitmap(folder.file("pal.bmp"));
        EXPECT_EQ(loaded.pixelFormat(), PixelFormat::Bit8);
        EXPECT_EQ(loaded.palette(), image.palette()) << colours << " colours";
        EXPECT_TRUE(loaded.sameContent(image)) << colours << " colours";
    }
}

TEST(BmpCodec, OtherDepthsRoundTripWithPaletteOrMasks) {
    struct Case {
        const char* name;
        PixelFormat format;
        ChannelMasks masks;
        int colours;
    };
    // Masked formats carry their channel masks, including an alpha mask and a reversed byte order;
    // indexed ones get a palette of the given size and the rest an empty one.
    const Case cases[] = {
        {"1 bit", PixelFormat::Bit1, {}, 2},
        {"4 bit", PixelFormat::Bit4, {}, 12},
        {"16 bit 5-5-5", PixelFormat::Bit15, {0x7C00, 0x03E0, 0x001F, 0}, 0},
        {"16 bit 5-6-5", PixelFormat::Bit16, {0xF800, 0x07E0, 0x001F, 0}, 0},
        {"16 bit 4-4-4-4", PixelFormat::Bit16, {0x0F00, 0x00F0, 0x000F, 0xF000}, 0},
        {"32 bit", PixelFormat::Bit32, {0xFF0000, 0xFF00, 0xFF, 0}, 0},
        {"32 bit x-b-g-r", PixelFormat::Bit32, {0xFF00, 0xFF0000, 0xFF000000, 0}, 0},
        {"32 bit with alpha", PixelFormat::Bit32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0},
    };
    for (const Case& c : cases) {
        Raster image = RandomRaster(9, 4, c.format, 7);
        image.masks() = c.masks;
        image.palette() = ColourPalette(c.colours);
        // Round trips through memory only, with no file involved.
        const Raster loaded = DecodeBmp(EncodeBmp(image), c.name);
        EXPECT_TRUE(loaded.sameContent(image)) << c.name;
    }
}

TEST(BmpCodec, ShapeComesFromTheHeadersAlone) {
    ScratchFolder folder;
    for (const PixelFormat format : {PixelFormat::Bit8, PixelFormat::Bit24, PixelFormat::Bit4}) {
        const std::string path = (folder.path() / "bentuk.bmp").string();
        Raster image = RandomRaster(13, 6, format, 3);
        // Indexed formats get a full palette for their depth, 16 or 256 entries; 24-bit gets none.
        if (format != PixelFormat::Bit24) image.palette() = ColourPalette(format == PixelFormat::Bit4 ? 16 : 256);
        SaveBitmap(image, path);
        const BitmapShape shape = ReadBitmapShape(path);
        EXPECT_EQ(shape.width, 13);
        EXPECT_EQ(shape.height, 6);
        EXPECT_EQ(shape.format, format);
    }
}

TEST(BmpCodec, IndexedRasterWithoutPaletteIsSavedWithGreyRamp) {
    const Raster image(3, 2, PixelFormat::Bit8);
    // No palette was set, yet the decoded file carries 256 grey entries, entry i holding i in each
    // colour byte.
    const Raster loaded = DecodeBmp(EncodeBmp(image), "grey");
    ASSERT_EQ(loaded.palette().size(), 256u);
    EXPECT_EQ(loaded.palette()[200], (PaletteEntry{200, 200, 200, 0}));
}

TEST(BmpCodec, RowZeroIsTheTopRowWhateverTheStoredOrder) {
    // Three rows of 2 pixels stored as 4-byte rows; the stored rows hold 1, 2, 3.
    BmpFields fields = BmpFields::Of(2, 3, 8, {1, 1, 0, 0, 2, 2, 0, 0, 3, 3, 0, 0}).with(testing::GreyPalette(256));
    const Raster bottomUp = DecodeBmp(MakeBmp(fields), "bottom-up");
    fields.height = -3;
    const Raster topDown = DecodeBmp(MakeBmp(fields), "top-down");
    ASSERT_EQ(topDown.height(), 3);
    for (int y = 0; y < 3; ++y) {
        // Bottom-up storage puts the first stored row at the bottom, so row 0 reads 3; top-down
        // reads 1, 2, 3 in order.
        EXPECT_EQ(bottomUp.row(y)[1], 3 - y);
        EXPECT_EQ(topDown.row(y)[1], y + 1);
    }
    // Saving always stores bottom-up: a top-down file comes back with the same rows.
    const std::vector<std::uint8_t> saved = EncodeBmp(topDown);
    EXPECT_GT(static_cast<std::int32_t>(Field32(saved, 22)), 0);
    EXPECT_TRUE(DecodeBmp(saved, "saved").sameContent(topDown));
}

TEST(BmpCodec, RunLengthEightBitWithDeltaAndEndOfLine) {
    const std::vector<std::uint8_t> stream = {3, 5,              // three pixels of 5
                                              0, 3, 7, 8, 9, 0,  // three literal pixels, padded
                                              0, 0,              // end of line
                                              0, 2, 2, 1,        // move right 2 and up 1: the top row
                                              2, 4,              // two pixels of 4
                                              0, 1};             // end of bitmap
    const BmpFields fields = BmpFields::Of(6, 3, 8, stream, 1).with(testing::GreyPalette(16));
    const Raster image = DecodeBmp(MakeBmp(fields), "rle8");
    ASSERT_EQ(image.pixelFormat(), PixelFormat::Bit8);
    // Decoding bottom up: the first line fills row 2 with 5 5 5 7 8 9, end of line moves to row 1,
    // which stays 0, and the delta from x = 0 lands at x = 2 of row 0, where the run of 4 fills x
    // = 2 and 3; pixels never written stay 0.
    const std::vector<std::uint8_t> expected[] = {{0, 0, 4, 4, 0, 0}, {0, 0, 0, 0, 0, 0}, {5, 5, 5, 7, 8, 9}};
    for (int y = 0; y < 3; ++y) {
        EXPECT_TRUE(std::ranges::equal(image.row(y), expected[y])) << "row " << y;
    }
}

TEST(BmpCodec, RunLengthFourBitKeepsPackedRows) {
    const std::vector<std::uint8_t> stream = {5, 0x12,              // 1 2 1 2 1
                                              0, 0,                 // end of line
                                              0, 3,    0x34, 0x50,  // literal 3 4 5
                                              0, 1};
    const BmpFields fields = BmpFields::Of(5, 2, 4, stream, 2).with(testing::GreyPalette(16));
    const Raster image = DecodeBmp(MakeBmp(fields), "rle4");
    ASSERT_EQ(image.pixelFormat(), PixelFormat::Bit4);
    // Packed two pixels to a byte, a 5-pixel row takes 3 bytes: the run gives 1 2 1 2 1 in row 1,
    // the bottom, as 0x12 0x12 0x10, and the literal 3 4 5 lands in row 0 as 0x34 0x50 with the
    // unused nibble and byte 0.
    EXPECT_TRUE(std::ranges::equal(image.row(0), std::vector<std::uint8_t>{0x34, 0x50, 0x00}));
    EXPECT_TRUE(std::ranges::equal(image.row(1), std::vector<std::uint8_t>{0x12, 0x12, 0x10}));
}

// LoadBitmap refuses anything that is not a readable regular file, and never
// waits on a FIFO.
TEST(BmpCodec, LoadRefusesWhatIsNotAReadableFile) {
    ScratchFolder folder;
    const std::string fifo = folder.file("pipe.bmp");
    // The FIFO must exist, or its case would only repeat the missing-file case.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    WriteBytes(folder.file("empty.bmp"), {});
    std::filesystem::create_directory(folder.file("folder.bmp"));
    // A missing path, a directory, a FIFO and an empty file must each throw a LoadError naming the
    // full path.
    for (const std::string name : {"missing.bmp", "folder.bmp", "pipe.bmp", "empty.bmp"}) {
        const std::string path = folder.file(name);
        try {
            LoadBitmap(path);
            ADD_FAILURE() << name << " loaded";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

TEST(BmpCodec, LoadRefusesAnUnreadableFile) {
    ScratchFolder folder;
    const std::string path = folder.file("secret.bmp");
    WriteBytes(path, EncodeBmp(Raster(2, 2, PixelFormat::Bit24)));
    ::chmod(path.c_str(), 0);
    // Permissions alone may not stop this user, in which case there is nothing to test.
    if (::access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "this user can read any file";
    EXPECT_THROW(LoadBitmap(path), LoadError);
}

// Compares the folder's entry names, sorted, with names, which must therefore be given in sorted
// order.
bool FolderHoldsOnly(const std::filesystem::path& folder, const std::vector<std::string>& names) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found == names;
}

TEST(BmpCodec, SaveReplacesAnExistingFileAndLeavesNoTemporaryFile) {
    ScratchFolder folder;
    const std::string path = folder.file("out.bmp");
    // An existing file with other content and mode 0640.
    WriteBytes(path, {'o', 'l', 'd'});
    ::chmod(path.c_str(), 0640);
    const Raster image = RandomRaster(3, 3, PixelFormat::Bit24, 3);
    SaveBitmap(image, path);
    EXPECT_EQ(ReadBytes(path), EncodeBmp(image));
    EXPECT_TRUE(FolderHoldsOnly(folder.path(), {"out.bmp"}));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The replaced file keeps the old file's 0640 mode.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// Makes a folder refuse new files: read-only permissions, or for a user who
// ignores those, the immutable attribute.
class ReadOnlyFolder {
public:
    // Tries permissions first: if mode 0555 already denies write access, that is enough. Otherwise
    // it sets the immutable flag through the folder's descriptor, and works_ reports whether
    // either took hold.
    explicit ReadOnlyFolder(const std::filesystem::path& path) : path_(path) {
        ::chmod(path.c_str(), 0555);
        if (::access(path.c_str(), W_OK) != 0) {
            works_ = true;
            return;
        }
        fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            works_ = immutable_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    // Clears the immutable flag before restoring mode 0755, so the folder is writable again once
    // the object goes.
    ~ReadOnlyFolder() {
        if (immutable_) {
            int flags = 0;
            ::ioctl(fd_, FS_IOC_GETFLAGS, &flags);
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0) ::close(fd_);
        ::chmod(path_.c_str(), 0755);
    }
    bool works() const { return works_; }

private:
    std::filesystem::path path_;
    // Descriptor of the folder, kept open so the destructor can clear the flag; -1 when never
    // opened.
    int fd_ = -1;
    bool works_ = false;
    bool immutable_ = false;
};

TEST(BmpCodec, FailedSaveThrowsAndKeepsTheExistingFile) {
    ScratchFolder folder;
    const std::string path = folder.file("keep.bmp");
    const std::vector<std::uint8_t> original = EncodeBmp(RandomRaster(2, 2, PixelFormat::Bit24, 4));
    WriteBytes(path, original);
    const Raster image = RandomRaster(4, 4, PixelFormat::Bit24, 5);
    {
        ReadOnlyFolder readOnly(folder.path());
        // GTEST_SKIP returns from the test, and leaving the scope still runs the destructor.
        if (!readOnly.works()) GTEST_SKIP() << "cannot make a read-only folder here";
        try {
            SaveBitmap(image, path);
            ADD_FAILURE() << "saved into a read-only folder";
        } catch (const IoError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    // The failed save leaves the old bytes in place and no partly written or temporary file.
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_TRUE(FolderHoldsOnly(folder.path(), {"keep.bmp"}));
}

TEST(BmpCodec, SaveIntoAMissingFolderOrOverAFolderThrows) {
    ScratchFolder folder;
    const Raster image = RandomRaster(2, 2, PixelFormat::Bit8, 6);
    const std::string missing = folder.file("no-such-folder/out.bmp");
    EXPECT_THROW(SaveBitmap(image, missing), IoError);
    std::filesystem::create_directory(folder.file("taken.bmp"));
    // A directory in the way is an IoError too, and it survives untouched.
    EXPECT_THROW(SaveBitmap(image, folder.file("taken.bmp")), IoError);
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("taken.bmp")));
    EXPECT_TRUE(FolderHoldsOnly(folder.path(), {"taken.bmp"}));
}

TEST(BmpCodec, RastersWithoutPixelsAreNotSaved) {
    ScratchFolder folder;
    EXPECT_THROW(EncodeBmp(Raster()), IoError);
    EXPECT_THROW(EncodeBmp(Raster(3, 3, PixelFormat::Device)), IoError);
    try {
        // A zero-width raster fails on saving with an error naming the file, and no file is
        // created.
        SaveBitmap(Raster(0, 5, PixelFormat::Bit24), folder.file("none.bmp"));
        ADD_FAILURE() << "saved an empty raster";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find("none.bmp"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("none.bmp")));
}

}  // namespace
}  // namespace lumora
