// The command line's luma channel, PSNR target and whole-block capacity: the
// options reach the pipeline, the answers reach the text and the JSON, and
// the refusals say why in Indonesian.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/io/bmp.h"
#include "flat_json.h"
#include "tests/support/cli_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_images.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;
using testing::ParseFlatJson;
using Result = testing::CliResult;

// Each test gets its own scratch folder holding a 64 x 48 24-bit host.
class ChannelCli : public ::testing::Test {
protected:
    void SetUp() override {
        SaveBitmap(testing::Textured(64, 48, PixelFormat::Bit24, 1, testing::Texture::Busy), path("host24.bmp"));
    }
    std::string path(const std::string& name) const { return (folder_.path() / name).string(); }
    Result run(std::vector<std::string> args) const {
        return testing::RunCli(args, folder_.path(), testing::kCommandLimits);
    }
    // --force lets loops embed into the same m.bmp again and again; --json comes before the extra
    // options, so callers strip it by value, not by position.
    std::vector<std::string> embed(std::vector<std::string> extra) const {
        std::vector<std::string> args = {"embed",  "--host", path("host24.bmp"), "--out", path("m.bmp"),
                                         "--text", "Halo!",  "--force",          "--json"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    testing::ScratchFolder folder_{"lumora-channel-cli-test"};
};

TEST_F(ChannelCli, LumaRoundTripsForBothMethods) {
    const std::vector<std::string> methods[] = {
        {"--method", "dct", "--password", "kunci"},
        {"--method", "adaptive", "--watermark-password", "acak", "--block-password", "blok"}};
    for (const auto& method : methods) {
        SCOPED_TRACE(method[1]);
        std::vector<std::string> args = embed({"--channel", "luma"});
        args.insert(args.end(), method.begin(), method.end());
        // Only dct takes a strength; the adaptive method refuses strength-related options.
        if (method[1] == "dct") args.insert(args.end(), {"--strength", "12"});
        const Result e = run(args);
        ASSERT_EQ(e.exitCode, 0) << e.err;
        EXPECT_EQ(ParseFlatJson(e.out)->at("channel").text, "luma");

        std::vector<std::string> extract = {"extract", "--marked", path("m.bmp"), "--source", path("host24.bmp"),
                                            "--text",  "Halo!",    "--channel",   "luma",     "--json"};
        extract.insert(extract.end(), method.begin(), method.end());
        const Result x = run(extract);
        ASSERT_EQ(x.exitCode, 0) << x.err;
        EXPECT_EQ(ParseFlatJson(x.out)->at("bit_error_percent").text, "0");
    }
}

TEST_F(ChannelCli, PsnrTargetReportsTheChosenStrength) {
    const Result e = run(embed({"--method", "dct", "--psnr", "50"}));
    ASSERT_EQ(e.exitCode, 0) << e.err;
    const auto json = ParseFlatJson(e.out);
    ASSERT_TRUE(json) << e.out;
    // The chosen strength must reach the 50 dB target and be at least 1, and the target is echoed
    // back in the JSON.
    EXPECT_GE(std::stod(json->at("psnr").text), 50);
    EXPECT_GE(std::stoi(json->at("strength").text), 1);
    EXPECT_EQ(json->at("psnr_target").text, "50");

    std::vector<std::string> text = embed({"--method", "dct", "--psnr", "50"});
    // Without --json the same run prints text, whose strength line must name the strength the JSON
    // reported.
    std::erase(text, "--json");
    const Result t = run(text);
    ASSERT_EQ(t.exitCode, 0) << t.err;
    EXPECT_NE(t.out.find("Koefisien penguat : " + json->at("strength").text + " (terbesar dengan PSNR >= 50 dB)"),
              std::string::npos)
        << t.out;
}

TEST_F(ChannelCli, RefusesStrengthsAndTargetsItCannotUse) {
    // Exit code 2 marks options refused while parsing; exit code 1 marks requests refused during
    // the work, such as a PSNR of 300 or --psnr with the adaptive method.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"--method", "dct", "--strength", "0"}, 2, "harus bilangan bulat lebih dari 0"},
        {{"--method", "dct", "--strength", "-3"}, 2, "harus bilangan bulat lebih dari 0"},
        {{"--method", "dct", "--strength", "5", "--psnr", "50"}, 2, "Berikan --strength atau --psnr"},
        {{"--method", "dct", "--psnr", "lima"}, 2, "Nilai --psnr harus bilangan"},
        {{"--method", "dct", "--psnr", "300"}, 1, "tidak tercapai"},
        {{"--method", "adaptive", "--watermark-password", "a", "--block-password", "b", "--psnr", "50"},
         1,
         "Metode adaptif tidak memakai koefisien penguat"},
        {{"--method", "dct", "--strength", "5", "--channel", "kuning"}, 2, "red, green, blue atau luma"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // m.bmp is removed first, so its absence afterwards shows that no refusal wrote anything
        // despite --force.
        fs::remove(path("m.bmp"));
        const Result r = run(embed(c.args));
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(path("m.bmp")));
    }
}

TEST_F(ChannelCli, CapacitySaysWhatWholeBlocksHold) {
    SaveBitmap(Raster(1, 4000, PixelFormat::Bit24), path("garis.bmp"));
    const Result j = run({"capacity", path("garis.bmp"), "--block", "4", "--json"});
    ASSERT_EQ(j.exitCode, 0) << j.err;
    // Capacity is the pixel count over B * B: 1 x 4000 = 4000 pixels, and 4000 / 16 = 250.
    EXPECT_EQ(ParseFlatJson(j.out)->at("capacity").text, "250");
    // A width of 1 is less than the block size 4, so no whole block fits.
    EXPECT_EQ(ParseFlatJson(j.out)->at("whole_block_capacity").text, "0");
    // Whole blocks are (64 / 16) * (48 / 16) = 4 * 3 = 12.
    const Result t = run({"capacity", path("host24.bmp"), "--block", "16"});  // 64 x 48: 12 whole blocks
    EXPECT_NE(t.out.find("Muat di blok utuh  : 12 bit"), std::string::npos) << t.out;

    // 20 x 20 at B = 8: capacity 6, four whole blocks; six bits cannot all be placed.
    SaveBitmap(testing::Textured(20, 20, PixelFormat::Bit24, 1, testing::Texture::Busy), path("ganjil.bmp"));
    // A 6 x 1 logo carries one bit per pixel, which makes six bits.
    Raster six(6, 1, PixelFormat::Bit8);  // a logo of six bits
    six.palette() = GreyPalette();
    SaveBitmap(six, path("enam.bmp"));
    const Result e = run({"embed", "--host", path("ganjil.bmp"), "--out", path("g.bmp"), "--watermark",
                          path("enam.bmp"), "--method", "dct", "--strength", "5", "--block", "8"});
    // Six bits cannot fit in the four whole blocks, (20 / 8) * (20 / 8) = 2 * 2 = 4. The refusal
    // exits with 1 and mentions the image edge, the 4-bit limit and --repeat.
    EXPECT_EQ(e.exitCode, 1);
    for (const char* part : {"melewati tepi citra", "blok utuh hanya memuat 4 bit", "--repeat"}) {
        EXPECT_NE(e.err.find(part), std::string::npos) << part << " in: " << e.err;
    }
}

}  // namespace
}  // namespace lumora
