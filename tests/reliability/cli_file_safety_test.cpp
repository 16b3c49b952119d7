// No user file is overwritten or deleted by the program's own files, and a
// save that fails leaves the file it would have replaced as it was.
#include <unistd.h>

#include <algorithm>

#include "core/bmp.h"
#include "tests/reliability/cli_fixture.h"
#include "tests/reliability/private_tmpfs.h"

namespace lumora::testing {
namespace {

class FileSafety : public CliFolder {
protected:
    void SetUp() override {
        CliFolder::SetUp();
        // The system's temporary directory of the child, watched for leftovers.
        std::string pattern = (std::filesystem::temp_directory_path() / "lumora-rel-tmp-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        tmp_ = pattern;
        limits_.environment = {"TMPDIR=" + tmp_.string()};
        Raster logo(6, 5, PixelFormat::Bit8);
        logo.palette().resize(256);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) logo.row(y)[x] = (x + y) % 3 == 0 ? 255 : 0;
        SaveBitmap(logo, path("logo.bmp"));
    }
    void TearDown() override {
        std::filesystem::remove_all(tmp_);
        CliFolder::TearDown();
    }

    CliResult runHere(const std::vector<std::string>& args) const { return run(args, limits_); }
    bool temporaryFolderEmpty() const { return std::filesystem::is_empty(tmp_); }

    std::filesystem::path tmp_;
    CliLimits limits_;
};

std::vector<std::string> DctExtract(const std::string& marked, const std::string& source) {
    return {"extract", "--method", "dct", "--password", "kunci", "--marked", marked, "--source", source};
}

TEST_F(FileSafety, TempTxtAndEarlierDecodedFilesSurviveEncodingAndDecoding) {
    const std::string tempTxt = "catatan pengguna, bukan berkas sementara\n";
    write("temp.txt", tempTxt);
    write("wm_hasil_dekode_1.txt", std::string("hasil lama"));
    write("wm_hasil_dekode_1.bmp", std::string("bukan bitmap, tetapi milik pengguna"));
    write("wm_hasil_dekode_2.bmp", std::string("juga milik pengguna"));

    const CliResult embedText = runHere(Plus(DctEmbed("host8.bmp", "teks.bmp"), {"--text", "halo"}));
    ASSERT_EQ(embedText.exitCode, 0) << Describe(embedText);
    const CliResult embedLogo = runHere(Plus(DctEmbed("host8.bmp", "logo-wtm.bmp"), {"--watermark", "logo.bmp"}));
    ASSERT_EQ(embedLogo.exitCode, 0) << Describe(embedLogo);
    const CliResult extractText = runHere(Plus(DctExtract("teks.bmp", "host8.bmp"), {"--text", "halo"}));
    ASSERT_EQ(extractText.exitCode, 0) << Describe(extractText);
    const CliResult extractLogo = runHere(Plus(DctExtract("logo-wtm.bmp", "host8.bmp"), {"--watermark", "logo.bmp"}));
    ASSERT_EQ(extractLogo.exitCode, 0) << Describe(extractLogo);

    EXPECT_EQ(read("temp.txt"), tempTxt);
    EXPECT_EQ(read("wm_hasil_dekode_1.txt"), "hasil lama");
    EXPECT_EQ(read("wm_hasil_dekode_1.bmp"), "bukan bitmap, tetapi milik pengguna");
    EXPECT_EQ(read("wm_hasil_dekode_2.bmp"), "juga milik pengguna");
    // The decoded payloads went to the next free numbers.
    EXPECT_EQ(read("wm_hasil_dekode_2.txt"), "halo");
    EXPECT_NE(extractText.out.find("wm_hasil_dekode_2.txt"), std::string::npos) << extractText.out;
    const Raster decoded = LoadBitmap(path("wm_hasil_dekode_3.bmp"));
    const Raster logo = LoadBitmap(path("logo.bmp"));
    EXPECT_TRUE(std::ranges::equal(decoded.pixels(), logo.pixels()));
    EXPECT_TRUE(temporaryFolderEmpty());
}

TEST_F(FileSafety, TypedTextLeavesNothingInTheTemporaryFolder) {
    const std::vector<std::vector<std::string>> runs = {
        Plus(DctEmbed("host8.bmp", "a.bmp"), {"--text", "pesan"}),
        Plus(DctExtract("a.bmp", "host8.bmp"), {"--text", "pesan", "--out", "pesan.txt"}),
        // Refused after the text became a payload: too long, sizes differ.
        Plus(DctEmbed("host8.bmp", "b.bmp"), {"--text", std::string(200, 'x')}),
        Plus(DctExtract("a.bmp", "host24.bmp"), {"--text", "pesan"}),
        // The save fails.
        Plus(DctEmbed("host8.bmp", "tidak-ada/c.bmp"), {"--text", "pesan"}),
    };
    const int expected[] = {0, 0, 1, 1, 1};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const CliResult r = runHere(runs[i]);
        EXPECT_EQ(r.exitCode, expected[i]) << Describe(r);
        EXPECT_TRUE(temporaryFolderEmpty()) << "after run " << i;
    }
    EXPECT_EQ(read("pesan.txt"), "pesan");
}

TEST_F(FileSafety, ExtractionNeverWritesOverAChosenExistingFile) {
    ASSERT_EQ(runHere(Plus(DctEmbed("host8.bmp", "a.bmp"), {"--text", "pesan"})).exitCode, 0);
    write("milik-saya.txt", std::string("jangan ditimpa"));
    const CliResult r = runHere(Plus(DctExtract("a.bmp", "host8.bmp"), {"--text", "pesan", "--out", "milik-saya.txt"}));
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    EXPECT_NE(r.err.find("milik-saya.txt sudah ada dan tidak ditimpa"), std::string::npos) << Describe(r);
    EXPECT_EQ(read("milik-saya.txt"), "jangan ditimpa");
}

// Embedding and extraction meet the same fault in the same words.
TEST_F(FileSafety, MissingFolderIsWordedAlikeOnEmbedAndExtract) {
    ASSERT_EQ(runHere(Plus(DctEmbed("host8.bmp", "a.bmp"), {"--text", "pesan"})).exitCode, 0);
    const CliResult embed = runHere(Plus(DctEmbed("host8.bmp", "tidak-ada/b.bmp"), {"--text", "pesan"}));
    const CliResult extract =
        runHere(Plus(DctExtract("a.bmp", "host8.bmp"), {"--text", "pesan", "--out", "tidak-ada/b.txt"}));
    for (const CliResult& r : {embed, extract}) {
        EXPECT_EQ(r.exitCode, 1) << Describe(r);
        EXPECT_NE(r.err.find("tidak-ada/b."), std::string::npos) << Describe(r);
        EXPECT_NE(r.err.find(": berkas atau folder tidak ada"), std::string::npos) << Describe(r);
    }
}

// A disk that fills up part way, simulated with the file size limit: the
// existing target stays as it was and no partial file is left.
TEST_F(FileSafety, SaveCutShortKeepsTheExistingTarget) {
    ASSERT_EQ(runHere(Plus(DctEmbed("host8.bmp", "a.bmp"), {"--text", "pesan"})).exitCode, 0);
    write("hasil.bmp", std::string("versi lama"));
    const auto before = entries();
    CliLimits limits = limits_;
    limits.fileBytes = 1024;  // the 64 x 64 image takes 5 KiB

    const CliResult embed = run(Plus(DctEmbed("host8.bmp", "hasil.bmp"), {"--text", "pesan"}), limits);
    EXPECT_EQ(embed.exitCode, 1) << Describe(embed);
    EXPECT_NE(embed.err.find("Berkas hasil.bmp tidak dapat disimpan: berkas melebihi batas ukuran"), std::string::npos)
        << Describe(embed);
    EXPECT_EQ(read("hasil.bmp"), "versi lama");

    // A decoded text of 400 bytes against a limit of 100.
    SaveBitmap(TexturedImage(256, 256, PixelFormat::Bit8), path("host256.bmp"));
    write("panjang.txt", std::string(400, 'z'));
    ASSERT_EQ(runHere(Plus(DctEmbed("host256.bmp", "b.bmp"), {"--block", "4", "--watermark", "panjang.txt"})).exitCode,
              0);
    const auto beforeExtract = entries();
    limits.fileBytes = 100;
    const CliResult extract =
        run(Plus(DctExtract("b.bmp", "host256.bmp"), {"--block", "4", "--watermark", "panjang.txt"}), limits);
    EXPECT_EQ(extract.exitCode, 1) << Describe(extract);
    EXPECT_NE(extract.err.find("wm_hasil_dekode_1.txt tidak dapat ditulis: berkas melebihi batas ukuran"),
              std::string::npos)
        << Describe(extract);
    EXPECT_EQ(entries(), beforeExtract);
    EXPECT_TRUE(temporaryFolderEmpty());
}

// A real full disk and a real read-only folder, on a small private tmpfs.
TEST_F(FileSafety, FullDiskAndReadOnlyFolderKeepExistingFiles) {
    const std::filesystem::path disk = dir_ / "disk";
    std::filesystem::create_directory(disk);
    PrivateTmpfs tmpfs(disk, 64 << 10);
    if (!tmpfs.mounted()) GTEST_SKIP() << tmpfs.whyNot();
    SaveBitmap(TexturedImage(160, 160, PixelFormat::Bit24), path("besar.bmp"));  // 75 KiB, more than the disk
    std::filesystem::copy_file(path("host8.bmp"), disk / "host8.bmp");
    write("disk/hasil.bmp", std::string("versi lama"));
    write("disk/wm_hasil_dekode_1.bmp", std::string("milik pengguna"));

    const CliResult full = run(Plus(DctEmbed(path("besar.bmp"), "disk/hasil.bmp"), {"--text", "pesan"}), limits_);
    EXPECT_EQ(full.exitCode, 1) << Describe(full);
    EXPECT_NE(full.err.find("ruang disk penuh"), std::string::npos) << Describe(full);
    EXPECT_EQ(read("disk/hasil.bmp"), "versi lama");

    // Fill the disk to the last page, then decode a logo into it.
    ASSERT_EQ(run(Plus(DctEmbed("host8.bmp", "a.bmp"), {"--watermark", "logo.bmp"}), limits_).exitCode, 0);
    write("disk/pengisi", std::string(64 << 10, 'f'));
    const std::vector<std::string> filled = {"hasil.bmp", "host8.bmp", "pengisi", "wm_hasil_dekode_1.bmp"};
    auto diskEntries = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(disk)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    ASSERT_EQ(diskEntries(), filled);
    const CliResult decode = RunCli(Plus(DctExtract(path("a.bmp"), path("host8.bmp")), {"--watermark", path("logo.bmp")}),
                                    disk, limits_);
    EXPECT_EQ(decode.exitCode, 1) << Describe(decode);
    EXPECT_NE(decode.err.find("wm_hasil_dekode_2.bmp"), std::string::npos) << Describe(decode);
    EXPECT_EQ(diskEntries(), filled);
    EXPECT_EQ(read("disk/wm_hasil_dekode_1.bmp"), "milik pengguna");

    std::filesystem::remove(disk / "pengisi");
    ASSERT_TRUE(tmpfs.makeReadOnly());
    const CliResult readOnly = run(Plus(DctEmbed("host8.bmp", "disk/hasil.bmp"), {"--text", "pesan"}), limits_);
    EXPECT_EQ(readOnly.exitCode, 1) << Describe(readOnly);
    EXPECT_NE(readOnly.err.find("Berkas disk/hasil.bmp tidak dapat disimpan: folder hanya-baca"), std::string::npos)
        << Describe(readOnly);
    EXPECT_EQ(read("disk/hasil.bmp"), "versi lama");
    EXPECT_TRUE(temporaryFolderEmpty());
}

}  // namespace
}  // namespace lumora::testing
