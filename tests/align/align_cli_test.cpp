// lumora-cli extract --align and --error-map, run as a user would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <opencv2/imgproc.hpp>

#include "align/raster_mat.h"
#include "core/io/bmp.h"
#include "tests/support/cli_runner.h"
#include "textured_image.h"

namespace lumora::align {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh directory holding the source, a DCT-marked copy, a shrunk copy of it and
// an unrelated picture.
class AlignCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep directories of parallel runs and of different
        // tests apart. remove_all clears anything left behind by an earlier run.
        dir_ = fs::temp_directory_path() / ("lumora-align-cli-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const cv::Mat source = test::TexturedBgr({256, 192}, 61);
        SaveBitmap(RasterFromBgr(source), path("asal.bmp"));
        EXPECT_EQ(Run({"embed", "--method", "dct", "--host", "asal.bmp", "--out", "wtm.bmp", "--text", kText,
                       "--strength", "12", "--block", "8", "--channel", "green"}),
                  0);
        cv::Mat shrunk;
        // 205 x 154 is about 0.8 of 256 x 192, so the suspect no longer matches the source's size.
        cv::resize(ToBgr(LoadBitmap(path("wtm.bmp"))), shrunk, {205, 154}, 0, 0, cv::INTER_AREA);
        SaveBitmap(RasterFromBgr(shrunk), path("kecil.bmp"));
        // A different seed gives texture that has nothing in common with the source.
        SaveBitmap(RasterFromBgr(test::TexturedBgr({200, 150}, 62)), path("lain.bmp"));
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Keeps stdout and stderr so assertions can print them after the call.
    int Run(const std::vector<std::string>& args) {
        const lumora::testing::CliResult result = lumora::testing::RunCli(args, dir_, lumora::testing::kCommandLimits);
        out_ = result.out;
        err_ = result.err;
        return result.exitCode;
    }

    // The extra flags go after the fixed ones, so tests can add --align, --json or --error-map.
    std::vector<std::string> Extract(const std::string& marked, std::vector<std::string> more) {
        std::vector<std::string> args = {"extract",  "--method",  "dct",    "--marked", marked,
                                         "--source", "asal.bmp",  "--text", kText,      "--block",
                                         "8",        "--channel", "green"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    // Reads the whole file in binary so the image signature bytes compare exactly.
    std::string Read(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    static constexpr const char* kText = "Lumora";
    fs::path dir_;
    std::string out_, err_;
};

TEST_F(AlignCli, AutoAlignsAShrunkCopyAndDrawsTheMap) {
    ASSERT_EQ(Run(Extract("kecil.bmp", {"--json", "--error-map", "peta.png"})), 0) << err_;
    EXPECT_NE(out_.find("\"alignment\": {\"verdict\": \"yakin\""), std::string::npos) << out_;
    const std::size_t at = out_.find("\"bit_error_percent\": ");
    ASSERT_NE(at, std::string::npos) << out_;
    // 21 is the length of the quoted key, the colon and the space, so the substring starts at the
    // number.
    EXPECT_LT(std::stod(out_.substr(at + 21)), 10.0) << out_;
    EXPECT_NE(out_.find("\"erased_bits\": "), std::string::npos);
    // Bytes 1 to 3 of a PNG signature spell PNG.
    EXPECT_EQ(Read("peta.png").substr(1, 3), "PNG");

    // The map is never written over an existing file.
    EXPECT_EQ(Run(Extract("kecil.bmp", {"--error-map", "peta.png"})), 1);
    EXPECT_NE(err_.find("sudah ada"), std::string::npos) << err_;
}

TEST_F(AlignCli, ThePayloadMayFillTheSourceNotJustTheSmallerCopy) {
    // 560 bits: more than the shrunk copy's 493 blocks of 8 x 8, within the source's 768.
    const std::string text(70, 'L');
    ASSERT_EQ(Run({"embed", "--method", "dct", "--host", "asal.bmp", "--out", "penuh.bmp", "--text", text, "--strength",
                   "12", "--block", "8", "--channel", "green"}),
              0)
        << err_;
    cv::Mat shrunk;
    cv::resize(ToBgr(LoadBitmap(path("penuh.bmp"))), shrunk, {205, 154}, 0, 0, cv::INTER_AREA);
    SaveBitmap(RasterFromBgr(shrunk), path("penuh_kecil.bmp"));
    std::vector<std::string> args = Extract("penuh_kecil.bmp", {});
    // Replaces the default text argument with the 70-character payload, keeping every other
    // argument in place.
    args[std::find(args.begin(), args.end(), std::string(kText)) - args.begin()] = text;
    EXPECT_EQ(Run(args), 0) << err_;
}

TEST_F(AlignCli, OffKeepsTheSizeRefusal) {
    // With alignment off, the size mismatch is refused with exit code 1. An unknown --align value
    // is a usage error with exit code 2.
    EXPECT_EQ(Run(Extract("kecil.bmp", {"--align", "off"})), 1);
    EXPECT_NE(err_.find("Ukuran watermark atau ukuran berkas tidak sesuai"), std::string::npos) << err_;
    EXPECT_EQ(Run(Extract("kecil.bmp", {"--align", "kadang"})), 2);
}

TEST_F(AlignCli, UnrelatedSuspectGivesNoBitError) {
    // An unrelated suspect fails with exit code 1, and the JSON reports no bit error figure.
    EXPECT_EQ(Run(Extract("lain.bmp", {"--json"})), 1);
    EXPECT_EQ(out_.find("bit_error_percent"), std::string::npos) << out_;
    EXPECT_NE(out_.find("watermark tidak diekstraksi"), std::string::npos) << out_;
}

}  // namespace
}  // namespace lumora::align
