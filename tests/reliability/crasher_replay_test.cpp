// Every input that once made a fuzz target fail, replayed through the same
// check the fuzzer runs (fuzz/fuzz_checks.h). The inputs live in
// tests/data/crashers/<target>/, one file each, named after the fault.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "fuzz/fuzz_checks.h"
#include "tests/support/scratch_folder.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

using Check = std::function<void(std::span<const std::uint8_t>, const fs::path&)>;

// Maps each folder name under crashers to the check its fuzz target runs, built once on first use.
// The three decode checks ignore the scratch folder; the payload and extract checks get it as the
// place to write their files.
const std::map<std::string, Check>& Checks() {
    static const std::map<std::string, Check> checks = {
        {"fuzz_bmp_decode", [](auto input, const fs::path&) { fuzz::CheckBmpDecode(input); }},
        {"fuzz_png_decode", [](auto input, const fs::path&) { fuzz::CheckPngDecode(input); }},
        {"fuzz_jpeg_decode", [](auto input, const fs::path&) { fuzz::CheckJpegDecode(input); }},
        {"fuzz_payload_read", [](auto input, const fs::path& scratch) { fuzz::CheckPayloadRead(input, scratch); }},
        {"fuzz_extract", [](auto input, const fs::path& scratch) { fuzz::CheckExtract(input, scratch); }},
    };
    return checks;
}

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty input, which is
// still replayed.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(CrasherReplay, EveryOnceFailingInputIsHandled) {
    const fs::path root = fs::path(LUMORA_TEST_DATA) / "crashers";
    ASSERT_TRUE(fs::is_directory(root)) << root;
    int replayed = 0;
    // Every folder must be named after a known target; an unknown name ends the whole test at once
    // through ASSERT.
    for (const auto& folder : fs::directory_iterator(root)) {
        const auto check = Checks().find(folder.path().filename().string());
        ASSERT_NE(check, Checks().end()) << "no fuzz target named " << folder.path().filename();
        for (const auto& file : fs::directory_iterator(folder.path())) {
            SCOPED_TRACE(file.path().string());
            // A fresh scratch folder per input, so a file left behind is charged to the input that
            // wrote it.
            const testing::ScratchFolder scratch("lumora-crasher");
            ASSERT_FALSE(scratch.path().empty());
            const auto input = ReadBytes(file.path());
            // An exception escaping a check is recorded as a failure, and the loop goes on with
            // the next input.
            try {
                check->second(input, scratch.path());
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
            // The checks remove every file they write.
            EXPECT_TRUE(fs::is_empty(scratch.path()));
            ++replayed;
        }
    }
    // Keeps an empty crashers tree from letting the test pass with nothing replayed.
    EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace lumora
