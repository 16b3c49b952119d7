// PSNR of two 4096 x 4096 24-bit images (48 MiB each).
#include <benchmark/benchmark.h>

#include <random>

#include "metrics/image_metrics.h"

namespace {

// Every byte comes from a Mersenne Twister seeded with `seed`, so each seed gives the same image
// on every run.
lumora::Raster Noise(std::uint32_t seed) {
    lumora::Raster image(4096, 4096, lumora::PixelFormat::Bit24);
    std::mt19937 random(seed);
    for (auto& byte : image.pixels()) byte = static_cast<std::uint8_t>(random());
    return image;
}

void BM_Psnr4096Rgb(benchmark::State& state) {
    const lumora::Raster a = Noise(1);
    const lumora::Raster b = Noise(2);
    for (auto _ : state) benchmark::DoNotOptimize(lumora::psnr(a, b));
    // Both images are read once per PSNR, so each iteration counts 2 x 4096 x 4096 x 3 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 *
                            static_cast<std::int64_t>(a.pixels().size()));
}
BENCHMARK(BM_Psnr4096Rgb)->Unit(benchmark::kMillisecond);

}  // namespace
