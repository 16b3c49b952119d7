// Runs `lumora-cli robustness` as a user would: the table, JSON, the files it
// writes and the ones it refuses to write over.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/io/bmp.h"
#include "tests/support/cli_runner.h"
#include "tests/support/scratch_folder.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

using Result = testing::CliResult;
using testing::ReadFile;

// Fixture giving each test its own scratch folder holding a 64 x 64 24-bit host and an 8 x 4 8-bit
// logo; run() puts the shared DCT, strength and thread arguments ahead of each test's own.
class RobustnessCli : public ::testing::Test {
protected:
    void SetUp() override {
        Raster host(64, 64, PixelFormat::Bit24);
        for (int y = 0; y < 64; ++y) {
            // A 24-bit row holds 64 pixels of 3 bytes, so x runs over 192 bytes; each byte is 128
            // plus at most 50 and 30 either way, so values stay within 48..208 and never wrap in
            // the cast.
            for (int x = 0; x < 192; ++x) {
                host.row(y)[x] = static_cast<std::uint8_t>(128 + 50 * std::sin(0.2 * x) + 30 * std::cos(0.15 * y));
            }
        }
        SaveBitmap(host, path("host.bmp"));
        Raster logo(8, 4, PixelFormat::Bit8);
        logo.palette() = GreyPalette();
        // A checkerboard of 0 and 255 over 32 pixels, the count the JSON test later expects as
        // payload_bits.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) logo.row(y)[x] = (x + y) % 2 ? 255 : 0;
        SaveBitmap(logo, path("logo.bmp"));
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    Result run(std::vector<std::string> args) const {
        const std::vector<std::string> base = {
            "robustness", "--method", "dct",       "--host", path("host.bmp"), "--watermark", path("logo.bmp"),
            "--strength", "40",       "--threads", "2"};
        // The fixed arguments go first and the test's own after them; args is taken by value, so
        // the caller's list is left as it was.
        args.insert(args.begin(), base.begin(), base.end());
        return testing::RunCli(args, dir_, testing::kCommandLimits);
    }

    testing::ScratchFolder folder_{"lumora-robustness-test"};
    // Binds to the scratch folder's path, so folder_ must stay declared above it and be built
    // first.
    const fs::path& dir_ = folder_.path();
};

TEST_F(RobustnessCli, PrintsTheTableAndSummaryWithoutProgressWhenNotOnATerminal) {
    const Result r = run({"--attack", "jpeg=90,30", "--attack", "crop=50"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "") << "no progress bar when standard error is not a terminal";
    EXPECT_NE(r.out.find("Tanpa serangan"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Kompresi JPEG (kualitas 30)"), std::string::npos);
    EXPECT_NE(r.out.find("Potong tepi (bagian tengah 50%)"), std::string::npos);
    EXPECT_NE(r.out.find("Ringkasan per jenis serangan:"), std::string::npos);
    EXPECT_EQ(r.out.find("Derau Gauss"), std::string::npos) << "--attack alone runs only what it names";
}

// --attack given over --preset swaps jpeg's strengths for 80 while the preset's other families
// still run, and the raw crop attack lands last.
TEST_F(RobustnessCli, JsonHasARowPerAttackAndASummaryPerFamily) {
    const Result r =
        run({"--preset", "standar", "--attack", "jpeg=80", "--attack", "crop-raw=75", "--strict", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    // With --strict the reported threshold is expected to be 0 percent.
    EXPECT_EQ(json["threshold_percent"], 0);
    EXPECT_EQ(json["payload_bits"], 32);
    EXPECT_EQ(json["rows"][0]["attack"], "tanpa");
    // The unattacked row's PSNR is infinite and comes through as the string "inf", since a JSON
    // number cannot hold infinity.
    EXPECT_EQ(json["rows"][0]["psnr"], "inf");
    EXPECT_EQ(json["rows"][1]["attack"], "jpeg");
    EXPECT_EQ(json["rows"][1]["strength"], 80) << "--attack replaces the preset's strengths";
    // The third row is noise, a family taken from the preset even though only jpeg and crop-raw
    // were named.
    EXPECT_EQ(json["rows"][2]["attack"], "noise");
    EXPECT_EQ(json["summaries"].size(), 16u);
    EXPECT_TRUE(json["rows"][1]["aligned"].is_null());
    // A raw attack: refused as it is, then read after alignment.
    const auto& raw = json["rows"].back();
    EXPECT_EQ(raw["attack"], "crop-raw");
    EXPECT_FALSE(raw["extractable"]);
    EXPECT_TRUE(raw["aligned"].is_object());
    EXPECT_TRUE(raw["aligned"].contains("verdict"));
    EXPECT_TRUE(json["summaries"].back()["aligned"]);
    // The run completed, so it is not flagged as cancelled.
    EXPECT_FALSE(json["cancelled"]);
}

// A host name in another encoding than UTF-8: the run still ends in valid
// JSON, each stray byte written as its Latin-1 reading.
TEST_F(RobustnessCli, JsonStaysValidForAHostNameThatIsNotUtf8) {
    // The byte 0xE9 on its own is not valid UTF-8, so the name cannot be copied into JSON text as
    // it stands.
    const std::string name = "citra\xe9.bmp";
    fs::copy_file(dir_ / "host.bmp", dir_ / name);
    // The host is given as a bare name next to the folder handed to RunCli, rather than through
    // path().
    const Result r = testing::RunCli({"robustness", "--method", "dct", "--host", name, "--watermark",
                                      path("logo.bmp"), "--strength", "40", "--attack", "noise=2", "--json"},
                                     dir_, testing::kCommandLimits);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    nlohmann::json json;
    ASSERT_NO_THROW(json = nlohmann::json::parse(r.out)) << r.out;
    EXPECT_NE(r.out.find("citra\\u00e9.bmp"), std::string::npos) << r.out;
    EXPECT_EQ(json["host"].get<std::string>(), "citra\u00e9.bmp");
    // One row for the unattacked image and one for noise=2.
    EXPECT_EQ(json["rows"].size(), 2u);
}

TEST_F(RobustnessCli, WritesCsvPlotAndImagesButNeverOverAFile) {
    const Result r = run(
        {"--attack", "noise=2", "--csv", path("hasil.csv"), "--plot", path("grafik.svg"), "--out-dir", path("gambar")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(path("hasil.csv")).rfind("serangan,kekuatan,", 0), 0u);
    EXPECT_NE(ReadFile(path("grafik.svg")).find("</svg>"), std::string::npos);
    for (const char* name :
         {"berwatermark.bmp", "noise_2.bmp", "noise_2_watermark.bmp", "tanpa_serangan_watermark.bmp"}) {
        EXPECT_TRUE(fs::exists(dir_ / "gambar" / name)) << name;
    }
    // The extracted watermark keeps the logo's width of 8.
    EXPECT_EQ(LoadBitmap(path("gambar/noise_2_watermark.bmp")).width(), 8);

    const Result png = run({"--attack", "noise=2", "--plot", path("grafik.png")});
    ASSERT_EQ(png.exitCode, 0) << png.err;
    // A PNG file begins with the byte 0x89 followed by the letters PNG, so bytes 1..3 identify it.
    EXPECT_EQ(ReadFile(path("grafik.png")).substr(1, 3), "PNG");

    // A file that already exists must be refused, with exit code 1 and its content left as
    // written.
    std::ofstream(path("milik.csv")) << "punya pengguna";
    const Result refused = run({"--attack", "noise=2", "--csv", path("milik.csv")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("sudah ada"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFile(path("milik.csv")), "punya pengguna");

    // The folder gambar now holds the first run's images, so reusing it as --out-dir is refused
    // too.
    const Result again = run({"--attack", "noise=2", "--out-dir", path("gambar")});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("sudah ada dan tidak kosong"), std::string::npos) << again.err;
}

// Malformed attacks and option values exit with code 2, unlike the code 1 used for refusing to
// overwrite files.
TEST_F(RobustnessCli, BadAttacksAndOptionsAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--attack", "petir=1"}, "Serangan tidak dikenal: 'petir'"},
        {{"--attack", "jpeg=90,abc"}, "Kekuatan 'abc' untuk serangan jpeg bukan bilangan"},
        {{"--attack", "median=4"}, "harus bilangan ganjil"},
        {{"--preset", "cepat"}, "Nilai --preset harus standar atau lengkap"},
        {{"--plot", "x.gif"}, "harus berakhiran .svg atau .png"},
        {{"--threshold", "120"}, "Nilai --threshold harus antara 0 dan 100"},
    };
    for (const Case& c : cases) {
        // Labels any failure with the case's expected message.
        SCOPED_TRACE(c.message);
        const Result r = run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace lumora
