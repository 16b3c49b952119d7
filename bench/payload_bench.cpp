// Turning a 1 MB text payload into its 8 million bits.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "payload/payload_reader.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr std::size_t kTextBytes = 1 << 20;

// A text file of random bytes in a private temporary folder, removed afterwards.
class TextPayloadFile {
public:
    TextPayloadFile() : path_(folder_.file("payload.txt")) {
        std::mt19937 random(7);
        std::string bytes(kTextBytes, '\0');
        for (char& byte : bytes) byte = static_cast<char>(random());
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    const std::string& path() const { return path_; }

private:
    lumora::testing::ScratchFolder folder_{"lumora-bench"};
    std::string path_;
};

void BM_WatermarkToBitsText1MB(benchmark::State& state) {
    const TextPayloadFile file;
    for (auto _ : state) {
        std::string bits;
        lumora::WatermarkToBits(file.path(), bits);
        benchmark::DoNotOptimize(bits.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kTextBytes);
}
BENCHMARK(BM_WatermarkToBitsText1MB)->Unit(benchmark::kMillisecond);

}  // namespace
