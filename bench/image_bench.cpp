// PNG speed and size on a 4096 x 4096 24-bit photograph-like image: loading
// and saving through LoadImage/SaveImage at the default compression, encoding
// alone at the zlib levels of interest, and the same load + save through
// ImageMagick's `convert` (its own default compression) as the reference.
// The counter file_bytes is the size of the PNG written.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/io/image_file.h"
#include "core/io/png_codec.h"
#include "synthetic_photo.h"
#include "tests/support/cli_runner.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr std::int32_t kSide = 4096;

struct PngFixture {
    lumora::testing::ScratchFolder folder{"lumora-bench-png"};
    lumora::Raster image = lumora::bench::SyntheticPhoto(kSide, lumora::PixelFormat::Bit24, 9);
    std::string source = folder.file("source.png");
    PngFixture() { lumora::SaveImage(image, source); }
};

PngFixture& Fixture() {
    static PngFixture fixture;
    return fixture;
}

void Report(benchmark::State& state, const std::string& written) {
    state.SetBytesProcessed(state.iterations() * std::int64_t{kSide} * kSide * 3);
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(written));
}

void BM_PngLoadSave(benchmark::State& state) {
    PngFixture& f = Fixture();
    const std::string target = f.folder.file("ours.png");
    for (auto _ : state) {
        const lumora::Raster image = lumora::LoadImage(f.source);
        lumora::SaveImage(image, target);
    }
    Report(state, target);
}
BENCHMARK(BM_PngLoadSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PngLoad(benchmark::State& state) {
    PngFixture& f = Fixture();
    for (auto _ : state) benchmark::DoNotOptimize(lumora::LoadImage(f.source));
    Report(state, f.source);
}
BENCHMARK(BM_PngLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Encoding alone at a zlib level.
void BM_PngEncode(benchmark::State& state) {
    PngFixture& f = Fixture();
    std::size_t size = 0;
    for (auto _ : state) size = lumora::EncodePng(f.image, "x.png", static_cast<int>(state.range(0))).size();
    state.SetBytesProcessed(state.iterations() * std::int64_t{kSide} * kSide * 3);
    state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_PngEncode)->DenseRange(1, 9, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_ImageMagickLoadSave(benchmark::State& state) {
    PngFixture& f = Fixture();
    // Started without a shell, like every program the tests and benchmarks run.
    const std::string target = f.folder.file("magick.png");
    const auto convert = [&] {
        return lumora::testing::RunProgram("convert", {f.source, target}, f.folder.path(),
                                           lumora::testing::kCommandLimits);
    };
    if (convert().exitCode == 127) {
        state.SkipWithError("ImageMagick convert is not installed");
        return;
    }
    for (auto _ : state) {
        if (convert().exitCode != 0) state.SkipWithError("convert failed");
    }
    Report(state, target);
}
BENCHMARK(BM_ImageMagickLoadSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
