// PNG speed and size on a 4096 x 4096 24-bit photograph-like image: loading
// and saving through LoadImage/SaveImage at the default compression, encoding
// alone at each zlib level of interest, and the same load + save through
// ImageMagick's `convert` when it is installed, as the reference.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "core/image_file.h"
#include "core/png_codec.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_images.h"

namespace {

constexpr std::int32_t kSide = 4096;

struct PngFixture {
    lumora::testing::ScratchFolder folder{"lumora-bench-png"};
    lumora::Raster image = lumora::testing::Textured(kSide, kSide, lumora::PixelFormat::Bit24, 9);
    std::string source = folder.file("source.png");
    PngFixture() { lumora::SaveImage(image, source); }
};

PngFixture& Fixture() {
    static PngFixture fixture;
    return fixture;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * std::int64_t{kSide} * kSide * 3);
}

void BM_PngLoadSave(benchmark::State& state) {
    PngFixture& f = Fixture();
    const std::string target = f.folder.file("ours.png");
    for (auto _ : state) {
        const lumora::Raster image = lumora::LoadImage(f.source);
        lumora::SaveImage(image, target);
    }
    SetBytes(state);
}
BENCHMARK(BM_PngLoadSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PngLoad(benchmark::State& state) {
    PngFixture& f = Fixture();
    for (auto _ : state) benchmark::DoNotOptimize(lumora::LoadImage(f.source));
    SetBytes(state);
}
BENCHMARK(BM_PngLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// Encoding alone; the counter is the file size in bytes.
void BM_PngEncode(benchmark::State& state) {
    PngFixture& f = Fixture();
    std::size_t size = 0;
    for (auto _ : state) size = lumora::EncodePng(f.image, "x.png", static_cast<int>(state.range(0))).size();
    state.counters["file_bytes"] = static_cast<double>(size);
    SetBytes(state);
}
BENCHMARK(BM_PngEncode)->Arg(1)->Arg(lumora::kDefaultPngCompression)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImageMagickLoadSave(benchmark::State& state) {
    PngFixture& f = Fixture();
    if (std::system("command -v convert >/dev/null 2>&1") != 0) {
        state.SkipWithError("ImageMagick convert is not installed");
        return;
    }
    // Our own scratch names only: nothing from outside reaches the command.
    const std::string command = "convert '" + f.source + "' '" + f.folder.file("magick.png") + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("convert failed");
    }
    SetBytes(state);
}
BENCHMARK(BM_ImageMagickLoadSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
