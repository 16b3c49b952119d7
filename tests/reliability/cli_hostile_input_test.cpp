// Hostile and degenerate input handed to lumora-cli, the same core the windows
// use. Every broken image (BMP, PNG or JPEG) is tried in each place a command
// reads an image (capacity, host, bitmap payload, watermarked and source image
// of an extraction): the answer is exit code 1 and a message naming the file
// and the fault, within bounded memory and time, with nothing written.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "core/io/bmp.h"
#include "core/io/image_file.h"
#include "payload/payload_reader.h"
#include "payload/payload_writer.h"
#include "tests/core/bmp_test_files.h"
#include "tests/core/png_test_files.h"
#include "tests/reliability/cli_fixture.h"

namespace lumora::testing {
namespace {

using File = std::vector<std::uint8_t>;

// A valid 16 x 16 8-bit file with a 256-grey palette, the base of most cases.
File Indexed16() {
    // The byte cast wraps i * 7 modulo 256, for example i = 37 gives 259, stored as 3, so the 256
    // pixels cover many grey levels.
    File pixels(16 * 16);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
    return MakeBmp(BmpFields::Of(16, 16, 8, pixels).with(GreyPalette(256)));
}

// Put32 overwrites four bytes at offset `at`. The file is taken by value, so every case starts
// from a fresh copy.
File With(File file, std::size_t at, std::uint32_t value) {
    Put32(file, at, value);
    return file;
}

// A negative width is stored as its two's complement, for example -16 becomes 0xFFFFFFF0, which is
// how a BMP encodes it.
File Sized(File file, std::int32_t width, std::int32_t height) {
    return With(With(std::move(file), kWidthAt, static_cast<std::uint32_t>(width)), kHeightAt,
                static_cast<std::uint32_t>(height));
}

// Only the bit-count field changes. The pixel data stays sized for 8 bits, so the depth alone has
// to be refused.
File BitCount(std::uint8_t bits) {
    File f = Indexed16();
    f[kBitsAt] = bits;
    return f;
}

// Builds a 4 x 2 8-bit file with a 16-grey palette whose pixel data is `stream` byte for byte.
// With the trailing 1 in Of, the cases below read that stream as RLE8 commands.
File RunLength(File stream) { return MakeBmp(BmpFields::Of(4, 2, 8, std::move(stream), 1).with(GreyPalette(16))); }

File Masked(std::vector<std::uint32_t> masks) {
    // A 2 x 2 image at 16 bits holds 4 bytes per row, already a multiple of 4, so 8 zero bytes are
    // the whole pixel array.
    BmpFields fields = BmpFields::Of(2, 2, 16, File(8, 0), 3);
    fields.masks = std::move(masks);
    return MakeBmp(fields);
}

struct BrokenImage {
    const char* name;
    std::function<File()> make;
    const char* fault;  // part of the message
};

// Each `fault` must appear in standard error. All cases are written under the one name rusak.bmp.
const BrokenImage kBrokenImages[] = {
    {"empty file", [] { return File{}; }, "kosong"},
    {"truncated file header",
     [] {
         File f = Indexed16();
         // 10 bytes ends inside the 14-byte BMP file header.
         f.resize(10);
         return f;
     },
     "header berkas terpotong"},
    {"truncated image header",
     [] {
         File f = Indexed16();
         // 30 bytes passes the 14-byte file header but ends inside the 40-byte info header.
         f.resize(30);
         return f;
     },
     "header citra terpotong"},
    {"truncated pixel data",
     [] {
         File f = Indexed16();
         // Pixel data is the last part of the file, so cutting 20 bytes leaves the headers and
         // palette whole.
         f.resize(f.size() - 20);
         return f;
     },
     "data piksel terpotong"},
    {"zero width", [] { return Sized(Indexed16(), 0, 16); }, "lebar 0"},
    {"negative width", [] { return Sized(Indexed16(), -16, 16); }, "lebar -16"},
    {"height 0", [] { return Sized(Indexed16(), 16, 0); }, "tinggi 0"},
    // 65536 x 65536 is 2^32 pixels: 0 in 32-bit arithmetic.
    {"width x height wraps 32 bits", [] { return Sized(Indexed16(), 65536, 65536); }, "terlalu besar"},
    {"row bytes overflow 32 bits",
     [] {
         // At 24 bits a row needs 0x7FFFFFFF x 3 bytes, about 6.4 billion, which no 32-bit size
         // can hold.
         File f = Sized(Indexed16(), 0x7FFFFFFF, 1);
         f[kBitsAt] = 24;
         return f;
     },
     "terlalu besar"},
    {"claimed 100000 x 100000", [] { return Sized(Indexed16(), 100000, 100000); }, "terlalu besar"},
    {"claimed 100000 x 100000 RLE",
     [] {
         // Two bytes of stream claim 10^10 pixels, so the size must be refused before any decoding
         // buffer is made.
         return Sized(RunLength({0, 1}), 100000, 100000);
     },
     "terlalu besar"},
    {"bit count 0", [] { return BitCount(0); }, "kedalaman warna 0 bit"},
    {"bit count 7", [] { return BitCount(7); }, "kedalaman warna 7 bit"},
    {"bit count 64", [] { return BitCount(64); }, "kedalaman warna 64 bit"},
    {"palette count above 256", [] { return With(Indexed16(), kColoursUsedAt, 257); }, "jumlah warna palet tidak sah"},
    {"palette past the end",
     [] {
         File f = Indexed16();
         // 54 bytes of headers leave 400 bytes, far short of the 1024 bytes that a 256-entry
         // palette needs.
         f.resize(54 + 400);
         return f;
     },
     "posisi data piksel di luar berkas"},
    {"pixel offset past the end", [] { return With(Indexed16(), kPixelOffsetAt, 100000); }, "di luar berkas"},
    {"RLE run past the row",
     [] {
         // A run of 10 pixels of value 7 in a row 4 pixels wide.
         return RunLength({10, 7, 0, 1});
     },
     "melewati batas citra"},
    {"RLE rows past the image",
     [] {
         // Three rows of 4 pixels, each closed with end-of-line (0, 0), in an image only 2 rows
         // high.
         return RunLength({4, 1, 0, 0, 4, 2, 0, 0, 4, 3, 0, 1});
     },
     "melewati batas citra"},
    {"RLE delta past the image",
     [] {
         // The delta escape (0, 2) moves 1 right and 9 down in a 2-row image.
         return RunLength({0, 2, 1, 9, 0, 1});
     },
     "melompat ke luar citra"},
    {"BITFIELDS zero mask",
     [] {
         return Masked({0xF800, 0, 0x001F});
     },
     "mask warna bernilai nol"},
    {"BITFIELDS overlapping masks",
     [] {
         // 0x0FE0 and 0xF800 share bit 0x0800.
         return Masked({0xF800, 0x0FE0, 0x001F});
     },
     "tumpang tindih"},
};

// 4 x 4: as a payload it fits the host, so its pixels are read.
File SmallPng() { return MakePng(Ihdr(4, 4, 8, 2), File(4 * (1 + 12), 90)); }

File Jpeg(int channels, bool progressive = false) {
    // 32 x 32 samples per channel. i * 5 % 251 gives varied content for the encoder.
    File pixels(static_cast<std::size_t>(32 * 32 * channels));
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 5 % 251);
    return MakeJpeg(pixels, 32, 32, channels, 90, progressive);
}

const std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A small PNG with a text chunk, whose chunk `bad` has a wrong checksum.
File PngWithBadCrcIn(const std::string& bad) {
    File f(std::begin(kPngSignature), std::end(kPngSignature));
    AppendChunk(f, "IHDR", Ihdr(4, 4, 8, 2), bad == "IHDR");
    // The explicit length 15 keeps the NUL between keyword and text, which the char-pointer
    // constructor would stop at.
    const std::string text("Comment\0catatan", 15);
    AppendChunk(f, "tEXt", File(text.begin(), text.end()), bad == "tEXt");
    File rows(4 * (1 + 12), 90);
    // Each 13-byte row starts with its filter byte, so offsets 0, 13, 26 and 39 are set to 0.
    for (std::size_t row = 0; row < 4; ++row) rows[row * 13] = 0;  // filter: none
    AppendChunk(f, "IDAT", Deflate(rows), bad == "IDAT");
    AppendChunk(f, "IEND", {}, bad == "IEND");
    return f;
}

// PNG and JPEG files each codec must refuse, named after what they are.
const struct {
    const char* name;
    const char* file;
    std::function<File()> make;
    const char* fault;
} kBrokenPngAndJpeg[] = {
    {"PNG cut in its pixel data", "rusak.png",
     [] {
         File f = SmallPng();
         f.resize(f.size() - 20);
         return f;
     },
     "terpotong"},
    {"PNG header with a bad CRC", "rusak.png",
     [] {
         File f(std::begin(kPngSignature), std::end(kPngSignature));
         // Only a signature and a broken IHDR, so the checksum must be checked before anything
         // else is needed.
         AppendChunk(f, "IHDR", Ihdr(4, 4, 8, 2), true);
         return f;
     },
     "checksum (CRC)"},
    {"PNG text chunk with a bad CRC", "rusak.png", [] { return PngWithBadCrcIn("tEXt"); }, "checksum (CRC)"},
    {"PNG pixel data with a bad CRC", "rusak.png", [] { return PngWithBadCrcIn("IDAT"); }, "checksum (CRC)"},
    {"PNG end chunk with a bad CRC", "rusak.png", [] { return PngWithBadCrcIn("IEND"); }, "checksum (CRC)"},
    {"PNG claiming 100000 x 100000", "besar.png", [] { return MakePng(Ihdr(100000, 100000, 8, 2), File(1, 0)); },
     "terlalu besar"},
    // 40000 x 40000 RGBA is 6.4 GB of pixels from a megabyte of zeros.
    {"PNG decompression bomb", "bom.png", [] { return MakePng(Ihdr(40000, 40000, 8, 6), File(1 << 20, 0)); },
     "terlalu besar"},
    {"PNG signature broken", "rusak.png",
     [] {
         File f = SmallPng();
         // Changes 'P' in the signature, so the file matches no known format.
         f[1] = 'X';
         return f;
     },
     "bukan citra yang dikenal"},
    {"PNG of 16 bits per sample", "dalam.png", [] { return MakePng(Ihdr(4, 4, 16, 2), File(4 * 25, 0)); },
     "PNG 16 bit per sampel"},
    {"PNG of width 0", "kosong.png", [] { return MakePng(Ihdr(0, 4, 8, 2), File(4, 0)); }, "ukuran"},
    {"CMYK JPEG", "cetak.jpg", [] { return Jpeg(4); }, "JPEG CMYK"},
    {"JPEG cut in half", "rusak.jpg",
     [] {
         File f = Jpeg(3);
         f.resize(f.size() / 2);
         return f;
     },
     "terpotong"},
    {"JPEG of height 0", "kosong.jpg",
     [] {
         File f = Jpeg(3);
         for (std::size_t i = 0; i + 8 < f.size(); ++i) {
             // After FF C0 come a 2-byte length and a 1-byte precision, so bytes i+5 and i+6 are
             // the height. The bound i + 8 keeps both in range.
             if (f[i] == 0xFF && f[i + 1] == 0xC0) {  // SOF0: length, precision, height
                 f[i + 5] = f[i + 6] = 0;
                 break;
             }
         }
         return f;
     },
     "JPEG"},
    {"JPEG start marker only", "awal.jpg",
     [] {
         // The start-of-image marker and one stray 0xFF, with nothing after it.
         return File{0xFF, 0xD8, 0xFF};
     },
     "bukan JPEG yang sah"},
};

// Every place where a command reads an image, with the others valid. A JPEG
// is no bitmap payload (those are BMP and PNG logos), so it has one role less.
std::vector<std::vector<std::string>> Roles(const std::string& image) {
    std::vector<std::vector<std::string>> roles = {
        {"capacity", image},
        {"embed", "--method", "dct", "--host", image, "--out", "out.bmp", "--text", "a", "--strength", "9"},
        {"extract", "--method", "dct", "--marked", image, "--source", "host8.bmp", "--text", "a"},
        {"extract", "--method", "adaptive", "--marked", "host8.bmp", "--source", image, "--text", "a",
         "--watermark-password", "w", "--block-password", "b"},
    };
    // JPEG files get four roles; every other image also gets the bitmap-payload role.
    if (!image.ends_with(".jpg")) {
        roles.push_back({"embed", "--method", "dct", "--host", "host8.bmp", "--out", "out.bmp", "--watermark", image,
                         "--strength", "9"});
    }
    return roles;
}

std::string Join(const std::vector<std::string>& args) {
    std::string line;
    // Used only in SCOPED_TRACE, so a failure shows the exact command line.
    for (const auto& a : args) line += (line.empty() ? "" : " ") + a;
    return line;
}

class HostileInput : public CliFolder {
protected:
    // Runs `image` through every role: exit 1, the file and the fault named,
    // nothing written into the folder.
    void expectRefusedEverywhere(const std::string& image, const std::string& fault, const CliLimits& limits = {}) {
        // The snapshot lets each role prove that nothing was created or deleted, for example no
        // partial out.bmp.
        const auto before = entries();
        for (const auto& args : Roles(image)) {
            SCOPED_TRACE(Join(args));
            const CliResult r = run(args, limits);
            EXPECT_EQ(r.exitCode, 1) << Describe(r);
            // The message must name the file as the role passed it, not a resolved full path.
            EXPECT_NE(r.err.find("Berkas " + image), std::string::npos) << Describe(r);
            EXPECT_NE(r.err.find(fault), std::string::npos) << Describe(r);
            EXPECT_EQ(entries(), before);
        }
    }
};

TEST_F(HostileInput, BrokenImagesAreRefusedWithTheirFault) {
    for (const BrokenImage& c : kBrokenImages) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so the roles always see only the current broken
        // bytes.
        write("rusak.bmp", c.make());
        expectRefusedEverywhere("rusak.bmp", c.fault);
    }
}

TEST_F(HostileInput, BrokenPngAndJpegFilesAreRefusedWithTheirFault) {
    for (const auto& c : kBrokenPngAndJpeg) {
        SCOPED_TRACE(c.name);
        write(c.file, c.make());
        expectRefusedEverywhere(c.file, c.fault);
        // Removing the file after its case keeps one broken file at a time in the folder.
        std::filesystem::remove(path(c.file));
    }
}

// A few bytes claiming 12000 x 12000 grey pixels (144 MB, under the cap) are
// refused before that memory is taken: deflate expands at most 1032 times.
TEST_F(HostileInput, TinyPngClaimingALargeImageCostsNoMemory) {
    // 12000 x 12000 grey at 8 bits is 144,000,000 bytes, while 1000 zero bytes inflate to about
    // one megabyte at most, so the data is found too short.
    write("klaim.png", MakePng(Ihdr(12000, 12000, 8, 0), File(1000, 0)));
    CliLimits limits;
    // 120 << 20 is 125,829,120 bytes, under the 144 MB a full decode would need, so taking that
    // memory would fail the run.
    limits.memoryBytes = std::uint64_t{120} << 20;
    // As a payload it is refused sooner, for its size (PayloadsAtTheLimits).
    for (const auto& args : Roles("klaim.png")) {
        // The payload role is left out; it fails earlier, with a different message.
        if (std::find(args.begin(), args.end(), "--watermark") != args.end()) continue;
        SCOPED_TRACE(Join(args));
        const CliResult r = run(args, limits);
        EXPECT_EQ(r.exitCode, 1) << Describe(r);
        EXPECT_NE(r.err.find("Berkas klaim.png terpotong: datanya terlalu sedikit untuk citra 12000 x 12000 piksel"),
                  std::string::npos)
            << Describe(r);
    }
}

// A small PNG carrying one compressed text that inflates to `bytes`.
File PngWithCompressedText(std::size_t bytes) {
    File f(std::begin(kPngSignature), std::end(kPngSignature));
    AppendChunk(f, "IHDR", Ihdr(4, 4, 8, 0));
    // zTXt layout: the keyword, a NUL separator, then compression method 0, followed by the
    // deflated text.
    File text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    const File deflated = Deflate(File(bytes, 'a'));
    text.insert(text.end(), deflated.begin(), deflated.end());
    AppendChunk(f, "zTXt", text);
    // Grey at 8 bits is 4 bytes per row, plus the filter byte: 5 bytes a row, with offsets 0, 5,
    // 10 and 15 set to filter 0.
    File rows(4 * 5, 7);
    for (std::size_t row = 0; row < 4; ++row) rows[row * 5] = 0;
    AppendChunk(f, "IDAT", Deflate(rows));
    AppendChunk(f, "IEND", {});
    return f;
}

// The 16 MiB bound on a PNG's texts is on what they hold: a compressed text
// of 15 MiB is read (the decoder's own working room is not counted), one
// past 16 MiB is refused.
TEST_F(HostileInput, CompressedTextIsBoundedByWhatItHolds) {
    // 15 << 20 is 15,728,640 bytes of text, under the bound.
    write("teks15.png", PngWithCompressedText(std::size_t{15} << 20));
    // 16 << 20 plus 1 is 16,777,217 bytes, one byte past 16 MiB.
    write("teks17.png", PngWithCompressedText((std::size_t{16} << 20) + 1));
    const CliResult within = run({"capacity", "teks15.png"});
    EXPECT_EQ(within.exitCode, 0) << Describe(within);
    const CliResult past = run({"capacity", "teks17.png"});
    EXPECT_EQ(past.exitCode, 1) << Describe(past);
    EXPECT_NE(past.err.find("Berkas teks17.png membawa data tambahan yang terlalu besar"), std::string::npos)
        << Describe(past);
}

// Progressive and baseline JPEGs are read wherever an image is read, and a
// JPEG host gives a lossless output.
TEST_F(HostileInput, ProgressiveJpegIsAnImageLikeAnyOther) {
    write("progresif.jpg", Jpeg(3, true));
    const CliResult capacity = run({"capacity", "progresif.jpg", "--json"});
    EXPECT_EQ(capacity.exitCode, 0) << Describe(capacity);
    EXPECT_NE(capacity.out.find("\"format\": \"JPEG\""), std::string::npos) << capacity.out;
    // The host is a JPEG and the output is named .png, so the program must write a lossless PNG.
    const CliResult embed = run(Plus(DctEmbed("progresif.jpg", "hasil.png"), {"--text", "a"}));
    EXPECT_EQ(embed.exitCode, 0) << Describe(embed);
    // The format is checked from the file's content, not from its name.
    EXPECT_EQ(ImageFileFormat(path("hasil.png")), ImageFormat::Png);
    const CliResult extract = run({"extract", "--method", "dct", "--password", "kunci", "--marked", "hasil.png",
                                   "--source", "progresif.jpg", "--text", "a"});
    EXPECT_EQ(extract.exitCode, 0) << Describe(extract);
    // Extraction against the original JPEG must find no wrong bits.
    EXPECT_NE(extract.out.find("Persentase galat= 0%"), std::string::npos) << extract.out;
}

TEST_F(HostileInput, FolderFifoAndMissingFileAreRefused) {
    // A folder and a FIFO named like bitmaps, so only their file type can give them away.
    std::filesystem::create_directory(path("folder.bmp"));
    ASSERT_EQ(::mkfifo(path("pipa.bmp").c_str(), 0644), 0);
    // A FIFO is never opened for a wait: no writer ever comes.
    expectRefusedEverywhere("folder.bmp", "adalah sebuah folder");
    expectRefusedEverywhere("pipa.bmp", "bukan berkas biasa");
    expectRefusedEverywhere("tidak-ada.bmp", "tidak ditemukan");

    // As a text payload, neither can be opened as a file.
    std::filesystem::create_directory(path("folder.txt"));
    ASSERT_EQ(::mkfifo(path("pipa.txt").c_str(), 0644), 0);
    // Each const char* is turned into a std::string for run.
    for (const std::string name : {"folder.txt", "pipa.txt"}) {
        const CliResult r = run(Plus(DctEmbed("host8.bmp", "out.bmp"), {"--watermark", name}));
        EXPECT_EQ(r.exitCode, 1) << name << ": " << Describe(r);
        EXPECT_NE(r.err.find("Tidak berhasil membuka berkas watermark"), std::string::npos) << Describe(r);
    }
}

TEST_F(HostileInput, UnreadableFileIsRefused) {
    SaveBitmap(TexturedImage(16, 16, PixelFormat::Bit8), path("rahasia.bmp"));
    ::chmod(path("rahasia.bmp").c_str(), 0);
    CliLimits limits;
    // Root ignores the mode bits, so the child must run unprivileged. If that is not possible, the
    // test is skipped, not reported as passing.
    if (::geteuid() == 0) {
        // Root reads any file; an unprivileged child sees the permissions.
        if (!CanRunUnprivileged(dir_)) GTEST_SKIP() << "permissions are not enforced for this user here";
        limits.unprivileged = true;
    }
    expectRefusedEverywhere("rahasia.bmp", "tidak boleh dibaca (izin ditolak)", limits);
}

TEST_F(HostileInput, OnePixelImageIsReadButHoldsNoWatermark) {
    SaveBitmap(TexturedImage(1, 1, PixelFormat::Bit24), path("titik.bmp"));
    const CliResult capacity = run({"capacity", "titik.bmp", "--block", "4"});
    EXPECT_EQ(capacity.exitCode, 0) << Describe(capacity);
    EXPECT_NE(capacity.out.find("1 x 1 piksel"), std::string::npos) << capacity.out;
    // A 1 x 1 image holds no whole 4 x 4 block, so its capacity is 0 bits.
    EXPECT_NE(capacity.out.find("Kapasitas dengan blok 4: 0 bit"), std::string::npos) << capacity.out;

    const CliResult embed = run(Plus(DctEmbed("titik.bmp", "out.bmp"), {"--text", "a"}));
    EXPECT_EQ(embed.exitCode, 1) << Describe(embed);
    EXPECT_NE(embed.err.find("Ukuran watermark terlalu besar untuk disisipkan pada citra"), std::string::npos);
    // A refused embed must leave no output file.
    EXPECT_FALSE(std::filesystem::exists(path("out.bmp")));
}

TEST_F(HostileInput, OnePixelPayloadRoundTrips) {
    Raster dot(1, 1, PixelFormat::Bit8);
    // The palette is given 256 entries so that index 255 refers to an existing entry.
    dot.palette().resize(256);
    dot.row(0)[0] = 255;
    SaveBitmap(dot, path("titik.bmp"));
    const CliResult e = run(Plus(DctEmbed("host8.bmp", "out.bmp"), {"--watermark", "titik.bmp"}));
    ASSERT_EQ(e.exitCode, 0) << Describe(e);
    // A 1 x 1 payload takes 1 bit.
    EXPECT_NE(e.out.find("Bit watermark     : 1 dari kapasitas 64"), std::string::npos) << e.out;

    const CliResult x = run({"extract", "--method", "dct", "--password", "kunci", "--marked", "out.bmp", "--source",
                             "host8.bmp", "--watermark", "titik.bmp", "--out", "hasil.bmp"});
    ASSERT_EQ(x.exitCode, 0) << Describe(x);
    EXPECT_NE(x.out.find("Persentase galat= 0%"), std::string::npos) << x.out;
    // The extracted image must match the 1 x 1 raster built from the bit string "1".
    EXPECT_TRUE(LoadBitmap(path("hasil.bmp")).sameContent(BitsToRaster("1", 1, 1)));
}

// Payloads at and past the limits. The long texts go through files (a
// command-line argument cannot be that long); the largest are sparse.
TEST_F(HostileInput, PayloadsAtTheLimits) {
    write("kosong.txt", std::string());
    // 10 << 20 is 10,485,760 bytes of 'x'.
    write("besar.txt", std::string(10 << 20, 'x'));
    write("di-batas.txt", std::string());
    std::filesystem::resize_file(path("di-batas.txt"), kMaxTextPayloadBytes);
    write("lewat-batas.txt", std::string());
    std::filesystem::resize_file(path("lewat-batas.txt"), kMaxTextPayloadBytes + 1);
    write("raksasa.txt", std::string());
    // 5 << 30 is 5 GiB. The length must be refused without reading the file.
    std::filesystem::resize_file(path("raksasa.txt"), std::uintmax_t{5} << 30);
    // 100 x 100 pixels cannot fit in the 64 x 64 host.
    SaveBitmap(TexturedImage(100, 100, PixelFormat::Bit8), path("logo-besar.bmp"));
    const char* const empty = "Tidak berhasil membuka berkas watermark";
    const char* const tooLarge = "Ukuran watermark terlalu besar untuk disisipkan pada citra";
    const char* const mismatch = "Ukuran watermark atau ukuran berkas tidak sesuai";
    const char* const tooLong = "terlalu besar untuk dijadikan watermark teks (batas 4 MiB)";
    const std::vector<std::string> embed = DctEmbed("host8.bmp", "out.bmp");
    // The marked and source images are the same unmarked file, so these cases fail on the payload
    // before any comparison.
    const std::vector<std::string> extract = {"extract",   "--method", "dct",      "--marked",
                                              "host8.bmp", "--source", "host8.bmp"};
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"typed text of 0 bytes", Plus(embed, {"--text", ""}), empty},
        {"text file of 0 bytes", Plus(embed, {"--watermark", "kosong.txt"}), empty},
        {"text file of 4 MiB, the most any image can hold", Plus(embed, {"--watermark", "di-batas.txt"}), tooLarge},
        {"text file of 4 MiB and a byte", Plus(embed, {"--watermark", "lewat-batas.txt"}), tooLong},
        {"text file of 10 MB", Plus(embed, {"--watermark", "besar.txt"}), tooLong},
        {"text file of 5 GiB", Plus(embed, {"--watermark", "raksasa.txt"}), tooLong},
        {"bitmap above the capacity", Plus(embed, {"--watermark", "logo-besar.bmp"}), tooLarge},
        {"extract typed text of 0 bytes", Plus(extract, {"--text", ""}), empty},
        {"extract text file of 0 bytes", Plus(extract, {"--watermark", "kosong.txt"}), empty},
        {"extract text file of 4 MiB", Plus(extract, {"--watermark", "di-batas.txt"}), mismatch},
        {"extract text file of 10 MB", Plus(extract, {"--watermark", "besar.txt"}), tooLong},
        {"extract bitmap above the capacity", Plus(extract, {"--watermark", "logo-besar.bmp"}), mismatch},
    };
    // Every case here is a refusal, so the folder must stay exactly as it was.
    const auto before = entries();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult r = run(c.args);
        EXPECT_EQ(r.exitCode, 1) << Describe(r);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << Describe(r);
        EXPECT_EQ(entries(), before);
    }
}

std::vector<std::string> RobustnessOf(const std::string& host, std::vector<std::string> more) {
    // One thread keeps the robustness run's work sequential.
    return Plus({"robustness", "--method", "dct", "--host", host, "--text", "a", "--strength", "12", "--threads", "1"},
                more);
}

// A run of the program: its exit code and a part of each output ("" asks
// nothing).
struct OutcomeRow {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::string err;
    std::string out;
    // Rows that name no limits run under kCommandLimits.
    CliLimits limits = kCommandLimits;
};

class HostileRuns : public CliFolder {
protected:
    void runRows(const std::vector<OutcomeRow>& rows) {
        for (const OutcomeRow& row : rows) {
            SCOPED_TRACE(row.name);
            const CliResult r = run(row.args, row.limits);
            EXPECT_EQ(r.exitCode, row.exitCode) << Describe(r);
            // An empty expected string always passes, because find("") returns 0, not npos.
            EXPECT_NE(r.err.find(row.err), std::string::npos) << Describe(r);
            EXPECT_NE(r.out.find(row.out), std::string::npos) << Describe(r);
            // The image library's own English never reaches the user.
            for (const char* english : {"OpenCV", "Insufficient", "Assertion", "error:"}) {
                EXPECT_EQ(r.err.find(english), std::string::npos) << Describe(r);
            }
        }
    }
};

// Pictures the alignment cannot work on, attacks that leave too little to
// align, and memory running out inside the image library: the reason is
// Indonesian and on standard error, and a robustness run goes on.
TEST_F(HostileRuns, OddPicturesFailInTheProgramsOwnWords) {
    SaveBitmap(TexturedImage(1, 1, PixelFormat::Bit24), path("titik.bmp"));
    SaveBitmap(TexturedImage(1, 512, PixelFormat::Bit24), path("tegak.bmp"));
    SaveBitmap(TexturedImage(512, 1, PixelFormat::Bit24), path("datar.bmp"));
    SaveBitmap(TexturedImage(128, 128, PixelFormat::Bit24), path("host128.bmp"));
    SaveBitmap(TexturedImage(16, 16, PixelFormat::Bit24), path("host16.bmp"));
    const auto extractOn = [](const std::string& marked) {
        return std::vector<std::string>{"extract", "--method", "dct", "--marked", marked, "--source", "host8.bmp",
                                        "--text",  "a",        "--align", "on"};
    };
    const std::string tooSmall = "terlalu kecil untuk disejajarkan";
    const std::string notAligned = "penyelarasan gagal, tidak diekstrak";
    std::vector<OutcomeRow> rows = {
        {"a copy of another size and kind that does not align",
         {"extract", "--method", "dct", "--marked", "host24.bmp", "--source", "host8.bmp", "--text", "a"},
         1,
         "lumora-cli: Penyejajaran",
         "Penyejajaran      :"},
        {"the same with --json",
         {"extract", "--method", "dct", "--marked", "host24.bmp", "--source", "host8.bmp", "--text", "a", "--json"},
         1,
         "lumora-cli: Penyejajaran",
         "\"alignment\""},
        {"a 1 x 1 copy", extractOn("titik.bmp"), 1, "(1 x 1 piksel) " + tooSmall, ""},
        {"a 1 x 512 copy", extractOn("tegak.bmp"), 1, "(1 x 512 piksel) " + tooSmall, ""},
        {"a 512 x 1 copy", extractOn("datar.bmp"), 1, "(512 x 1 piksel) " + tooSmall, ""},
        {"crop-raw=1 of 128 x 128", RobustnessOf("host128.bmp", {"--attack", "crop-raw=1"}), 0, "", notAligned},
        {"crop-raw=5 of 128 x 128", RobustnessOf("host128.bmp", {"--attack", "crop-raw=5"}), 0, "", notAligned},
        {"scale-raw=0.05 of 16 x 16",
         RobustnessOf("host16.bmp", {"--block", "4", "--attack", "scale-raw=0.05"}),
         0,
         "",
         notAligned},
    };
    // This row runs only when LUMORA_SANITIZED is false.
    if (!LUMORA_SANITIZED) {
        // Sanitizer builds bound the resident memory instead and end the
        // program themselves; elsewhere the registration runs out of address
        // space part way.
        SaveBitmap(TexturedImage(2048, 2048, PixelFormat::Bit24), path("besar.bmp"));
        SaveBitmap(TexturedImage(1500, 1500, PixelFormat::Bit24), path("sedang.bmp"));
        CliLimits tight;
        // 150 << 20 is 157,286,400 bytes, enough to load both images but not for the registration
        // of a 2048-pixel source.
        tight.memoryBytes = std::uint64_t{150} << 20;
        rows.push_back({"memory running out inside the registration",
                        {"extract", "--method", "dct", "--marked", "sedang.bmp", "--source", "besar.bmp", "--text", "a",
                         "--align", "on"},
                        1,
                        "lumora-cli: memori tidak cukup",
                        "",
                        tight});
    }
    runRows(rows);
}

// Option values the parser once took wrongly, and their accepted spellings.
TEST_F(HostileRuns, OptionValuesAreReadAsWritten) {
    const auto robust = [](std::vector<std::string> more) {
        return RobustnessOf("host8.bmp", Plus({"--attack", "noise=2"}, more));
    };
    runRows({
        {"threshold +-0", robust({"--threshold", "+-0"}), 2, "Nilai --threshold harus antara 0 dan 100", ""},
        {"seed +-0", robust({"--seed", "+-0"}), 2, "Nilai --seed '+-0' bukan bilangan bulat yang sah", ""},
        {"an option where a value belongs", robust({"--csv", "--json"}), 2, "Opsi --csv membutuhkan nilai", ""},
        {"a value joined to a flag", robust({"--json=ya"}), 2, "Opsi --json tidak menerima nilai", ""},
        {"the same file for the CSV and the chart", robust({"--csv", "sama.svg", "--plot", "./sama.svg"}), 2,
         "Berkas --csv dan --plot tidak boleh bernama sama", ""},
        {"threshold -0 is zero", robust({"--threshold", "-0"}), 0, "", "(hilang ≤ 0 %)"},
        {"a value starting with -- joined to its option", robust({"--csv=--json"}), 0, "", ""},
        {"a chart name in capitals", robust({"--plot", "GRAFIK.SVG"}), 0, "", ""},
        {"a joined value", {"capacity", "host8.bmp", "--block=4"}, 0, "", "Kapasitas dengan blok 4"},
    });
    // rfind at position 0 is a starts-with test: the file named --json must begin with the CSV
    // header.
    EXPECT_EQ(read("--json").rfind("serangan,", 0), 0u);
    EXPECT_NE(read("GRAFIK.SVG").find("</svg>"), std::string::npos);
    // The refused run with the clashing names must create neither file.
    EXPECT_FALSE(std::filesystem::exists(path("sama.svg")));
}

}  // namespace
}  // namespace lumora::testing
