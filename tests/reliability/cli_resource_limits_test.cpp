// The largest image Lumora accepts (pixel data of kMaxPixelBytes) is embedded
// within bounded memory; a larger one is refused from its header, before any
// buffer of its size exists. The image files are sparse: only the headers
// take disk space.
#include <filesystem>

#include "core/io/bmp.h"
#include "core/io/image_file.h"
#include "tests/core/bmp_test_files.h"
#include "tests/reliability/cli_fixture.h"

namespace lumora::testing {
namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

std::uint64_t StoredBytes(std::int32_t width, std::int32_t height, std::uint16_t bits) {
    return (std::uint64_t(width) * bits + 31) / 32 * 4 * std::uint64_t(height);
}

// A valid uncompressed file whose pixels all read as zero.
void WriteSparseBmp(const std::string& path, std::int32_t width, std::int32_t height, std::uint16_t bits) {
    BmpFields fields = BmpFields::Of(width, height, bits, {});
    if (bits == 8) fields.with(GreyPalette(256));
    const auto head = MakeBmp(fields);
    WriteBytes(path, head);
    std::filesystem::resize_file(path, head.size() + StoredBytes(width, height, bits));
}

class ResourceLimits : public CliFolder {};

TEST_F(ResourceLimits, LargestImageIsEmbeddedWithinBoundedMemory) {
    // 16384 x 10922 x 3 bytes: the largest 24-bit image of width 16384.
    ASSERT_LE(StoredBytes(16384, 10922, 24), kMaxPixelBytes);
    ASSERT_GT(StoredBytes(16384, 10923, 24), kMaxPixelBytes);
    // The watermarked copy is written in full.
    std::error_code ec;
    const auto space = std::filesystem::space(path("."), ec);
    if (ec || space.available < 2 * kMaxPixelBytes) GTEST_SKIP() << "not enough free disk space for a 512 MiB file";
    WriteSparseBmp(path("terbesar.bmp"), 16384, 10922, 24);

    CliLimits limits;
    limits.memoryBytes = 1536 * kMiB;
    limits.seconds = 240;
    const CliResult r = run(Plus(DctEmbed("terbesar.bmp", "hasil.bmp"), {"--text", "Hak cipta Lumora"}), limits);
    ASSERT_EQ(r.exitCode, 0) << Describe(r);
    EXPECT_NE(r.out.find("Bit watermark     : 128 dari kapasitas 2796032"), std::string::npos) << r.out;
    EXPECT_EQ(std::filesystem::file_size(path("hasil.bmp")), 54 + StoredBytes(16384, 10922, 24));
}

TEST_F(ResourceLimits, LargerImagesAreRefusedBeforeTheirMemoryIsTaken) {
    // Full-size files, so that only the size limit can refuse them.
    WriteSparseBmp(path("satu-baris-lagi.bmp"), 16384, 10923, 24);
    WriteSparseBmp(path("delapan-bit.bmp"), 32768, 16385, 8);
    CliLimits limits;
    limits.memoryBytes = 128 * kMiB;  // a quarter of one image
    for (const std::string name : {"satu-baris-lagi.bmp", "delapan-bit.bmp"}) {
        for (const auto& args :
             {std::vector<std::string>{"capacity", name}, Plus(DctEmbed(name, "hasil.bmp"), {"--text", "a"})}) {
            SCOPED_TRACE(args[0] + " " + name);
            const CliResult r = run(args, limits);
            EXPECT_EQ(r.exitCode, 1) << Describe(r);
            EXPECT_NE(r.err.find("Berkas " + name + ": ukuran citra terlalu besar"), std::string::npos) << Describe(r);
            EXPECT_NE(r.err.find("melebihi batas 512 MiB"), std::string::npos) << Describe(r);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(path("hasil.bmp")));
}

// Where nothing limits them, the programs grow their heap by a large reserve
// of address space at start; under a limit they must run as they would
// without it.
TEST_F(ResourceLimits, SmallCommandsRunUnderATightAddressSpaceLimit) {
    SaveBitmap(TexturedImage(512, 512, PixelFormat::Bit24), path("foto.bmp"));
    CliLimits limits;
    limits.memoryBytes = 64 * kMiB;
    const CliResult embedded = run(Plus(DctEmbed("foto.bmp", "hasil.bmp"), {"--text", "Hak cipta Lumora"}), limits);
    ASSERT_EQ(embedded.exitCode, 0) << Describe(embedded);
    const CliResult extracted = run({"extract", "--method", "dct", "--marked", "hasil.bmp", "--source", "foto.bmp",
                                     "--password", "kunci", "--text", "Hak cipta Lumora", "--json"},
                                    limits);
    ASSERT_EQ(extracted.exitCode, 0) << Describe(extracted);
    EXPECT_NE(extracted.out.find("\"complete\": true"), std::string::npos) << extracted.out;
    EXPECT_NE(extracted.out.find("\"bit_error_percent\": 0,"), std::string::npos) << extracted.out;
}

}  // namespace
}  // namespace lumora::testing
