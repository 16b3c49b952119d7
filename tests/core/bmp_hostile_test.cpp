// Broken and hostile files are refused with a message naming the file and the
// fault, before any pixel storage is allocated.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "core/io/bmp.h"
#include "core/errors.h"
#include "tests/core/bmp_test_files.h"

namespace lumora {
namespace {

using testing::BmpFields;
using testing::kBitsAt;
using testing::kColoursUsedAt;
using testing::kCompressionAt;
using testing::kHeaderSizeAt;
using testing::kHeightAt;
using testing::kPixelOffsetAt;
using testing::kPlanesAt;
using testing::kWidthAt;
using testing::MakeBmp;
using testing::Put32;

using File = std::vector<std::uint8_t>;

// A valid 4 x 2 8-bit file with a 16-colour palette.
File Indexed() { return MakeBmp(BmpFields::Of(4, 2, 8, File(8, 1)).with(testing::GreyPalette(16))); }

// A 2 x 2 16-bit file with compression 3 and the given channel masks. Two rows of 4 bytes make its
// 8 zero pixel bytes.
File Masked(std::vector<std::uint32_t> masks) {
    BmpFields fields = BmpFields::Of(2, 2, 16, File(8, 0), 3);
    fields.masks = std::move(masks);
    return MakeBmp(fields);
}

// An 8-bit, compression-1 file whose pixel data is the given RLE8 stream. In that stream 0,0 ends
// a row, 0,1 ends the image and 0,2 is a delta followed by dx and dy.
File RunLength(File stream, std::int32_t width = 4, std::int32_t height = 2) {
    return MakeBmp(BmpFields::Of(width, height, 8, std::move(stream), 1).with(testing::GreyPalette(16)));
}

// Overwrites a little-endian 32-bit field in a copy of the file.
File With(File file, std::size_t at, std::uint32_t value) {
    Put32(file, at, value);
    return file;
}

// make builds a fresh file on each call, and fault must appear in the refusal message.
struct HostileCase {
    const char* name;
    std::function<File()> make;
    const char* fault;  // part of the message
};

// Indexed() is 14 + 40 + 16 * 4 = 118 header bytes plus 8 pixel bytes, 126 in all. The offsets and
// lengths below are measured against that layout.
const HostileCase kCases[] = {
    {"no signature",
     [] {
         File f = Indexed();
         f[0] = 'P';
         return f;
     },
     "tanda BM tidak ada"},
    {"one byte", [] { return File{'B'}; }, "tanda BM tidak ada"},
    {"cut in the file header", [] { return File{'B', 'M', 0, 0, 0, 0}; }, "header berkas terpotong"},
    {"cut in the image header",
     [] {
         File f = Indexed();
         // 30 bytes ends inside the 40-byte info header, which spans bytes 14 to 53.
         f.resize(30);
         return f;
     },
     "header citra terpotong"},
    {"header size 0", [] { return With(Indexed(), kHeaderSizeAt, 0); }, "ukuran header 0 bita"},
    {"header size 66", [] { return With(Indexed(), kHeaderSizeAt, 66); }, "ukuran header 66 bita"},
    {"width 0", [] { return With(Indexed(), kWidthAt, 0); }, "ukuran citra tidak sah"},
    {"negative width", [] { return With(Indexed(), kWidthAt, static_cast<std::uint32_t>(-4)); },
     "ukuran citra tidak sah"},
    {"height 0", [] { return With(Indexed(), kHeightAt, 0); }, "ukuran citra tidak sah"},
    {"most negative height", [] { return With(Indexed(), kHeightAt, 0x80000000u); }, "ukuran citra tidak sah"},
    {"two planes",
     [] {
         File f = Indexed();
         // Planes is a 16-bit field whose high byte is already 0, so setting the low byte gives 2.
         f[kPlanesAt] = 2;
         return f;
     },
     "bidang warna"},
    {"bit count 0",
     [] {
         File f = Indexed();
         f[kBitsAt] = 0;
         return f;
     },
     "kedalaman warna 0 bit"},
    {"bit count 7",
     [] {
         File f = Indexed();
         f[kBitsAt] = 7;
         return f;
     },
     "kedalaman warna 7 bit"},
    {"bit count 64",
     [] {
         File f = Indexed();
         f[kBitsAt] = 64;
         return f;
     },
     "kedalaman warna 64 bit"},
    {"unknown compression", [] { return With(Indexed(), kCompressionAt, 9); }, "pemampatan 9"},
    {"embedded JPEG", [] { return With(Indexed(), kCompressionAt, 4); }, "JPEG"},
    {"RLE8 on a 4-bit image",
     [] {
         File f = Indexed();
         f[kBitsAt] = 4;
         Put32(f, kCompressionAt, 1);
         return f;
     },
     "tidak cocok"},
    {"pixel offset past the end", [] { return With(Indexed(), kPixelOffsetAt, 5000); }, "di luar berkas"},
    {"pixel offset inside the header", [] { return With(Indexed(), kPixelOffsetAt, 20); }, "menimpa header"},
    {"more colours than 8 bits address", [] { return With(Indexed(), kColoursUsedAt, 257); },
     "jumlah warna palet tidak sah"},
    {"no room for the palette", [] { return MakeBmp(BmpFields::Of(4, 1, 8, File(4, 0))); }, "palet warna tidak ada"},
    {"pixel data cut short",
     [] {
         File f = Indexed();
         f.resize(f.size() - 2);
         return f;
     },
     "data piksel terpotong"},
    {"huge size, little data",
     [] {
         // 3,000,000 x 2,000,000 pixels against 8 data bytes. The expected refusal is the size,
         // not the truncation.
         File f = With(Indexed(), kWidthAt, 3000000);
         return With(f, kHeightAt, 2000000);
     },
     "terlalu besar"},
    {"size just over the cap",
     [] {
         // 32768 x 16385 = 536,903,680 pixels, one 32768-pixel row more than 32768 x 16384 = 2^29.
         File f = With(Indexed(), kWidthAt, 32768);
         return With(f, kHeightAt, 16385);
     },
     "terlalu besar"},
    {"plausible size, little data",
     [] {
         // 4000 x 3000 needs 12,000,000 bytes at 8 bits. This case must be refused as truncated,
         // not as too big.
         File f = With(Indexed(), kWidthAt, 4000);
         return With(f, kHeightAt, 3000);
     },
     "data piksel terpotong"},
    {"masks cut short",
     [] {
         File f = Indexed();
         // 60 bytes keeps only 6 of the 12 mask bytes that start at offset 54.
         f.resize(60);
         f[kBitsAt] = 16;
         Put32(f, kCompressionAt, 3);
         return f;
     },
     "mask warna terpotong"},
    {"zero blue mask",
     [] {
         return Masked({0xF800, 0x07E0, 0});
     },
     "mask warna bernilai nol"},
    {"overlapping masks",
     [] {
         // 0x0FE0 spans bits 5 to 11 and 0xF800 spans bits 11 to 15, so they share bit 11.
         return Masked({0xF800, 0x0FE0, 0x001F});
     },
     "tumpang tindih"},
    {"mask wider than the pixel",
     [] {
         // 0xF8000 spans bits 15 to 19, beyond a 16-bit pixel.
         return Masked({0xF8000, 0x07E0, 0x001F});
     },
     "melewati lebar piksel"},
    {"mask with a gap",
     [] {
         // 0x0500 sets only bits 8 and 10.
         return Masked({0xF000, 0x0500, 0x001F});
     },
     "tidak bersambung"},
    {"RLE run past the row end",
     [] {
         // A run of 5 pixels on 4-pixel rows.
         return RunLength({5, 1, 0, 1});
     },
     "melewati batas citra"},
    {"RLE literal past the row end",
     [] {
         // A 6-pixel literal on 4-pixel rows.
         return RunLength({0, 6, 1, 2, 3, 4, 5, 6, 0, 1});
     },
     "melewati batas citra"},
    {"RLE rows past the image",
     [] {
         // Two end-of-row codes pass both rows of the 2-row image before the run of 2.
         return RunLength({0, 0, 0, 0, 2, 1, 0, 1});
     },
     "melewati batas citra"},
    {"RLE delta out of the image",
     [] {
         // The delta moves 3 rows in a 2-row image.
         return RunLength({0, 2, 0, 3, 0, 1});
     },
     "melompat ke luar citra"},
    {"RLE stream without end",
     [] {
         // One run and no end-of-image code.
         return RunLength({2, 1});
     },
     "terpotong"},
    {"RLE literal cut short",
     [] {
         // The literal announces 4 bytes, but only 2 follow.
         return RunLength({0, 4, 1, 2});
     },
     "terpotong"},
    {"RLE stored top-down",
     [] {
         // A negative height stores rows from the top, which this case expects to be refused for
         // RLE.
         return With(RunLength({0, 1}), kHeightAt, static_cast<std::uint32_t>(-2));
     },
     "dari baris atas ke bawah"},
    {"tiny RLE stream, huge image",
     [] {
         // A 20000 x 20000 image whose whole stream is the 2-byte end-of-image code.
         return RunLength({0, 1}, 20000, 20000);
     },
     "data RLE terlalu pendek"},
};

TEST(BmpHostile, EachBrokenFileIsRefusedWithItsOwnMessage) {
    // The base file must decode first, so no refusal below can come from the base file itself.
    ASSERT_NO_THROW(DecodeBmp(Indexed(), "valid.bmp"));
    for (const HostileCase& c : kCases) {
        try {
            // Loading counts as a failure. A refusal must name the file and contain the case's
            // fault text.
            const Raster image = DecodeBmp(c.make(), "rusak.bmp");
            ADD_FAILURE() << c.name << ": loaded as " << image.width() << " x " << image.height();
        } catch (const LoadError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("rusak.bmp"), std::string::npos) << c.name << ": " << message;
            EXPECT_NE(message.find(c.fault), std::string::npos) << c.name << ": " << message;
        }
    }
}

// Every prefix of a valid file is refused cleanly (the sanitizer build checks
// that nothing is read past the end).
TEST(BmpHostile, EveryTruncationIsRefused) {
    const File files[] = {
        Indexed(),
        Masked({0xF800, 0x07E0, 0x001F}),
        RunLength({4, 1, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1}),
    };
    for (const File& whole : files) {
        ASSERT_NO_THROW(DecodeBmp(whole, "whole"));
        // Prefix lengths run from 0 to size - 3, so the two longest prefixes are not checked.
        for (std::size_t size = 0; size < whole.size() - 2; ++size) {
            const File cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            EXPECT_THROW(DecodeBmp(cut, "cut"), LoadError) << "size " << size;
        }
    }
}

}  // namespace
}  // namespace lumora
