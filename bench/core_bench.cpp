// Imaging core speed: loading and saving a 4096 x 4096 24-bit BMP beside a
// plain copy of the same file, and the keyed block selection and bit
// scrambling at n = 4 194 304.
//
//   build/bench/bench_core --benchmark_min_time=1
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/io/bmp.h"
#include "core/blocks/keyed_generator.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/random_bits.h"

namespace {

// Side of the square test image in pixels, shared by the fixture and the byte count in SetBytes.
constexpr std::int32_t kSide = 4096;
// Equals kSide * kSide (4096 * 4096 = 4 194 304), the n used for block selection and bit
// scrambling.
constexpr std::int32_t kBlocks = 4194304;

// A folder with the 48 MiB test image, made once for all benchmarks.
struct BmpFixture {
    // Declared first so that it is constructed before `source` and `image`, because members are
    // initialized in declaration order and the constructor body writes into this folder.
    lumora::testing::ScratchFolder folder{"lumora-bench"};
    std::string source;
    lumora::Raster image;

    BmpFixture() {
        source = folder.file("source.bmp");
        image = lumora::Raster(kSide, kSide, lumora::PixelFormat::Bit24);
        // A fixed seed gives the same pixel bytes, and so the same file, on every run.
        std::mt19937 random(1);
        for (auto& byte : image.pixels()) byte = static_cast<std::uint8_t>(random());
        lumora::SaveBitmap(image, source);
    }
    std::string target(const char* name) const { return folder.file(name); }
};

// A function-local static: the 48 MiB image is generated and saved on the first call only, and
// each benchmark makes that call before its timed loop.
BmpFixture& Fixture() {
    static BmpFixture fixture;
    return fixture;
}

// What copying the file costs: one read into a fresh buffer, one write to a
// new file, optionally flushed to disk as the atomic save does.
void CopyFile(const std::string& from, const std::string& to, bool flush) {
    // One read call for the whole file: a short read leaves `readAll` false and the copy throws
    // after both descriptors are closed.
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    ::fstat(in, &info);
    std::vector<char> buffer(static_cast<std::size_t>(info.st_size));
    const bool readAll = ::read(in, buffer.data(), buffer.size()) == info.st_size;
    ::close(in);
    // O_TRUNC lets every iteration overwrite the same target instead of growing it.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool wroteAll = ::write(out, buffer.data(), buffer.size()) == info.st_size;
    if (flush) ::fsync(out);
    ::close(out);
    if (!readAll || !wroteAll) throw std::runtime_error("copy failed");
}

void SetBytes(benchmark::State& state) {
    // Bytes per iteration are the pixel data plus the 54-byte BMP header: 4096 * 4096 * 3 + 54 =
    // 50 331 702. A 24-bit row of 4096 pixels is 12 288 bytes, a multiple of 4, so there is no row
    // padding to add.
    state.SetBytesProcessed(state.iterations() * (std::int64_t{kSide} * kSide * 3 + 54));
}

void BM_CopyFile(benchmark::State& state) {
    const BmpFixture& f = Fixture();
    for (auto _ : state) CopyFile(f.source, f.target("copy.bmp"), state.range(0) != 0);
    SetBytes(state);
}
BENCHMARK(BM_CopyFile)->ArgName("fsync")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadBitmap(benchmark::State& state) {
    const BmpFixture& f = Fixture();
    for (auto _ : state) benchmark::DoNotOptimize(lumora::LoadBitmap(f.source));
    SetBytes(state);
}
BENCHMARK(BM_LoadBitmap)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveBitmap(benchmark::State& state) {
    const BmpFixture& f = Fixture();
    for (auto _ : state) lumora::SaveBitmap(f.image, f.target("saved.bmp"));
    SetBytes(state);
}
BENCHMARK(BM_SaveBitmap)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadAndSaveBitmap(benchmark::State& state) {
    const BmpFixture& f = Fixture();
    for (auto _ : state) lumora::SaveBitmap(lumora::LoadBitmap(f.source), f.target("resaved.bmp"));
    SetBytes(state);
}
BENCHMARK(BM_LoadAndSaveBitmap)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncodeDecodeInMemory(benchmark::State& state) {
    const BmpFixture& f = Fixture();
    for (auto _ : state) {
        const std::vector<std::uint8_t> file = lumora::EncodeBmp(f.image);
        benchmark::DoNotOptimize(lumora::DecodeBmp(file, "memory"));
    }
    SetBytes(state);
}
BENCHMARK(BM_EncodeDecodeInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SelectBlocks(benchmark::State& state) {
    const auto count = static_cast<std::int32_t>(state.range(0));
    // Only the selection is timed; the benchmark runs with half and with all of the kBlocks
    // positions.
    for (auto _ : state) benchmark::DoNotOptimize(lumora::SelectBlocks("rahasia", kBlocks, count));
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SelectBlocks)->ArgName("count")->Arg(kBlocks / 2)->Arg(kBlocks)->Unit(benchmark::kMillisecond);

void BM_ScrambleBits(benchmark::State& state) {
    // The bits are built once, outside the timed loop, from seed 2.
    const std::string bits = lumora::testing::RandomBits(kBlocks, 2);
    for (auto _ : state) benchmark::DoNotOptimize(lumora::ScrambleBits(bits, "rahasia"));
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_ScrambleBits)->Unit(benchmark::kMillisecond);

}  // namespace
