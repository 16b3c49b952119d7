// Whole-process cost of `lumora-cli embed --method dct` at full capacity into
// a 4096 x 4096 24-bit BMP (B = 8), beside `cp` of the same file.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/io/bmp.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_images.h"

extern char** environ;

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

void Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int failed = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (failed != 0) std::abort();
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

void BM_CopyHostWithCp(benchmark::State& state) {
    const fs::path& d = Workdir();
    for (auto _ : state) Run({"cp", (d / "host.bmp").string(), (d / "copy.bmp").string()});
}
BENCHMARK(BM_CopyHostWithCp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CliEmbedDctFullCapacity(benchmark::State& state) {
    const fs::path& d = Workdir();
    for (auto _ : state) {
        Run({LUMORA_CLI, "embed", "--method", "dct", "--host", (d / "host.bmp").string(), "--out",
             (d / "marked.bmp").string(), "--watermark", (d / "payload.txt").string(), "--strength", "8", "--password",
             "kunci", "--block", "8", "--channel", "green"});
    }
}
BENCHMARK(BM_CliEmbedDctFullCapacity)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
