// Whole-process cost of `lumora-cli embed --method dct` at full capacity into
// a 4096 x 4096 24-bit BMP (B = 8), beside `cp` of the same file, and of
// `verify` on the untouched result with and without --align auto.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/io/bmp.h"
#include "tests/support/cli_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_images.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Workdir() {
    static const lumora::testing::ScratchFolder folder("lumora-bench-cli");
    static const fs::path dir = [] {
        const fs::path& d = folder.path();
        lumora::SaveBitmap(lumora::testing::Textured(4096, 4096, lumora::PixelFormat::Bit24, 1),
                           (d / "host.bmp").string());
        // Full capacity at B = 8: 4096 * 4096 / 64 bits = 32768 bytes.
        std::ofstream text(d / "payload.txt", std::ios::binary);
        for (int i = 0; i < 32768; ++i) text.put(static_cast<char>('A' + i % 26));
        return d;
    }();
    return dir;
}

// The program and its arguments, output thrown away; a failure ends the benchmark.
void Run(const std::vector<std::string>& command) {
    lumora::testing::CliLimits limits = lumora::testing::kCommandLimits;
    limits.standardOutput = "/dev/null";
    const std::vector<std::string> args(command.begin() + 1, command.end());
    const auto result = lumora::testing::RunProgram(command.front(), args, Workdir(), limits);
    if (result.exitCode != 0) std::abort();
}

void BM_CopyHostWithCp(benchmark::State& state) {
    const fs::path& d = Workdir();
    for (auto _ : state) Run({"cp", (d / "host.bmp").string(), (d / "copy.bmp").string()});
}
BENCHMARK(BM_CopyHostWithCp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CliEmbedDctFullCapacity(benchmark::State& state) {
    const fs::path& d = Workdir();
    for (auto _ : state) {
        Run({lumora::testing::CliPath(), "embed", "--method", "dct", "--host", (d / "host.bmp").string(), "--out",
             (d / "marked.bmp").string(), "--watermark", (d / "payload.txt").string(), "--strength", "8", "--password",
             "kunci", "--block", "8", "--channel", "green"});
    }
}
BENCHMARK(BM_CliEmbedDctFullCapacity)->Unit(benchmark::kMillisecond)->UseRealTime();

// `verify` of the untouched marked image with --align off (0) and auto (1):
// auto reads a copy of the source's size as it is first, so it must cost the
// same when that reading detects the watermark.
void BM_CliVerifyUntouched(benchmark::State& state) {
    const fs::path& d = Workdir();
    const std::vector<std::string> embed = {lumora::testing::CliPath(), "embed", "--method", "dct", "--host",
                                            (d / "host.bmp").string(), "--out", (d / "untouched.bmp").string(),
                                            "--watermark", (d / "payload.txt").string(), "--strength", "8",
                                            "--password", "kunci", "--block", "8", "--channel", "green", "--force"};
    Run(embed);
    const char* mode = state.range(0) == 0 ? "off" : "auto";
    for (auto _ : state) {
        Run({lumora::testing::CliPath(), "verify", "--method", "dct", "--marked", (d / "untouched.bmp").string(),
             "--source", (d / "host.bmp").string(), "--watermark", (d / "payload.txt").string(), "--password",
             "kunci", "--block", "8", "--channel", "green", "--align", mode});
    }
}
BENCHMARK(BM_CliVerifyUntouched)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
