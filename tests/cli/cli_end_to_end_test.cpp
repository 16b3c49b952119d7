// Runs the lumora-cli program as a user would and checks exit codes, messages
// and files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/io/bmp.h"
#include "core/io/image_file.h"
#include "flat_json.h"
#include "tests/support/cli_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_images.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;
using testing::JsonValue;
using testing::ParseFlatJson;

using Result = testing::CliResult;
using testing::ReadFile;

// Every test host comes from the shared Textured helper with the Busy texture and a fixed 1 as its
// fourth argument, so tests here only choose size and format.
Raster Textured(int width, int height, PixelFormat format) {
    return testing::Textured(width, height, format, 1, testing::Texture::Busy);
}

// Each test gets its own scratch folder, which SetUp fills with an 8-bit 64x64 host, a 24-bit
// 64x48 host, a 6x5 logo and a three-byte text file. Every command runs with that folder as its
// working directory.
class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        // The two hosts cover both bit depths the program accepts, and their sizes differ so
        // size-related messages can be told apart.
        SaveBitmap(Textured(64, 64, PixelFormat::Bit8), path("host8.bmp"));
        SaveBitmap(Textured(64, 48, PixelFormat::Bit24), path("host24.bmp"));
        // The logo is 8-bit with a full 256-entry palette; a pixel is 255 where x+y is a multiple
        // of 3 and 0 elsewhere, e.g. (0,0), (1,2) and (2,1) are 255. As an image watermark it
        // makes extraction report a PSNR.
        Raster logo(6, 5, PixelFormat::Bit8);
        logo.palette().resize(256);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) logo.row(y)[x] = ((x + y) % 3 == 0) ? 255 : 0;
        SaveBitmap(logo, path("logo.bmp"));
        // Written in binary mode so that the decoded file compared later must equal exactly these
        // three bytes.
        std::ofstream(path("pesan.txt"), std::ios::binary) << "Hi!";
    }

    // Names are joined to the scratch folder, so commands never depend on files outside it.
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Runs from dir_, so files the program writes without an explicit path, such as
    // wm_hasil_dekode_1.txt, appear in the scratch folder.
    Result run(const std::vector<std::string>& args) const {
        return testing::RunCli(args, dir_, testing::kCommandLimits);
    }

    // folder_ must stay declared before dir_: dir_ is a reference bound to folder_.path() during
    // member initialisation, which runs in declaration order.
    testing::ScratchFolder folder_{"lumora-cli-test"};
    const fs::path& dir_ = folder_.path();
};

// Any method name other than "dct" gets the adaptive pair of passwords; callers add --strength
// themselves for dct.
std::vector<std::string> MethodArgs(const std::string& method) {
    if (method == "dct") return {"--method", "dct", "--password", "kunci"};
    return {"--method", "adaptive", "--watermark-password", "acak", "--block-password", "blok"};
}

// Runs 2 methods x 2 hosts x 2 payloads = 8 embed-then-extract pairs, all on the green channel,
// each expected to recover every bit.
TEST_F(Cli, RoundTripsBothMethodsFormatsAndPayloads) {
    for (const std::string method : {"dct", "adaptive"}) {
        for (const std::string host : {"host8.bmp", "host24.bmp"}) {
            for (const std::string payload : {"pesan.txt", "logo.bmp"}) {
                // Labels any failure inside the loops with the combination that produced it.
                SCOPED_TRACE(method + " " + host + " " + payload);
                std::vector<std::string> embed = {
                    "embed",       "--host",    path(host), "--out",  path("marked.bmp"), "--watermark",
                    path(payload), "--channel", "green",    "--json", "--force"};
                // The same marked.bmp is written on every iteration, with --force passed on each
                // call; strength is added only for dct.
                for (const auto& a : MethodArgs(method)) embed.push_back(a);
                if (method == "dct") embed.insert(embed.end(), {"--strength", "12"});
                const Result e = run(embed);
                ASSERT_EQ(e.exitCode, 0) << e.err;
                const auto ej = ParseFlatJson(e.out);
                ASSERT_TRUE(ej) << e.out;
                EXPECT_EQ(ej->at("channel").text, "green");

                // Removing the previous decoded file means the text comparison below can only pass
                // on this iteration's output.
                fs::remove(path("decoded"));
                std::vector<std::string> extract = {"extract",  "--marked",    path("marked.bmp"), "--source",
                                                    path(host), "--watermark", path(payload),      "--channel",
                                                    "green",    "--out",       path("decoded"),    "--json",
                                                    "--align",  "off"};
                for (const auto& a : MethodArgs(method)) extract.push_back(a);
                const Result x = run(extract);
                ASSERT_EQ(x.exitCode, 0) << x.err;
                const auto xj = ParseFlatJson(x.out);
                ASSERT_TRUE(xj) << x.out;
                EXPECT_EQ(xj->at("bit_error_percent").text, "0");
                // A text payload has no PSNR, so the field is JSON null and the decoded bytes must
                // be "Hi!"; an image payload recovered without error has zero MSE, which prints as
                // "inf".
                if (payload == "pesan.txt") {
                    EXPECT_EQ(xj->at("psnr").kind, JsonValue::Null);
                    EXPECT_EQ(ReadFile(path("decoded")), "Hi!");
                } else {
                    EXPECT_EQ(xj->at("psnr").text, "inf");
                }
            }
        }
    }
}

// With --text and no --out on extract, the decoded text goes to the first numbered
// wm_hasil_dekode_ file in the working folder, not next to the images.
TEST_F(Cli, TypedTextRoundTripWritesNumberedFileInCurrentFolder) {
    const Result e = run({"embed", "--method", "dct", "--host", path("host8.bmp"), "--out", path("m.bmp"), "--text",
                          "abc", "--strength", "10"});
    ASSERT_EQ(e.exitCode, 0) << e.err;
    // Only the fixed message prefix is checked, not the file name that follows it.
    EXPECT_NE(e.out.find("Citra berwatermark telah disimpan dengan nama : "), std::string::npos);
    const Result x =
        run({"extract", "--method", "dct", "--marked", path("m.bmp"), "--source", path("host8.bmp"), "--text", "abc"});
    ASSERT_EQ(x.exitCode, 0) << x.err;
    EXPECT_NE(x.out.find("Persentase galat= 0%"), std::string::npos) << x.out;
    EXPECT_EQ(ReadFile((dir_ / "wm_hasil_dekode_1.txt").string()), "abc");
}

// Each refusal must exit with 1, print its message on stderr and leave no o.bmp; afterwards
// host8.bmp must still hold its original bytes.
TEST_F(Cli, RefusalsExitWithOneAndTheWindowsText) {
    // A 4-bit host with a 16-entry palette, used to hit the 8-and-24-bit-only refusal.
    Raster fourBit(64, 64, PixelFormat::Bit4);
    fourBit.palette().resize(16);
    SaveBitmap(fourBit, path("host4.bmp"));
    // 32x32 against the 64x64 host8.bmp gives the pixel-count mismatch case.
    SaveBitmap(Textured(32, 32, PixelFormat::Bit8), path("small.bmp"));
    const std::string tooLong(100, 'x');  // 800 bits > 64

    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"too large",
         {"embed", "--method", "dct", "--host", path("host8.bmp"), "--out", path("o.bmp"), "--text", tooLong,
          "--strength", "5"},
         "Ukuran watermark terlalu besar untuk disisipkan pada citra"},
        {"4-bit host",
         {"embed", "--method", "dct", "--host", path("host4.bmp"), "--out", path("o.bmp"), "--text", "a", "--strength",
          "5"},
         "Hanya untuk citra 8 dan 24 bit"},
        {"empty adaptive password",
         {"embed", "--method", "adaptive", "--host", path("host8.bmp"), "--out", path("o.bmp"), "--text", "a",
          "--watermark-password", "", "--block-password", "b"},
         "Proses Enkoding membutuhkan password"},
        {"empty payload",
         {"embed", "--method", "dct", "--host", path("host8.bmp"), "--out", path("o.bmp"), "--watermark",
          path("none.txt"), "--strength", "5"},
         "Tidak berhasil membuka berkas watermark"},
        {"missing host",
         {"embed", "--method", "dct", "--host", path("nothere.bmp"), "--out", path("o.bmp"), "--text", "a",
          "--strength", "5"},
         "nothere.bmp"},
        {"pixel counts differ",
         {"extract", "--method", "dct", "--marked", path("host8.bmp"), "--source", path("small.bmp"), "--text", "a",
          "--align", "off"},
         "Ukuran watermark atau ukuran berkas tidak sesuai"},
        {"extract adaptive empty password",
         {"extract", "--method", "adaptive", "--marked", path("host8.bmp"), "--source", path("host8.bmp"), "--text",
          "a", "--watermark-password", "a", "--block-password", ""},
         "Anda belum mendefinisikan password"},
        {"output is the host",
         {"embed", "--method", "dct", "--host", path("host8.bmp"), "--out", path("host8.bmp"), "--text", "a",
          "--strength", "5"},
         "citra penampung"},
    };
    // Snapshot taken before any case runs; the "output is the host" case in particular must not
    // overwrite it.
    const std::string hostBefore = ReadFile(path("host8.bmp"));
    for (const auto& c : cases) {
        const Result r = run(c.args);
        // Failures name the case so a single broken refusal is easy to find.
        EXPECT_EQ(r.exitCode, 1) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        // Every case targets o.bmp, so a file left by any one of them would show up here.
        EXPECT_FALSE(fs::exists(path("o.bmp"))) << c.name;
    }
    // Compared byte for byte after all eight cases.
    EXPECT_EQ(ReadFile(path("host8.bmp")), hostBefore);
}

// Each malformed command line must exit with 2 and print the usage text, found by its "Pemakaian"
// word on stderr. The cases are a block size of 7, a missing --out, a non-numeric strength,
// strengths of 0 and -5, an unknown option, an unknown command and no arguments at all.
TEST_F(Cli, UsageErrorsExitWithTwo) {
    const std::vector<std::string> cases[] = {
        {"embed", "--method", "dct", "--host", path("host8.bmp"), "--out", path("o.bmp"), "--text", "a", "--strength",
         "5", "--block", "7"},
        {"embed", "--method", "dct", "--host", path("host8.bmp"), "--text", "a", "--strength", "5"},
        {"embed", "--method", "dct", "--host", path("host8.bmp"), "--out", path("o.bmp"), "--text", "a", "--strength",
         "abc"},
        // 0 changes nothing and a negative strength inverts every bit.
        {"embed", "--method", "dct", "--host", path("host8.bmp"), "--out", path("o.bmp"), "--text", "a", "--strength",
         "0"},
        {"robustness", "--method", "dct", "--host", path("host8.bmp"), "--text", "a", "--strength", "-5"},
        {"capacity", path("host8.bmp"), "--bogus"},
        {"frobnicate"},
        {},
    };
    for (const auto& args : cases) {
        const Result r = run(args);
        // The label uses the first argument only when there is one, so the empty case never
        // indexes an empty vector.
        EXPECT_EQ(r.exitCode, 2) << (args.empty() ? "" : args[0]) << ": " << r.err;
        EXPECT_NE(r.err.find("Pemakaian"), std::string::npos);
    }
}

// A white host: a "1" bit pushes its pixels past 255. By default they stay
// white; --store wrap keeps the earlier behaviour and stores them as 0.
TEST_F(Cli, StoreOptionChoosesSaturatingOrWrapping) {
    // A grey-scale palette (index i maps to i,i,i) with every pixel at 255, the top of the range.
    Raster white(32, 32, PixelFormat::Bit8);
    white.palette().resize(256);
    for (int i = 0; i < 256; ++i) white.palette()[i] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0};
    for (auto& byte : white.pixels()) byte = 255;
    SaveBitmap(white, path("white.bmp"));
    // Dct embedding of "Hi" at strength 5 with 4x4 blocks; extra options are appended last so each
    // run differs only in --store.
    const auto embed = [&](const std::vector<std::string>& extra, const std::string& out) {
        std::vector<std::string> args = {"embed",      "--host", path("white.bmp"), "--out", path(out), "--text", "Hi",
                                         "--strength", "5",      "--block",         "4",     "--json"};
        for (const auto& a : MethodArgs("dct")) args.push_back(a);
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args);
    };
    const Result byDefault = embed({}, "default.bmp");
    const Result saturated = embed({"--store", "saturate"}, "saturate.bmp");
    const Result wrapped = embed({"--store", "wrap"}, "wrap.bmp");
    // All three runs must succeed before their images are compared.
    for (const Result* r : {&byDefault, &saturated, &wrapped}) ASSERT_EQ(r->exitCode, 0) << r->err;
    // With no --store option, the JSON report names saturate as the mode used.
    EXPECT_EQ(ParseFlatJson(byDefault.out)->at("store").text, "saturate");
    EXPECT_EQ(ParseFlatJson(wrapped.out)->at("store").text, "wrap");

    const Raster d = LoadBitmap(path("default.bmp"));
    const Raster w = LoadBitmap(path("wrap.bmp"));
    // The default image must equal the one made with --store saturate.
    EXPECT_TRUE(d.sameContent(LoadBitmap(path("saturate.bmp"))));
    int blackByDefault = 0, blackWrapped = 0, changed = 0;
    // Counts black pixels in the default and wrapped images and the pixels where the two differ;
    // every default pixel must stay at 254 or above.
    for (std::size_t i = 0; i < d.pixels().size(); ++i) {
        blackByDefault += d.pixels()[i] == 0;
        blackWrapped += w.pixels()[i] == 0;
        changed += d.pixels()[i] != w.pixels()[i];
        EXPECT_GE(d.pixels()[i], 254);
    }
    EXPECT_EQ(blackByDefault, 0);
    EXPECT_GT(blackWrapped, 0);
    EXPECT_EQ(changed, blackWrapped);  // only the values that left 0..255 differ

    // An unknown --store value is a usage error and must write no image.
    const Result bad = embed({"--store", "clip"}, "bad.bmp");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("Nilai --store harus saturate atau wrap"), std::string::npos) << bad.err;
    EXPECT_FALSE(fs::exists(path("bad.bmp")));
    std::vector<std::string> extract = {"extract", "--marked", path("wrap.bmp"), "--source", path("white.bmp"),
                                        "--text",  "Hi",       "--block",        "4",        "--store",
                                        "wrap"};
    for (const auto& a : MethodArgs("dct")) extract.push_back(a);
    // --store given to extract is also a usage error (exit 2), even with a valid value.
    EXPECT_EQ(run(extract).exitCode, 2);
}

TEST_F(Cli, CapacityAndPsnrPrintJson) {
    // 64x48 split into 4x4 blocks is 16 x 12 = 192 blocks, so the capacity of 192 bits is one bit
    // per block; the 24 bits per pixel do not multiply it.
    const Result c = run({"capacity", path("host24.bmp"), "--block", "4", "--json"});
    ASSERT_EQ(c.exitCode, 0) << c.err;
    const auto cj = ParseFlatJson(c.out);
    ASSERT_TRUE(cj) << c.out;
    EXPECT_EQ(cj->at("capacity").text, "192");
    EXPECT_EQ(cj->at("bits_per_pixel").text, "24");

    // An image compared with itself has MSE 0, which the program prints as PSNR "inf".
    const Result same = run({"psnr", path("host8.bmp"), path("host8.bmp"), "--json"});
    ASSERT_EQ(same.exitCode, 0) << same.err;
    const auto sj = ParseFlatJson(same.out);
    ASSERT_TRUE(sj) << same.out;
    EXPECT_EQ(sj->at("psnr").text, "inf");
    EXPECT_EQ(sj->at("mse").text, "0");
}

// Verify reports through its exit code: 0 when the mark is detected, 3 when it is not, 2 for bad
// usage.
TEST_F(Cli, VerifyAnswersByItsExitCodeAndExtractGivesTheVerdict) {
    // A 256x256 host is large enough for the 46-character caption, 368 bits.
    SaveBitmap(Textured(256, 256, PixelFormat::Bit24), path("photo.bmp"));
    const std::string caption = "Foto pantai Kuta, hak cipta Studio Lumora 2026";
    std::vector<std::string> embed = {"embed", "--host", path("photo.bmp"), "--out", path("marked.bmp"),
                                      "--text", caption, "--strength", "12"};
    for (const auto& a : MethodArgs("dct")) embed.push_back(a);
    ASSERT_EQ(run(embed).exitCode, 0);
    // Builds a dct verify of the given image against photo.bmp; extra options are appended after
    // the fixed ones.
    const auto verify = [&](const std::string& marked, std::vector<std::string> more) {
        std::vector<std::string> args = {"verify", "--marked", path(marked), "--source", path("photo.bmp"),
                                         "--text", caption};
        for (const auto& a : MethodArgs("dct")) args.push_back(a);
        args.insert(args.end(), more.begin(), more.end());
        return run(args);
    };

    const Result marked = verify("marked.bmp", {});
    EXPECT_EQ(marked.exitCode, 0) << marked.err;
    EXPECT_NE(marked.out.find("Keputusan         : watermark terdeteksi (peluang alarm palsu "), std::string::npos)
        << marked.out;
    // The unmarked original: no block moved, nothing to compare.
    const Result original = verify("photo.bmp", {});
    // Without a mark there are no changed blocks, so verify exits with 3.
    EXPECT_EQ(original.exitCode, 3) << original.err;
    EXPECT_NE(original.out.find("Keputusan         : watermark tidak terdeteksi (tidak ada blok yang berubah"),
              std::string::npos)
        << original.out;
    // Verify takes no --out, and a false-alarm level of 0 is refused; both are usage errors.
    EXPECT_EQ(verify("marked.bmp", {"--out", path("x.txt")}).exitCode, 2);
    EXPECT_EQ(verify("marked.bmp", {"--false-alarm", "0"}).exitCode, 2);
    // No numbered decode file may appear after any verify run above.
    EXPECT_FALSE(fs::exists(dir_ / "wm_hasil_dekode_1.txt"));  // verify writes no payload

    const Result json = verify("marked.bmp", {"--json"});
    const auto j = ParseFlatJson(json.out);
    ASSERT_TRUE(j) << json.out;
    EXPECT_EQ(j->at("detected").text, "true");
    EXPECT_EQ(j->at("false_alarm_probability").kind, JsonValue::Number);
    // With every bit agreeing, the false-alarm probability must be tiny, below 1e-30.
    EXPECT_LT(std::stod(j->at("false_alarm_probability").text), 1e-30);
    // Every caption bit is either compared or counted as showing no difference, so the two counts
    // add up to 46 x 8 = 368.
    EXPECT_EQ(std::stoll(j->at("bits_compared").text) + std::stoll(j->at("bits_without_difference").text),
              static_cast<long long>(caption.size() * 8));
    EXPECT_EQ(j->at("bits_agreeing").text, j->at("bits_compared").text);
    // output is null because verify writes no payload.
    EXPECT_EQ(j->at("output").kind, JsonValue::Null);
}

// The repeated layout: chosen at embedding, recognised at extraction, forced
// by --repeat there too.
TEST_F(Cli, RepeatOptionEmbedsCopiesThatExtractionRecognises) {
    SaveBitmap(Textured(256, 256, PixelFormat::Bit24), path("photo.bmp"));
    const std::string caption = "Foto pantai Kuta, hak cipta Studio Lumora 2026";  // 368 bits: 2 copies
    // Embeds the same caption with the given --repeat value and --json output.
    const auto embed = [&](const std::string& out, const std::string& repeat) {
        std::vector<std::string> args = {"embed", "--host", path("photo.bmp"), "--out", path(out),
                                         "--text", caption, "--strength", "12", "--json", "--repeat", repeat};
        for (const auto& a : MethodArgs("dct")) args.push_back(a);
        return run(args);
    };
    // Despite its name, this runs verify, so the exit code reports detection.
    const auto extract = [&](std::vector<std::string> more) {
        // Read as it is: a same-size copy that does not show the mark would otherwise get an aligned second look.
        std::vector<std::string> args = {"verify", "--marked", path("marked.bmp"), "--source", path("photo.bmp"),
                                         "--text", caption, "--align", "off"};
        for (const auto& a : MethodArgs("dct")) args.push_back(a);
        args.insert(args.end(), more.begin(), more.end());
        return run(args);
    };
    // With fill, the layout is repeated and holds two copies.
    const Result embedded = embed("marked.bmp", "fill");
    ASSERT_EQ(embedded.exitCode, 0) << embedded.err;
    const auto e = ParseFlatJson(embedded.out);
    ASSERT_TRUE(e) << embedded.out;
    EXPECT_EQ(e->at("layout").text, "repeated");
    EXPECT_EQ(e->at("copies").text, "2");

    // Verification finds the repeated layout on its own, without --repeat.
    const Result recognised = extract({"--json"});
    EXPECT_EQ(recognised.exitCode, 0) << recognised.err;
    const auto j = ParseFlatJson(recognised.out);
    ASSERT_TRUE(j) << recognised.out;
    EXPECT_EQ(j->at("layout").text, "repeated");
    EXPECT_EQ(j->at("copies").text, "2");
    EXPECT_EQ(j->at("bit_error_percent").text, "0");
    // The plain-text report states the layout and number of copies.
    EXPECT_NE(extract({}).out.find("Tata letak        : berulang, 2 salinan"), std::string::npos);
    // Forcing the single layout on a repeated image reads it wrongly, so nothing is detected and
    // verify exits with 3.
    const Result forcedSingle = extract({"--repeat", "single", "--json"});
    EXPECT_EQ(forcedSingle.exitCode, 3) << forcedSingle.err;
    EXPECT_EQ(ParseFlatJson(forcedSingle.out)->at("layout").text, "single");

    EXPECT_EQ(embed("three.bmp", "3").exitCode, 1);  // three copies do not fit
    // A zero count and a non-numeric word are both usage errors, unlike 3, which parses but does
    // not fit and exits with 1.
    for (const std::string bad : {"0", "semua"}) EXPECT_EQ(embed("bad.bmp", bad).exitCode, 2) << bad;
    EXPECT_EQ(extract({"--repeat", "banyak"}).exitCode, 2);
}

// Demo needs only an output folder, and its report mentions both methods.
TEST_F(Cli, DemoRunsWithoutInput) {
    const Result r = run({"demo", "--dir", path("demo")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("adaptive"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("dct"), std::string::npos);
}

// PNG and JPEG everywhere an image is named: a PNG host with alpha embeds into
// a PNG, is decoded against its PNG source, and an output name of no
// writable format is refused before any work.
TEST_F(Cli, PngHostsAndOutputsWithAlphaKept) {
    // Every pixel gets alpha 200, so keeping the alpha channel can be checked on the marked PNG.
    Raster rgba = Textured(64, 48, PixelFormat::Bit24);
    rgba.alpha().assign(64 * 48, 200);
    SaveImage(rgba, path("foto.png"));
    SaveImage(Textured(64, 64, PixelFormat::Bit8), path("logo-host.png"));

    // Capacity reports the file format and whether an alpha channel is present.
    const Result c = run({"capacity", path("foto.png"), "--json"});
    ASSERT_EQ(c.exitCode, 0) << c.err;
    const auto cj = ParseFlatJson(c.out);
    ASSERT_TRUE(cj) << c.out;
    EXPECT_EQ(cj->at("format").text, "PNG");
    EXPECT_EQ(cj->at("alpha").text, "true");
    const Result plain = run({"capacity", path("foto.png")});
    EXPECT_NE(plain.out.find("PNG, 24 bit per piksel dengan kanal alfa"), std::string::npos) << plain.out;

    // Runs with a 24-bit host that has alpha and an 8-bit host without it, each embedded into and
    // decoded from PNG.
    for (const std::string host : {"foto.png", "logo-host.png"}) {
        SCOPED_TRACE(host);
        std::vector<std::string> embed = {"embed",       "--host",         path(host),   "--out", path("hasil.png"),
                                          "--watermark", path("logo.bmp"), "--strength", "12",    "--json"};
        for (const auto& a : MethodArgs("dct")) embed.push_back(a);
        const Result e = run(embed);
        ASSERT_EQ(e.exitCode, 0) << e.err;
        EXPECT_EQ(ParseFlatJson(e.out)->at("format").text, "PNG");
        const Raster marked = LoadImage(path("hasil.png"));
        // The marked image's alpha must equal its host's.
        EXPECT_EQ(marked.alpha(), LoadImage(path(host)).alpha());

        std::vector<std::string> extract = {"extract",  "--marked",    path("hasil.png"), "--source",
                                            path(host), "--watermark", path("logo.bmp"),  "--json",
                                            "--align",  "off"};
        for (const auto& a : MethodArgs("dct")) extract.push_back(a);
        const Result x = run(extract);
        ASSERT_EQ(x.exitCode, 0) << x.err;
        EXPECT_EQ(ParseFlatJson(x.out)->at("bit_error_percent").text, "0");
        // Removes the marked PNG and every wm_hasil_dekode_ file so the next host starts from a
        // clean folder; rfind with position 0 tests for the prefix.
        fs::remove(path("hasil.png"));
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path().filename().string().rfind("wm_hasil_dekode_", 0) == 0) fs::remove(entry.path());
    }

    // A .jpg output is refused as a usage error, its message names .bmp and .png, and no file is
    // created.
    std::vector<std::string> lossy = {"embed",  "--host", path("foto.png"), "--out", path("hasil.jpg"),
                                      "--text", "abc",    "--strength",     "12"};
    for (const auto& a : MethodArgs("dct")) lossy.push_back(a);
    const Result refused = run(lossy);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find(".bmp atau .png"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(path("hasil.jpg")));
}

}  // namespace
}  // namespace lumora
