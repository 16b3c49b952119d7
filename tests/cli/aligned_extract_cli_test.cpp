// lumora-cli extract on a suspect that must be aligned first: the command is
// carried out by the aligning program beside lumora-cli, and the user sees
// one program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/io/bmp.h"
#include "tests/support/cli_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_images.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

// Copies a width by height window whose top-left corner is (x0, y0) into a new raster of the same
// pixel format, one row at a time. The caller keeps the window inside the image. The byte size of
// a pixel is bitsPerPixel / 8, so this suits whole-byte formats such as the 24-bit host used here.
Raster Cut(const Raster& image, std::int32_t x0, std::int32_t y0, std::int32_t width, std::int32_t height) {
    Raster cut(width, height, image.pixelFormat());
    // For Bit24 this is 3, so x0 = 20 starts each copied row 60 bytes into the source row.
    const std::size_t pixel = static_cast<std::size_t>(image.bitsPerPixel() / 8);
    for (std::int32_t y = 0; y < height; ++y) {
        // Takes exactly as many bytes as one row of the cut holds, starting x0 pixels into source
        // row y0 + y.
        const auto from = image.row(y0 + y).subspan(static_cast<std::size_t>(x0) * pixel, cut.rowBytes());
        std::memcpy(cut.row(y).data(), from.data(), from.size());
    }
    return cut;
}

// Embeds text into a 160 x 160 host, crops the marked copy, then extracts against the full-size
// source. The copy must be aligned, its lost blocks counted as erasures, an error map written, and
// the map never overwritten.
TEST(AlignedExtractCli, CroppedCopyIsAlignedWithItsLostBlocksErased) {
    testing::ScratchFolder folder{"lumora-align-cli"};
    const fs::path& dir = folder.path();
    const auto path = [&](const char* name) { return (dir / name).string(); };
    SaveBitmap(testing::Textured(160, 160, PixelFormat::Bit24, 3, testing::Texture::Busy), path("host.bmp"));
    const testing::CliResult embed =
        testing::RunCli({"embed", "--method", "dct", "--password", "kunci", "--strength", "12", "--host",
                         path("host.bmp"), "--out", path("marked.bmp"), "--text", "selaras"},
                        dir, testing::kCommandLimits);
    ASSERT_EQ(embed.exitCode, 0) << embed.err;
    // The crop removes 20 columns on the left, 12 on the right and 10 rows at the top and bottom
    // (160 - 20 - 128 = 12, 160 - 10 - 140 = 10). The copy then no longer matches the source's
    // size.
    SaveBitmap(Cut(LoadBitmap(path("marked.bmp")), 20, 10, 128, 140), path("crop.bmp"));

    const std::vector<std::string> extract = {"extract",  "--method",       "dct",      "--password",     "kunci",
                                              "--marked", path("crop.bmp"), "--source", path("host.bmp"), "--text",
                                              "selaras",  "--json"};
    // The map option goes on a copy, so the later run with --align off starts from the plain list.
    std::vector<std::string> withMap = extract;
    withMap.insert(withMap.end(), {"--error-map", path("peta.png")});
    // No --align is given here, yet the JSON carries an alignment object, so this command aligns
    // by default.
    const testing::CliResult aligned = testing::RunCli(withMap, dir, testing::kCommandLimits);
    ASSERT_EQ(aligned.exitCode, 0) << aligned.err;
    const nlohmann::json json = nlohmann::json::parse(aligned.out);
    EXPECT_EQ(json["alignment"]["verdict"], "yakin");
    // Bits whose blocks fell outside the crop count as erased, not as wrong. That is why erasures
    // are positive while the error percentage stays at exactly zero.
    EXPECT_GT(json["erased_bits"].get<int>(), 0);
    EXPECT_EQ(json["bit_error_percent"].get<double>(), 0.0);
    // The first eight bytes must be the PNG signature, so the map is a real PNG and not just a
    // file with that name.
    EXPECT_EQ(testing::ReadFile(path("peta.png")).substr(0, 8), "\x89PNG\r\n\x1a\n");

    // The map is never written over, and the refusal comes before any work.
    const testing::CliResult again = testing::RunCli(withMap, dir, testing::kCommandLimits);
    // The identical command finds the peta.png written by the run before it and exits with 1.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("sudah ada"), std::string::npos) << again.err;

    // The same copy read without aligning is refused as before.
    std::vector<std::string> off = extract;
    off.insert(off.end(), {"--align", "off"});
    const testing::CliResult refused = testing::RunCli(off, dir, testing::kCommandLimits);
    EXPECT_EQ(refused.exitCode, 1);
    // With alignment turned off, the size mismatch between crop and source ends the command with
    // exit code 1 and this message.
    EXPECT_NE(refused.err.find("Ukuran watermark atau ukuran berkas tidak sesuai"), std::string::npos) << refused.err;
}

// Every sample times 1.1, as an image editor's brightness does.
Raster Brightened(const Raster& image) {
    // Copying first keeps the size, format and palette, and each row is then scaled in place.
    Raster out = image;
    for (std::int32_t y = 0; y < out.height(); ++y) {
        // Adding 5 before dividing by 10 rounds to nearest: 100 becomes 1105 / 10 = 110, while 235
        // becomes 259 and is clamped to 255.
        for (std::uint8_t& b : out.row(y)) b = static_cast<std::uint8_t>(std::min(255, (b * 11 + 5) / 10));
    }
    return out;
}

// A copy the size of the source is read as it is. Only when that plain reading finds no mark does
// the automatic mode take a second look, reporting why and whether it kept that result.
TEST(AlignedExtractCli, AutoGivesACopyOfTheSourcesSizeASecondLookOnlyWhenItIsNeeded) {
    testing::ScratchFolder folder{"lumora-second-look"};
    const fs::path& dir = folder.path();
    const auto path = [&](const char* name) { return (dir / name).string(); };
    SaveBitmap(testing::Textured(160, 160, PixelFormat::Bit24, 5, testing::Texture::Busy), path("host.bmp"));
    const std::string text = "cerah sekali";  // 96 bits
    const testing::CliResult embed =
        testing::RunCli({"embed", "--method", "dct", "--password", "kunci", "--strength", "12", "--host",
                         path("host.bmp"), "--out", path("marked.bmp"), "--text", text},
                        dir, testing::kCommandLimits);
    ASSERT_EQ(embed.exitCode, 0) << embed.err;
    SaveBitmap(Brightened(LoadBitmap(path("marked.bmp"))), path("terang.bmp"));
    const auto verify = [&](const std::string& marked) {
        return testing::RunCli({"verify", "--method", "dct", "--password", "kunci", "--marked", marked, "--source",
                                path("host.bmp"), "--text", text, "--json"},
                               dir, testing::kCommandLimits);
    };

    const testing::CliResult untouched = verify(path("marked.bmp"));
    ASSERT_EQ(untouched.exitCode, 0) << untouched.err;
    // The untouched copy is detected on the first reading, so no alignment record is produced and
    // the field is null.
    EXPECT_TRUE(nlohmann::json::parse(untouched.out)["alignment"].is_null());

    const testing::CliResult brightened = verify(path("terang.bmp"));
    ASSERT_EQ(brightened.exitCode, 0) << brightened.out << brightened.err;
    const nlohmann::json json = nlohmann::json::parse(brightened.out);
    EXPECT_TRUE(json["detected"].get<bool>());
    // The first, unaligned reading failed, so the second look ran. Its result was kept and it
    // reported a change in tone, which here comes from Brightened.
    EXPECT_EQ(json["alignment"]["reason"], "not_detected");
    EXPECT_TRUE(json["alignment"]["kept"].get<bool>());
    EXPECT_TRUE(json["alignment"]["tone_changed"].get<bool>());

    // Read as it is, the same copy shows no mark.
    const testing::CliResult off = testing::RunCli({"verify", "--method", "dct", "--password", "kunci", "--marked",
                                                    path("terang.bmp"), "--source", path("host.bmp"), "--text", text,
                                                    "--align", "off"},
                                                   dir, testing::kCommandLimits);
    // Exit code 3 is verify's not-detected outcome. The batch test accepts it as a normal verify
    // result, not a failure.
    EXPECT_EQ(off.exitCode, 3) << off.out << off.err;
}

}  // namespace
}  // namespace lumora
