// No user file is overwritten or deleted by the program's own files, and a
// save that fails leaves the file it would have replaced as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <future>

#include <nlohmann/json.hpp>

#include "core/io/bmp.h"
#include "core/io/image_file.h"
#include "core/io/posix_file.h"
#include "tests/reliability/cli_fixture.h"
#include "tests/reliability/private_tmpfs.h"

namespace lumora::testing {
namespace {

// Gives each test its own temporary directory, exported to the child as TMPDIR so that leftovers
// can be seen. It also gives each test a two-level 6×5 logo.bmp. TearDown deletes that directory.
class FileSafety : public CliFolder {
protected:
    void SetUp() override {
        CliFolder::SetUp();
        // The system's temporary directory of the child, watched for leftovers.
        std::string pattern = (std::filesystem::temp_directory_path() / "lumora-rel-tmp-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so the buffer must be writable and the real name
        // is known only afterwards. A null result stops SetUp.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        tmp_ = pattern;
        // Only the environment is set here, and the other limits keep their defaults. Each run
        // made through runHere or runRows inherits this TMPDIR.
        limits_.environment = {"TMPDIR=" + tmp_.string()};
        Raster logo(6, 5, PixelFormat::Bit8);
        logo.palette().resize(256);
        // A pixel is 255 where (x + y) is a multiple of 3 and 0 elsewhere. For example, (0,0),
        // (2,1) and (3,0) are white.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) logo.row(y)[x] = (x + y) % 3 == 0 ? 255 : 0;
        SaveBitmap(logo, path("logo.bmp"));
    }
    void TearDown() override {
        // The child's temporary directory is removed before the base class cleans up the test
        // folder.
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

// User files already hold numbers 1 of the decoded-text names and 1 and 2 of the decoded-image
// names. Each decoded result must therefore take the first free number for its own extension, and
// it must leave the user files untouched.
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
    // The output names the file it chose, so a user can find the renumbered result.
    EXPECT_NE(extractText.out.find("wm_hasil_dekode_2.txt"), std::string::npos) << extractText.out;
    // wm_hasil_dekode_1.bmp and _2.bmp belong to the user, so the decoded logo lands on number 3.
    const Raster decoded = LoadBitmap(path("wm_hasil_dekode_3.bmp"));
    const Raster logo = LoadBitmap(path("logo.bmp"));
    EXPECT_TRUE(std::ranges::equal(decoded.pixels(), logo.pixels()));
    // The temporary directory is checked once, after all four runs, and must hold nothing.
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
    // The two successful runs exit with 0 and the three refused or failed runs with 1. The
    // temporary directory is checked after each run, so a leftover is tied to the run that made
    // it.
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
    // An explicit --out naming an existing file is refused without --force. Here extraction exits
    // with 1 rather than writing over the file.
    const CliResult r = runHere(Plus(DctExtract("a.bmp", "host8.bmp"), {"--text", "pesan", "--out", "milik-saya.txt"}));
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    EXPECT_NE(r.err.find("milik-saya.txt sudah ada dan tidak ditimpa"), std::string::npos) << Describe(r);
    EXPECT_EQ(read("milik-saya.txt"), "jangan ditimpa");
}

// Embedding and extraction meet the same fault in the same words.
TEST_F(FileSafety, MissingFolderIsWordedAlikeOnEmbedAndExtract) {
    // The successful embed supplies a.bmp as the marked input for the extraction below.
    ASSERT_EQ(runHere(Plus(DctEmbed("host8.bmp", "a.bmp"), {"--text", "pesan"})).exitCode, 0);
    const CliResult embed = runHere(Plus(DctEmbed("host8.bmp", "tidak-ada/b.bmp"), {"--text", "pesan"}));
    const CliResult extract =
        runHere(Plus(DctExtract("a.bmp", "host8.bmp"), {"--text", "pesan", "--out", "tidak-ada/b.txt"}));
    for (const CliResult& r : {embed, extract}) {
        EXPECT_EQ(r.exitCode, 1) << Describe(r);
        // Both messages must name the requested path and give the same reason, so the two commands
        // share one wording for a missing folder.
        EXPECT_NE(r.err.find("tidak-ada/b."), std::string::npos) << Describe(r);
        EXPECT_NE(r.err.find(": berkas atau folder tidak ada"), std::string::npos) << Describe(r);
    }
}

// A disk that fills up part way, simulated with the file size limit set as a
// shell's `ulimit -f` sets it (SIGXFSZ not ignored): the program reports the
// failure, the existing target stays as it was and no partial or temporary
// file is left.
TEST_F(FileSafety, SaveCutShortKeepsTheExistingTarget) {
    ASSERT_EQ(runHere(Plus(DctEmbed("host8.bmp", "a.bmp"), {"--text", "pesan"})).exitCode, 0);
    write("hasil.bmp", std::string("versi lama"));
    // A snapshot of the folder listing. Comparing against it afterwards shows that the failed save
    // added no partial or temporary file.
    const auto before = entries();
    CliLimits limits = limits_;
    // At 1024 bytes the child cannot finish writing the output, so the write is cut off part way.
    limits.fileBytes = 1024;  // the 64 x 64 image takes 5 KiB

    // With --force, the old hasil.bmp would be replaced if the save succeeded. The save failing is
    // what must keep it.
    const CliResult embed = run(Plus(DctEmbed("host8.bmp", "hasil.bmp"), {"--text", "pesan", "--force"}), limits);
    EXPECT_EQ(embed.exitCode, 1) << Describe(embed);
    EXPECT_NE(embed.err.find("Berkas hasil.bmp tidak dapat disimpan: berkas melebihi batas ukuran"), std::string::npos)
        << Describe(embed);
    EXPECT_EQ(read("hasil.bmp"), "versi lama");
    EXPECT_EQ(entries(), before);

    // A decoded text of 400 bytes against a limit of 100.
    SaveBitmap(TexturedImage(256, 256, PixelFormat::Bit8), path("host256.bmp"));
    write("panjang.txt", std::string(400, 'z'));
    // This embed runs with no file size limit and must succeed. The later failure can then come
    // only from saving the 400-byte decoded text.
    ASSERT_EQ(runHere(Plus(DctEmbed("host256.bmp", "b.bmp"), {"--block", "4", "--watermark", "panjang.txt"})).exitCode,
              0);
    const auto beforeExtract = entries();
    // The same limits object is reused, now cut to 100 bytes, which is below the 400 bytes of the
    // decoded text.
    limits.fileBytes = 100;
    const CliResult extract =
        run(Plus(DctExtract("b.bmp", "host256.bmp"), {"--block", "4", "--watermark", "panjang.txt"}), limits);
    EXPECT_EQ(extract.exitCode, 1) << Describe(extract);
    // No wm_hasil_dekode_1.txt exists yet, so the decoded text is given number 1, and the error
    // names it.
    EXPECT_NE(extract.err.find("wm_hasil_dekode_1.txt tidak dapat disimpan: berkas melebihi batas ukuran"),
              std::string::npos)
        << Describe(extract);
    EXPECT_EQ(entries(), beforeExtract);
    EXPECT_TRUE(temporaryFolderEmpty());
}

// A real full disk and a real read-only folder, on a small private tmpfs.
TEST_F(FileSafety, FullDiskAndReadOnlyFolderKeepExistingFiles) {
    const std::filesystem::path disk = dir_ / "disk";
    std::filesystem::create_directory(disk);
    // Mounts a 65 536-byte tmpfs on the disk subfolder. Where mounting is not possible, the test
    // is skipped with the reason.
    PrivateTmpfs tmpfs(disk, 64 << 10);
    if (!tmpfs.mounted()) GTEST_SKIP() << tmpfs.whyNot();
    // 160·160·3 = 76 800 bytes of pixels alone, which exceeds the 64 KiB disk, so an output of
    // this size written into the disk runs it out of space.
    SaveBitmap(TexturedImage(160, 160, PixelFormat::Bit24), path("besar.bmp"));  // 75 KiB, more than the disk
    std::filesystem::copy_file(path("host8.bmp"), disk / "host8.bmp");
    write("disk/hasil.bmp", std::string("versi lama"));
    write("disk/wm_hasil_dekode_1.bmp", std::string("milik pengguna"));

    const CliResult full =
        run(Plus(DctEmbed(path("besar.bmp"), "disk/hasil.bmp"), {"--text", "pesan", "--force"}), limits_);
    EXPECT_EQ(full.exitCode, 1) << Describe(full);
    EXPECT_NE(full.err.find("ruang disk penuh"), std::string::npos) << Describe(full);
    EXPECT_EQ(read("disk/hasil.bmp"), "versi lama");

    // Fill the disk to the last page, then decode a logo into it.
    ASSERT_EQ(run(Plus(DctEmbed("host8.bmp", "a.bmp"), {"--watermark", "logo.bmp"}), limits_).exitCode, 0);
    // Asks for the whole disk size, so after this no room is left for a decoded logo.
    write("disk/pengisi", std::string(64 << 10, 'f'));
    // The sorted listing expected before and after the decode. It shows that the failed decode
    // neither added nor removed an entry.
    const std::vector<std::string> filled = {"hasil.bmp", "host8.bmp", "pengisi", "wm_hasil_dekode_1.bmp"};
    auto diskEntries = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(disk)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    ASSERT_EQ(diskEntries(), filled);
    // RunCli runs inside the disk folder with absolute input paths, so the decoded file is written
    // to the full disk. Number 1 is taken, so the name tried is number 2.
    const CliResult decode =
        RunCli(Plus(DctExtract(path("a.bmp"), path("host8.bmp")), {"--watermark", path("logo.bmp")}), disk, limits_);
    EXPECT_EQ(decode.exitCode, 1) << Describe(decode);
    EXPECT_NE(decode.err.find("wm_hasil_dekode_2.bmp"), std::string::npos) << Describe(decode);
    EXPECT_EQ(diskEntries(), filled);
    EXPECT_EQ(read("disk/wm_hasil_dekode_1.bmp"), "milik pengguna");

    // Freeing the filler first ensures that the next failure comes from the read-only mount and
    // not from a lack of space.
    std::filesystem::remove(disk / "pengisi");
    ASSERT_TRUE(tmpfs.makeReadOnly());
    const CliResult readOnly =
        run(Plus(DctEmbed("host8.bmp", "disk/hasil.bmp"), {"--text", "pesan", "--force"}), limits_);
    EXPECT_EQ(readOnly.exitCode, 1) << Describe(readOnly);
    EXPECT_NE(readOnly.err.find("Berkas disk/hasil.bmp tidak dapat disimpan: folder hanya-baca"), std::string::npos)
        << Describe(readOnly);
    EXPECT_EQ(read("disk/hasil.bmp"), "versi lama");
    EXPECT_TRUE(temporaryFolderEmpty());
}

// lstat does not follow symbolic links, so a link is reported as S_IFLNK and not as the kind of
// its target. A name that does not exist gives false.
bool IsKind(const std::string& path, mode_t kind) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == kind;
}

// One run of the program against prepared files: the exit code, a part of
// the message on standard error, and what must hold of the folder afterwards.
struct SafetyRow {
    const char* name;
    // Runs before the command, inside the row's trace. An empty function does nothing.
    std::function<void()> prepare;
    std::vector<std::string> args;
    int exitCode;
    std::string message;  // empty: nothing asked of standard error
    // Runs after the shared checks with the command's result. An empty function is skipped.
    std::function<void(const CliResult&)> check;
    // The row's resource limits. runRows replaces their environment with the fixture's TMPDIR.
    CliLimits limits{};
};

class FileSafetyTable : public FileSafety {
protected:
    // Rows run in order in the same folder, so a row sees what earlier rows left. For example,
    // "existing output with --force" writes over the hasil.bmp that the row before it prepared.
    void runRows(const std::vector<SafetyRow>& rows) {
        for (const SafetyRow& row : rows) {
            SCOPED_TRACE(row.name);
            if (row.prepare) row.prepare();
            CliLimits limits = row.limits;
            // Whatever limits a row gives, the child's TMPDIR stays the watched directory.
            limits.environment = limits_.environment;
            const CliResult r = run(row.args, limits);
            EXPECT_EQ(r.exitCode, row.exitCode) << Describe(r);
            // find("") returns 0 and never npos, so a row with an empty message passes this check
            // whatever was printed.
            EXPECT_NE(r.err.find(row.message), std::string::npos) << Describe(r);
            // The raw text of a std::filesystem exception must never reach the user, in success or
            // failure.
            EXPECT_EQ(r.err.find("filesystem error"), std::string::npos) << Describe(r);
            if (row.check) row.check(r);
            EXPECT_TRUE(temporaryFolderEmpty());
        }
    }
    std::vector<std::string> embedLogo(const std::string& out, std::vector<std::string> more = {}) const {
        return Plus(Plus(DctEmbed("host8.bmp", out), {"--watermark", "logo.bmp"}), more);
    }
    // True only when the file loads as a bitmap 64 pixels wide. Any load failure, such as on text
    // content, gives false.
    bool holdsImage(const std::string& name) const {
        try {
            return LoadBitmap(path(name)).width() == 64;
        } catch (const std::exception&) {
            return false;
        }
    }
};

// Where an embedding may write its result: never over one of its inputs,
// over an existing file only when asked, only ever into a regular file.
TEST_F(FileSafetyTable, EmbeddingOutputGoesOnlyWhereItMay) {
    const std::string logo = read("logo.bmp");
    // 246 characters plus ".bmp" make a name of 250 bytes. This is near the common 255-byte limit
    // for one path component, but still under it.
    const std::string longName = std::string(246, 'n') + ".bmp";
    // Compares the whole content of logo.bmp with its content before the rows, so any write to the
    // watermark input is caught.
    const auto logoKept = [&](const CliResult&) { EXPECT_EQ(read("logo.bmp"), logo); };
    const std::vector<SafetyRow> rows = {
        {"output is the watermark file",
         {},
         embedLogo("logo.bmp"),
         1,
         "Berkas keluaran logo.bmp adalah berkas watermark itu sendiri",
         logoKept},
        {"output is the watermark file, --force",
         {},
         embedLogo("logo.bmp", {"--force"}),
         1,
         "adalah berkas watermark itu sendiri",
         logoKept},
        {"output is a hard link to the watermark, --force",
         [&] { ASSERT_EQ(::link(path("logo.bmp").c_str(), path("logo-link.bmp").c_str()), 0); },
         embedLogo("logo-link.bmp", {"--force"}), 1, "adalah berkas watermark itu sendiri", logoKept},
        {"output is a symbolic link to the host, --force",
         [&] { std::filesystem::create_symlink("host8.bmp", path("host-link.bmp")); },
         embedLogo("host-link.bmp", {"--force"}), 1, "adalah citra penampung itu sendiri",
         [&](const CliResult&) { EXPECT_TRUE(holdsImage("host8.bmp")); }},
        {"existing output without --force", [&] { write("hasil.bmp", std::string("versi lama")); },
         embedLogo("hasil.bmp"), 1, "Berkas keluaran hasil.bmp sudah ada dan tidak ditimpa; berikan --force",
         [&](const CliResult&) { EXPECT_EQ(read("hasil.bmp"), "versi lama"); }},
        {"existing output with --force",
         {},
         embedLogo("hasil.bmp", {"--force"}),
         0,
         "",
         [&](const CliResult&) { EXPECT_TRUE(holdsImage("hasil.bmp")); }},
        {"FIFO as output, --force", [&] { ASSERT_EQ(::mkfifo(path("pipa.bmp").c_str(), 0644), 0); },
         embedLogo("pipa.bmp", {"--force"}), 1, "Berkas pipa.bmp tidak disimpan: nama itu bukan berkas biasa",
         [&](const CliResult&) { EXPECT_TRUE(IsKind(path("pipa.bmp"), S_IFIFO)); }},
        {"symbolic link to a regular file, --force: written through",
         [&] {
             write("asli.bmp", std::string("versi lama"));
             // The link's relative target resolves against the link's own folder, which is the
             // test folder.
             std::filesystem::create_symlink("asli.bmp", path("ke-asli.bmp"));
         },
         embedLogo("ke-asli.bmp", {"--force"}), 0, "",
         [&](const CliResult&) {
             // Writing through the link must keep the link itself and put the image into its
             // target, asli.bmp.
             EXPECT_TRUE(IsKind(path("ke-asli.bmp"), S_IFLNK));
             EXPECT_TRUE(holdsImage("asli.bmp"));
         }},
        {"symbolic link to nothing, --force",
         [&] { std::filesystem::create_symlink("tidak-ada.bmp", path("ke-mana.bmp")); },
         embedLogo("ke-mana.bmp", {"--force"}), 1, "tautan simbolik itu menunjuk ke berkas yang tidak ada",
         [&](const CliResult&) { EXPECT_TRUE(IsKind(path("ke-mana.bmp"), S_IFLNK)); }},
        {"a folder named like an image, --force", [&] { std::filesystem::create_directory(path("folder.bmp")); },
         embedLogo("folder.bmp", {"--force"}), 1,
         "Berkas folder.bmp tidak dapat disimpan: nama itu adalah sebuah folder",
         [&](const CliResult&) { EXPECT_TRUE(IsKind(path("folder.bmp"), S_IFDIR)); }},
        {"the current folder, --force: no image name",
         {},
         embedLogo(".", {"--force"}),
         2,
         "Nama keluaran . harus berakhiran .bmp atau .png",
         {}},
        {"a folder behind a symbolic link loop",
         [&] {
             std::filesystem::create_symlink("putar-b", path("putar-a"));
             // Two links that point at each other, so resolving either one never ends.
             std::filesystem::create_symlink("putar-a", path("putar-b"));
         },
         embedLogo("putar-a/hasil.bmp"),
         1,
         "tautan simbolik berputar",
         {}},
        {"a name of 250 bytes",
         {},
         embedLogo(longName),
         0,
         "",
         [&](const CliResult&) { EXPECT_TRUE(holdsImage(longName)); }},
        {"demo into a folder that is a file",
         [&] { write("berkas-biasa", std::string("isi")); },
         {"demo", "--dir", "berkas-biasa"},
         1,
         "Folder demo tidak dapat dibuat di berkas-biasa: bagian jalurnya bukan folder",
         {}},
    };
    runRows(rows);
}

// A 1-bit bitmap of 2^30 x 4 pixels whose pixel data is a hole in the file:
// a few kilobytes on disk, 2^32 payload bits.
void WriteSparseOneBitPayload(const std::string& path) {
    // 2^30 one-bit pixels take 2^27 bytes per row. That is a multiple of 4, so BMP rows need no
    // padding, and four rows carry 2^32 bits.
    const std::uint64_t rowBytes = (std::uint64_t{1} << 30) / 8;
    // A 14-byte file header, a 40-byte info header and two 4-byte palette entries.
    std::vector<std::uint8_t> head(14 + 40 + 8, 0);
    // Writes v little-endian at byte offset `at`, as BMP header fields are stored.
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) head[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    head[0] = 'B';
    head[1] = 'M';
    // The pixel data starts right after the palette, at byte 62.
    put32(10, static_cast<std::uint32_t>(head.size()));
    put32(14, 40);
    put32(18, 1u << 30);
    put32(22, 4);
    // Byte 26 is the plane count and byte 28 the bits per pixel; both are 1.
    head[26] = 1;
    head[28] = 1;
    // Two palette entries are in use. The first stays all zero, and bytes 58–60 make the second
    // one all 255.
    put32(46, 2);
    for (int i = 0; i < 3; ++i) head[58 + i] = 255;  // palette: black, white
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    // Extending the file leaves the pixel data as a hole of 2^29 bytes, so the disk holds only the
    // header.
    std::filesystem::resize_file(path, head.size() + 4 * rowBytes);
}

// What a command reports: never a failure as success, always valid JSON.
TEST_F(FileSafetyTable, ResultsAreReportedTruthfully) {
    SaveBitmap(TexturedImage(60, 60, PixelFormat::Bit8), path("host60.bmp"));
    write("tujuh.txt", std::string("halo!!!"));  // 56 bits, the capacity of 60 x 60 with blocks of 8
    WriteSparseOneBitPayload(path("jarang.bmp"));
    const std::string latin1Name = "hasil-\xe9t\xe9.bmp";
    // Passes only when no wm_hasil_dekode file appears anywhere in the folder.
    const auto nothingWritten = [&](const CliResult&) {
        for (const auto& name : entries()) EXPECT_EQ(name.find("wm_hasil_dekode"), std::string::npos) << name;
    };
    CliLimits small;
    // The sparse payload's pixel data alone is 512 MiB, which cannot be held under this cap, so
    // the payload must be refused by its size and not loaded.
    small.memoryBytes = std::uint64_t{256} << 20;
    small.seconds = 20;
    CliLimits toFullDisk;
    // Writes to /dev/full fail as though the disk were full, so the capacity report cannot be
    // printed.
    toFullDisk.standardOutput = "/dev/full";
    // The marked and source images are the same host and no password is given. The extraction
    // reads only 49 of the 56 bits, and it must say so rather than report a result.
    const std::vector<std::string> incomplete = {"extract",  "--method",   "dct",         "--marked", "host60.bmp",
                                                 "--source", "host60.bmp", "--watermark", "tujuh.txt"};
    const std::vector<SafetyRow> rows = {
        {"extraction that reads fewer bits than the watermark has",
         {},
         incomplete,
         1,
         "Ekstraksi tidak lengkap: hanya 49 dari 56 bit watermark dapat dibaca",
         nothingWritten},
        {"the same with --json",
         {},
         Plus(incomplete, {"--json"}),
         1,
         "hanya 49 dari 56 bit",
         [&](const CliResult& r) {
             const auto json = nlohmann::json::parse(r.out);
             EXPECT_EQ(json.at("complete"), false);
             EXPECT_EQ(json.at("bits_read"), 49);
             // With bits missing, no error rate can be computed, so the field is null rather than
             // a number.
             EXPECT_TRUE(json.at("bit_error_percent").is_null());
             nothingWritten(r);
         }},
        {"standard output on a full disk",
         {},
         {"capacity", "host8.bmp", "--json"},
         1,
         "keluaran standar tidak dapat ditulis: ruang disk penuh",
         {},
         toFullDisk},
        {"a file name that is not UTF-8 in --json",
         {},
         embedLogo(latin1Name, {"--json"}),
         0,
         "",
         [&](const CliResult& r) {
             nlohmann::json json;
             ASSERT_NO_THROW(json = nlohmann::json::parse(r.out)) << r.out;
             EXPECT_EQ(json.at("out"), "hasil-\u00e9t\u00e9.bmp");
             EXPECT_TRUE(holdsImage(latin1Name));
         }},
        {"a 1-bit payload of 2^32 bits on disk as a few kilobytes",
         {},
         Plus(DctEmbed("host8.bmp", "jarang-wtm.bmp"), {"--watermark", "jarang.bmp"}),
         1,
         "Ukuran watermark terlalu besar untuk disisipkan pada citra",
         {},
         small},
        {"the same payload as the source watermark of an extraction",
         {},
         {"extract", "--method", "dct", "--marked", "host8.bmp", "--source", "host8.bmp", "--watermark", "jarang.bmp"},
         1,
         "Ukuran watermark atau ukuran berkas tidak sesuai",
         nothingWritten,
         small},
    };
    runRows(rows);
}

std::vector<std::string> Robustness(const std::string& host, std::vector<std::string> more) {
    return Plus({"robustness", "--method", "dct", "--host", host, "--text", "ab", "--strength", "12", "--threads", "1"},
                more);
}

// Names in `folder` under the test's folder, sorted; empty when it is missing.
std::vector<std::string> Inside(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The files one command writes appear together or not at all: a failure, a
// taken folder or a full disk leaves none of them, and no temporary folder.
TEST_F(FileSafetyTable, FilesOfOneCommandAreWrittenAsASet) {
    CliLimits roomy = kCommandLimits;
    CliLimits smallFiles = roomy;
    // 2048 bytes is enough for the CSV, but not for a 64×64 image.
    smallFiles.fileBytes = 2048;  // the CSV fits, an image of 64 x 64 does not
    Raster rgba = TexturedImage(64, 64, PixelFormat::Bit24);
    // Sets each of the 64×64 pixels to alpha 200, which the PNG outputs must carry unchanged.
    rgba.alpha().assign(64 * 64, 200);
    const std::vector<std::string> decode = {"extract", "--method", "dct",  "--password", "kunci", "--marked",
                                             "a.bmp",   "--source", "host8.bmp", "--text", "pesan"};
    const auto noHiddenFolder = [&] {
        // rfind(".", 0) == 0 tests for a name that starts with a dot, so any hidden staging folder
        // left behind fails.
        for (const auto& name : entries()) EXPECT_NE(name.rfind(".", 0), 0u) << name;
    };
    const std::vector<SafetyRow> rows = {
        {"error map that cannot be written: no decoded payload left",
         [&] { ASSERT_EQ(runHere(Plus(DctEmbed("host8.bmp", "a.bmp"), {"--text", "pesan"})).exitCode, 0); },
         Plus(decode, {"--out", "d.txt", "--error-map", "tidak-ada/peta.png"}), 1, "tidak-ada/peta.png",
         [&](const CliResult&) { EXPECT_FALSE(posix::NameTaken(path("d.txt"))); }, roomy},
        {"payload that cannot be written: no error map left",
         {},
         Plus(decode, {"--out", "tidak-ada/d.txt", "--error-map", "peta.png"}),
         1,
         "tidak-ada/d.txt",
         [&](const CliResult&) { EXPECT_FALSE(posix::NameTaken(path("peta.png"))); },
         roomy},
        {"results folder already holding a file: refused before the run",
         [&] {
             std::filesystem::create_directory(path("gambar"));
             write("gambar/milik.txt", std::string("punya pengguna"));
         },
         Robustness("host8.bmp", {"--attack", "noise=2", "--csv", "hasil.csv", "--out-dir", "gambar"}), 1,
         "Folder gambar sudah ada dan tidak kosong",
         [&](const CliResult&) {
             EXPECT_FALSE(posix::NameTaken(path("hasil.csv")));
             // The refused run must leave the user's file as the only entry in the folder.
             EXPECT_EQ(Inside(path("gambar")), std::vector<std::string>{"milik.txt"});
         },
         roomy},
        {"images that do not fit: neither the folder nor the CSV and chart",
         {},
         Robustness("host8.bmp",
                    {"--attack", "noise=2", "--csv", "hasil.csv", "--plot", "grafik.svg", "--out-dir", "baru"}),
         1, "berkas melebihi batas ukuran",
         [&](const CliResult&) {
             EXPECT_FALSE(posix::NameTaken(path("hasil.csv")));
             EXPECT_FALSE(posix::NameTaken(path("grafik.svg")));
             // Because the images could not be written, no file from the set exists: not the CSV,
             // the chart or the results folder.
             EXPECT_FALSE(posix::NameTaken(path("baru")));
             noHiddenFolder();
         },
         smallFiles},
        {"an empty results folder is filled",
         [&] { std::filesystem::create_directory(path("kosong")); },
         Robustness("host8.bmp", {"--attack", "noise=2", "--out-dir", "kosong/"}), 0, "",
         [&](const CliResult&) {
             // A trailing slash on the folder name is accepted. The attacked image is named after
             // the attack and its value.
             EXPECT_EQ(Inside(path("kosong")), (std::vector<std::string>{"berwatermark.bmp", "noise_2.bmp"}));
             noHiddenFolder();
         },
         roomy},
        {"a host with transparency gives PNG images that keep it",
         [&] { SaveImage(rgba, path("rgba.png")); },
         Robustness("rgba.png", {"--attack", "noise=2", "--out-dir", "alfa"}), 0, "",
         [&](const CliResult&) {
             EXPECT_EQ(Inside(path("alfa")), (std::vector<std::string>{"berwatermark.png", "noise_2.png"}));
             // The watermarked PNG must keep exactly the host's alpha channel.
             EXPECT_EQ(LoadImage(path("alfa/berwatermark.png")).alpha(), rgba.alpha());
         },
         roomy},
    };
    runRows(rows);
}

// Two runs started at once into the same folder: at most one reports
// success, and the folder then holds exactly that run's files.
TEST_F(FileSafety, TwoRunsIntoOneFolderNeverMixTheirFiles) {
    const std::vector<std::string> noise = {"berwatermark.bmp", "noise_2.bmp"};
    const std::vector<std::string> blur = {"berwatermark.bmp", "blur_1.bmp"};
    // Eight trials, each into a fresh folder lomba0 to lomba7, so that one trial's files cannot
    // affect the next.
    for (int trial = 0; trial < 8; ++trial) {
        SCOPED_TRACE(trial);
        const std::string folder = "lomba" + std::to_string(trial);
        // std::launch::async starts each command on its own thread, so the two processes overlap.
        // The lambdas capture `folder` by reference, which stays valid until both get() calls
        // return.
        auto first = std::async(std::launch::async, [&] {
            return run(Robustness("host8.bmp", {"--attack", "noise=2", "--out-dir", folder}), kCommandLimits);
        });
        auto second = std::async(std::launch::async, [&] {
            return run(Robustness("host8.bmp", {"--attack", "blur=1", "--out-dir", folder}), kCommandLimits);
        });
        const CliResult a = first.get(), b = second.get();
        EXPECT_TRUE(a.exitCode == 0 || a.exitCode == 1) << Describe(a);
        EXPECT_TRUE(b.exitCode == 0 || b.exitCode == 1) << Describe(b);
        // The code requires exactly one success per trial: the two comparisons add up as 0 or 1.
        EXPECT_EQ((a.exitCode == 0) + (b.exitCode == 0), 1) << Describe(a) << Describe(b);
        // The folder must hold only the winner's files, with no file from the run that lost.
        const std::vector<std::string> kept = Inside(path(folder));
        if (a.exitCode == 0) {
            EXPECT_EQ(kept, noise);
        }
        if (b.exitCode == 0) {
            EXPECT_EQ(kept, blur);
        }
        for (const CliResult* loser : {&a, &b}) {
            if (loser->exitCode == 1) {
                // The run that lost must have found the folder already taken and not empty.
                EXPECT_NE(loser->err.find("sudah ada dan tidak kosong"), std::string::npos) << Describe(*loser);
            }
        }
    }
    // After all trials, no dot-prefixed staging entry may be left in the test folder.
    for (const auto& name : entries()) EXPECT_NE(name.rfind(".", 0), 0u) << name;
}

}  // namespace
}  // namespace lumora::testing
