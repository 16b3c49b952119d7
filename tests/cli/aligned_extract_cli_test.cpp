// lumora-cli extract on a suspect that must be aligned first: the command is
// carried out by the aligning program beside lumora-cli, and the user sees
// one program.
#include <gtest/gtest.h>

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

Raster Cut(const Raster& image, std::int32_t x0, std::int32_t y0, std::int32_t width, std::int32_t height) {
    Raster cut(width, height, image.pixelFormat());
    const std::size_t pixel = static_cast<std::size_t>(image.bitsPerPixel() / 8);
    for (std::int32_t y = 0; y < height; ++y) {
        const auto from = image.row(y0 + y).subspan(static_cast<std::size_t>(x0) * pixel, cut.rowBytes());
        std::memcpy(cut.row(y).data(), from.data(), from.size());
    }
    return cut;
}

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
    SaveBitmap(Cut(LoadBitmap(path("marked.bmp")), 20, 10, 128, 140), path("crop.bmp"));

    const std::vector<std::string> extract = {"extract",  "--method",       "dct",      "--password",     "kunci",
                                              "--marked", path("crop.bmp"), "--source", path("host.bmp"), "--text",
                                              "selaras",  "--json"};
    std::vector<std::string> withMap = extract;
    withMap.insert(withMap.end(), {"--error-map", path("peta.png")});
    const testing::CliResult aligned = testing::RunCli(withMap, dir, testing::kCommandLimits);
    ASSERT_EQ(aligned.exitCode, 0) << aligned.err;
    const nlohmann::json json = nlohmann::json::parse(aligned.out);
    EXPECT_EQ(json["alignment"]["verdict"], "yakin");
    EXPECT_GT(json["erased_bits"].get<int>(), 0);
    EXPECT_EQ(json["bit_error_percent"].get<double>(), 0.0);
    EXPECT_EQ(testing::ReadFile(path("peta.png")).substr(0, 8), "\x89PNG\r\n\x1a\n");

    // The map is never written over, and the refusal comes before any work.
    const testing::CliResult again = testing::RunCli(withMap, dir, testing::kCommandLimits);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("sudah ada"), std::string::npos) << again.err;

    // The same copy read without aligning is refused as before.
    std::vector<std::string> off = extract;
    off.insert(off.end(), {"--align", "off"});
    const testing::CliResult refused = testing::RunCli(off, dir, testing::kCommandLimits);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("Ukuran watermark atau ukuran berkas tidak sesuai"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace lumora
