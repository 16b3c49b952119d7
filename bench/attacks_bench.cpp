// Robustness run speed: the "standar" preset on a 512 x 512 24-bit
// photograph with a 1024-bit watermark, DCT (B = 8, strength 12) and adaptive
// (B = 16), on 1 and 2 threads, beside one embedding plus one extraction of
// the same image. Counter "x_single" is the run's time over that single
// embed + extract. Targets: 2 threads at least 1.7x faster than 1, and the
// whole preset under 20x a single embed + extract.
//
// A photograph is read from LUMORA_BENCH_PHOTO (a 512 x 512 24-bit BMP) when
// set; otherwise a synthetic stand-in is made.
//
//   build/bench/bench_attacks --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "attacks/robustness_run.h"
#include "core/bmp.h"
#include "pipeline/decode.h"
#include "pipeline/encode.h"
#include "synthetic_photo.h"

namespace {

using namespace lumora;

const Raster& Photo() {
    static const Raster photo = [] {
        const char* path = std::getenv("LUMORA_BENCH_PHOTO");
        return path != nullptr ? LoadBitmap(path) : bench::SyntheticPhoto(512, PixelFormat::Bit24, 7);
    }();
    return photo;
}

const std::string& Payload() {
    static const std::string bits = [] {
        std::string b;
        for (int i = 0; i < 1024; ++i) b += ((i * 37) % 11) < 5 ? '1' : '0';
        return b;
    }();
    return bits;
}

MethodSettings Settings(int method) {
    MethodSettings settings;
    if (method == 0) {
        settings.method = Method::Dct;
        settings.block = 8;
        settings.dct.strength = 12;
        settings.dct.password = "rahasia";
    } else {
        settings.method = Method::Adaptive;
        settings.block = 16;
        settings.adaptive.watermarkPassword = "acak";
        settings.adaptive.blockPassword = "blok";
    }
    return settings;
}

double SingleEmbedExtractSeconds(const MethodSettings& settings) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const Raster marked = EncodeWatermark(Photo(), Payload(), settings);
        benchmark::DoNotOptimize(ExtractWatermark(marked, Photo(), 1024, settings));
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void BM_EmbedExtract(benchmark::State& state) {
    const MethodSettings settings = Settings(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const Raster marked = EncodeWatermark(Photo(), Payload(), settings);
        benchmark::DoNotOptimize(ExtractWatermark(marked, Photo(), 1024, settings));
    }
    state.SetLabel(state.range(0) == 0 ? "dct B=8" : "adaptive B=16");
}

void BM_StandarPreset(benchmark::State& state) {
    const MethodSettings settings = Settings(static_cast<int>(state.range(0)));
    RobustnessOptions options;
    options.plan = PresetPlan(Preset::Standar);
    options.threads = static_cast<int>(state.range(1));
    const double single = SingleEmbedExtractSeconds(settings);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(RunRobustness(Photo(), Payload(), settings, options));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["x_single"] = total / static_cast<double>(state.iterations()) / single;
    state.SetLabel(std::string(state.range(0) == 0 ? "dct B=8" : "adaptive B=16") + ", " +
                   std::to_string(state.range(1)) + " thread(s)");
}

BENCHMARK(BM_EmbedExtract)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StandarPreset)
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
